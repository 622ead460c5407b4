/*
 * Describes the global-settings panel's 22 rows and turns their stored values into display text.
 * By their use in GlbCont, each row gives a name, then its maximum, x, y, width, height, display
 * type, NRPN and kind. GlbCont reads a row by its index, which is also the index of that
 * parameter's byte in the engine's synthGlobals. globalValueToText chooses the formatting by
 * display type; the popup list also uses it to label its menu items and leaves out values whose
 * text is empty.
 */
#include "GlobalParameterTable.h"

// The unnamed rows have zero size, display type 0 and NRPN -1. A control set to one of them is
// empty, and GlbCont stores a change to it without sending one.
const std::array<GlobalParameterRow, 22> globalParameterTable
{{
    { "COARSE",              24,  44,  50,  64, 65,  1, 384, GlobalParameterRow::knob },
    { "FINE",               100, 114,  50,  64, 65,  2, 385, GlobalParameterRow::knob },
    { "MIDI CHANNEL:",       16, 340,  50, 100, 28,  3, 386, GlobalParameterRow::popupList },   // clear of the row below
    { "MIDI CLOCK MODE",      3, 142, 128, 100, 30,  4, 388, GlobalParameterRow::popupList },
    { "MIDI PARAM SEND",      2, 142, 162, 100, 30,  6, 390, GlobalParameterRow::popupList },
    { "MIDI PARAM RECV",      3, 142, 196, 100, 30,  7, 391, GlobalParameterRow::popupList },
    { "MIDI CONTROLLER ENA",  1, 430, 128,  40, 30,  8, 394, GlobalParameterRow::toggle },
    { "MIDI SYSEX ENABLE",    1, 172, 230,  40, 30,  8, 395, GlobalParameterRow::toggle },
    { "AUDIO OUTPUT",         1, 340,  78, 100, 30, 16, 405, GlobalParameterRow::popupList },
    { "MIDI OUT SELECT",      1, 400, 196, 100, 30, 10, 406, GlobalParameterRow::popupList },
    { "",                     0,   0,   0,   0, 30,  0,  -1, GlobalParameterRow::popupList },
    { "",                     0,   0,   0,   0, 30,  0,  -1, GlobalParameterRow::popupList },
    { "",                     0,   0,   0,   0, 30,  0,  -1, GlobalParameterRow::popupList },
    { "",                     0,   0,   0,   0, 30,  0,  -1, GlobalParameterRow::popupList },
    { "PEDAL MODE",           2, 400, 230, 100, 30, 12, 396, GlobalParameterRow::popupList },
    { "",                     0,   0,   0,   0, 30,  0,  -1, GlobalParameterRow::popupList },
    { "",                     0,   0,   0,   0, 30,  0,  -1, GlobalParameterRow::popupList },
    { "",                     0,   0,   0,   0, 30,  0,  -1, GlobalParameterRow::popupList },
    { "",                     0,   0,   0,   0, 30,  0,  -1, GlobalParameterRow::popupList },
    { "",                     0,   0,   0,   0, 30,  0,  -1, GlobalParameterRow::popupList },
    { "",                     0,   0,   0,   0, 30,  0,  -1, GlobalParameterRow::popupList },
    { "MIDI PROGRAM ENA",     1, 430, 162,  40, 24,  8, 392, GlobalParameterRow::toggle },
}};

namespace
{
    juce::String fromList (std::initializer_list<const char*> texts, int value)
    {
        // Values outside the list, negative ones included, show as plain numbers: fromList ({
        // "OFF", "ON" }, 2) gives "2".
        if (juce::isPositiveAndBelow (value, (int) texts.size()))
            return *(texts.begin() + value);

        return juce::String (value);
    }
}

juce::String globalValueToText (int displayType, int value)
{
    switch (displayType)
    {
        // Type 1 centres on 12, so 0 shows as -12 and COARSE's maximum of 24 as 12. Type 2 centres
        // on 50 in the same way.
        case 1:  return juce::String (value - 12);
        case 2:  return juce::String (value - 50);
        case 3:
            // 0 means all channels and 1..16 a single channel. Values above 16 give an empty text,
            // which the popup list leaves out; negative values show as their number.
            if (value == 0)
                return "ALL CHANNELS";

            if (value >= 1 && value <= 16)
                return "CHANNEL " + juce::String (value);

            return value > 16 ? juce::String() : juce::String (value);

        case 4:  return fromList ({ "INTERNAL", "INT + SEND", "EXTERNAL", "EXT + SEND" }, value);
        case 6:  return fromList ({ "NRPN", "CC", "OFF" }, value);
        case 7:  return fromList ({ "ALL", "NRPN", "CC", "OFF" }, value);
        case 8:  return fromList ({ "OFF", "ON" }, value);
        case 10: return fromList ({ "MIDI OUT", "MIDI THRU" }, value);
        case 12: return fromList ({ "NORMAL", "ARP" }, value);
        case 16: return fromList ({ "STEREO", "MONO" }, value);
        // Any other type, including 0 on the unnamed rows, shows the raw number.
        default: return juce::String (value);
    }
}
