#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/**
    Where the bank page and its children go for one window size. The page's bounds and
    the program editor's strip above it are in MainComp's pixels; every other rectangle
    is in the page's own pixels.

    The children keep their designed pixel sizes and spacing, centred on the window,
    while they fit inside the panel's frame. In a window too narrow or too low for that
    (below 846 pixels wide) the whole group shrinks by controlScale and is centred in the
    panel, so every control stays inside it; the owner draws the buttons' captions and the list's rows at that
    scale too, so that every text keeps to its box. The program list shows whole rows.
*/
struct BankPageLayout
{
    static constexpr int numCategoryButtons = 26;
    static constexpr int designRowHeight = 26;

    /** The layout for a window of the given width, UI scale and keyboard-drawer top, with
        the pages starting at contentTop and the program editor drawn at editorScale.
    */
    static BankPageLayout compute (int width, float scale, int drawerTop, int contentTop, float editorScale);

    juce::Rectangle<int> page;              // in MainComp
    juce::Rectangle<int> editorStrip;       // in MainComp: the program editor above the page

    juce::Rectangle<int> panel;
    std::array<juce::Rectangle<int>, 3> bankButtons;   // "BANK A", "BANK B", "BANK C"
    juce::Rectangle<int> fileButton, midiButton, presetsButton;
    juce::Rectangle<int> useLoadedDataSwitch;          // 100 x 30 unless shrunk
    std::array<juce::Rectangle<int>, numCategoryButtons> categoryButtons;
    juce::Rectangle<int> okButton;
    juce::Rectangle<int> programList;

    /** 1 as designed; smaller when the group had to shrink to fit the window. */
    float controlScale = 1.0f;

    /** The list's row height: 26 as designed, shrunk with the group. */
    int rowHeight = designRowHeight;
};
