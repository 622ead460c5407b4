/*
 * Converts between a device in the present list, the text the port settings keep for it, and the
 * name menus show. fromDevice records a shared name's place and, when printable, its identifier.
 * toText and fromText write and read that form, and findIn matches it against a later list.
 */
#include "PortChoice.h"

namespace
{
    // Counts devices called name among the first end entries. With end equal to an index, it gives
    // how many same-named devices come before that index.
    int countNamed (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& name, int end)
    {
        int count = 0;

        for (int i = 0; i < juce::jmin (end, devices.size()); ++i)
            if (devices.getReference (i).name == name)
                ++count;

        return count;
    }

    // The port settings file keeps one byte a character and uses control bytes as
    // separators: an identifier that would not come back unchanged is not stored.
    bool survivesTheFile (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p < 0x20 || *p > 0x7e)
                return false;

        return true;
    }
}

PortChoice PortChoice::fromDevice (const juce::Array<juce::MidiDeviceInfo>& devices, int index)
{
    if (! juce::isPositiveAndBelow (index, devices.size()))
        return {};

    const auto& device = devices.getReference (index);
    PortChoice choice;
    choice.name = device.name;

    // Only a shared name gets a place and identifier, so a unique name is stored as plain text.
    // For names A, B, A and index 2, the total is 2 and one A precedes it, so occurrence is 2.
    if (countNamed (devices, device.name, devices.size()) > 1)
    {
        choice.occurrence = countNamed (devices, device.name, index) + 1;
        choice.identifier = survivesTheFile (device.identifier) ? device.identifier : juce::String();
    }

    return choice;
}

PortChoice PortChoice::fromText (const juce::String& stored)
{
    PortChoice choice;
    const auto first = stored.indexOfChar (separator);

    if (first < 0)
    {
        choice.name = stored;
        return choice;
    }

    choice.name = stored.substring (0, first);
    const auto rest = stored.substring (first + 1);
    const auto second = rest.indexOfChar (separator);
    const auto place = second < 0 ? rest : rest.substring (0, second);

    // A missing or non-numeric place reads as 0 and is raised to 1, the first of the name.
    choice.occurrence = juce::jmax (1, place.getIntValue());
    choice.identifier = second < 0 ? juce::String() : rest.substring (second + 1);
    return choice;
}

juce::String PortChoice::toText() const
{
    // An occurrence of 1 with an identifier still writes both separators, so the identifier is
    // kept.
    if (occurrence <= 1 && identifier.isEmpty())
        return name;

    return name + juce::String::charToString (separator) + juce::String (occurrence)
                + juce::String::charToString (separator) + identifier;
}

int PortChoice::findIn (const juce::Array<juce::MidiDeviceInfo>& devices) const
{
    int firstNamed = -1, atPlace = -1, seen = 0;

    for (int i = 0; i < devices.size(); ++i)
    {
        const auto& device = devices.getReference (i);

        if (device.name != name)
            continue;

        // An identifier match wins at once, but it is only checked among devices with the chosen
        // name.
        if (identifier.isNotEmpty() && device.identifier == identifier)
            return i;

        if (firstNamed < 0)
            firstNamed = i;

        if (++seen == occurrence)
            atPlace = i;
    }

    // With occurrence 3 and only two devices of the name, atPlace stays -1 and the first of the
    // name is returned.
    return atPlace >= 0 ? atPlace : firstNamed;
}

juce::String PortChoice::getDisplayName() const
{
    return occurrence > 1 ? name + " (" + juce::String (occurrence) + ")" : name;
}

juce::StringArray PortChoice::getDisplayNames (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;

    for (int i = 0; i < devices.size(); ++i)
        names.add (fromDevice (devices, i).getDisplayName());

    return names;
}
