#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/**
    Where the bank page and its children go for one window size. The page's bounds and
    the program editor's strip above it are in MainComp's pixels; every other rectangle
    is in the page's own pixels.

    The children keep their designed pixel sizes and spacing, centred on the window,
    while they fit. In a window too narrow or too low for that (below 817 pixels
    wide) the whole group shrinks by controlScale and is centred, so every control stays
    inside the page; the program list still shows whole rows of 26 pixels.
*/
struct BankPageLayout
{
    static constexpr int numCategoryButtons = 26;
    static constexpr int listRowHeight = 26;

    /** The layout for a window of the given width, UI scale and keyboard-drawer top. */
    static BankPageLayout compute (int width, float scale, int drawerTop);

    juce::Rectangle<int> page;              // in MainComp
    juce::Rectangle<int> editorStrip;       // in MainComp: the program editor above the page

    juce::Rectangle<int> panel;
    std::array<juce::Rectangle<int>, 3> bankButtons;   // "BANK A", "BANK B", "BANK C"
    juce::Rectangle<int> fileButton, midiButton, presetsButton;
    juce::Point<int> useLoadedDataSwitch;              // top left; the switch keeps its size unless shrunk
    std::array<juce::Rectangle<int>, numCategoryButtons> categoryButtons;
    juce::Rectangle<int> okButton;
    juce::Rectangle<int> programList;

    /** 1 as designed; smaller when the group had to shrink to fit the window. */
    float controlScale = 1.0f;
};
