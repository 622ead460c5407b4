#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** One row of the synthesizer's global settings: row i edits SynthGlobals byte i. */
struct GlobalParameterRow
{
    enum Kind
    {
        popupList = 0,
        toggle = 1,
        knob = 3
    };

    const char* name;
    int maximum;
    int x, y, w, h;
    int displayType;
    int nrpn;        // -1: an empty row, never shown and never sent
    int kind;
};

/** The 22 rows; only those with an NRPN number are shown. */
extern const std::array<GlobalParameterRow, 22> globalParameterTable;

/** A global value as the panel shows it; a value outside its type's list shows as a number. */
juce::String globalValueToText (int displayType, int value);
