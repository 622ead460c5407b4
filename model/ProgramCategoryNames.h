#pragma once

#include <juce_core/juce_core.h>

/** The 26 program categories held in byte 117 of a program. Any thread. */
struct ProgramCategoryNames final
{
    static constexpr int numCategories = 26;

    /** The name of a category 0..25; "" for any other value. */
    static juce::String getName (int category);

    /** All 26 names in category order. */
    static juce::StringArray getAllNames();
};
