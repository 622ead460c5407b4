#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/**
    A MIDI device the user chose, as the port settings keep it and as it is found again
    among the devices present.

    A device whose name no other present device has is stored by its name alone, as it
    always was. When several devices share the name, the chosen one's place among them
    (1 for the first) and its identifier follow the name, each behind the byte 0x01, which
    device names do not hold: "USB MIDI" 0x01 "2" 0x01 identifier. A stored plain name
    finds the first device of that name.

    Any thread; it holds no state of its own beyond the three fields.
*/
struct PortChoice
{
    juce::String name;
    int occurrence = 1;          // place among the devices of that name, from 1
    juce::String identifier;     // empty when the name alone was stored

    /** The device at index of the list ({} outside the list). */
    static PortChoice fromDevice (const juce::Array<juce::MidiDeviceInfo>& devices, int index);

    /** Reads a stored text; a plain name is the first device of that name. */
    static PortChoice fromText (const juce::String& stored);

    /** The text to store. */
    juce::String toText() const;

    /** The index of the chosen device in the list, or -1 when no device has its name: the
        device with its identifier, else the one at its place among the devices of that
        name, else the first of that name.
    */
    int findIn (const juce::Array<juce::MidiDeviceInfo>& devices) const;

    /** The name as menus show it: " (2)", " (3)" ... after the second and later devices
        of a shared name.
    */
    juce::String getDisplayName() const;

    /** The display name of every device of the list, in order. */
    static juce::StringArray getDisplayNames (const juce::Array<juce::MidiDeviceInfo>& devices);

    static constexpr juce::juce_wchar separator = 0x01;
};
