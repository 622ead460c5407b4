/*
 * Turns a program's category number into its display name by indexing a constant table of 26 names
 * kept in category order, and gives the whole table as a string array. A number outside 0..25
 * gives an empty string instead of reading past the table.
 */
#include "ProgramCategoryNames.h"

namespace
{
    const char* const categoryNames[ProgramCategoryNames::numCategories] =
    {
        "- Not Assigned -", "Keys", "Organs", "Strings", "Soft Lead", "Bright Lead", "Res Lead",
        "Sync", "Soft Bass", "Bright Bass", "Res Bass", "Sub Bass", "Brass", "Instruments",
        "Evolution", "Motion", "Synth", "Vox", "Bells", "Harmonics", "Sequence", "Percussion",
        "Noise", "Sound FX", "Pads", "Arpeggiator"
    };
}

juce::String ProgramCategoryNames::getName (int category)
{
    return juce::isPositiveAndBelow (category, numCategories) ? juce::String (categoryNames[category])
                                                              : juce::String();
}

juce::StringArray ProgramCategoryNames::getAllNames()
{
    return juce::StringArray (categoryNames, numCategories);
}
