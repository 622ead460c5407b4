#include "BankPageLayout.h"

namespace
{
    constexpr int buttonWidth = 70;
    constexpr int buttonHeight = 18;

    // The designed group spans from the bank buttons (100 left of the list) to the
    // right edge of the last category column, and from the top buttons to the last
    // category row.
    constexpr int groupLeft = -100;
    constexpr int groupWidth = 380 + 3 * 78 + buttonWidth - groupLeft;
    constexpr int groupBottom = 40 + 6 * 36 + buttonHeight;
    constexpr int margin = 4;
}

BankPageLayout BankPageLayout::compute (int width, float scale, int drawerTop, int contentTop, float editorScale)
{
    BankPageLayout layout;

    // The page covers the editor from the top bar down to the drawer; the editor's top
    // row shows through above the panel.
    const auto e = (int) (13.0f * scale);
    const auto f = (int) (165.0f * editorScale);
    const auto pageHeight = drawerTop - contentTop - 1;

    layout.page = { 0, contentTop, width, pageHeight };
    layout.editorStrip = { 0, contentTop, width, (int) (164.0f * editorScale) };
    layout.panel = { e, f, width - 2 * e, pageHeight - f - 6 };

    // The group keeps inside the panel's frame, with a margin.
    const auto inner = layout.panel.reduced (margin);
    const auto g = (width - 550) / 2;
    const auto fitsAsDesigned = g + groupLeft >= inner.getX()
                             && g + groupLeft + groupWidth <= inner.getRight()
                             && f + groupBottom <= inner.getBottom();

    auto t = 1.0f;
    auto originX = g;

    if (! fitsAsDesigned)
    {
        const auto widthScale = (float) inner.getWidth() / (float) groupWidth;
        const auto heightScale = (float) (inner.getBottom() - f) / (float) groupBottom;
        t = juce::jlimit (0.1f, 1.0f, juce::jmin (widthScale, heightScale));
        originX = inner.getX() + (inner.getWidth() - (int) ((float) groupWidth * t)) / 2 - (int) ((float) groupLeft * t);
    }

    layout.controlScale = t;
    layout.rowHeight = juce::jmax (1, juce::roundToInt ((float) designRowHeight * t));

    auto x = [&] (int dx) { return originX + (int) ((float) dx * t); };
    auto y = [&] (int dy) { return f + (int) ((float) dy * t); };
    const auto w = (int) ((float) buttonWidth * t);
    const auto h = (int) ((float) buttonHeight * t);

    for (int i = 0; i < 3; ++i)
        layout.bankButtons[(size_t) i] = { x (-100), y (40 + 36 * i), w, h };

    layout.fileButton = { x (0), y (4), w, h };
    layout.midiButton = { x (78), y (4), w, h };
    layout.presetsButton = { x (156), y (4), w, h };
    layout.useLoadedDataSwitch = { x (244), y (10), (int) (100.0f * t), (int) (30.0f * t) };

    for (int k = 0; k < numCategoryButtons; ++k)
        layout.categoryButtons[(size_t) k] = { x (380 + 78 * (k % 4)), y (40 + 36 * (k / 4)), w, h };

    const auto listTop = y (40);
    const auto okGap = (int) (22.0f * t);
    const auto listSpace = fitsAsDesigned ? layout.panel.getBottom() - 14 - listTop
                                          : inner.getBottom() - listTop;
    const auto listHeight = juce::jmax (0, listSpace / layout.rowHeight) * layout.rowHeight;

    layout.programList = { x (0), listTop, (int) (350.0f * t), listHeight };
    layout.okButton = { layout.categoryButtons[3].getX(), f + listHeight + okGap, w, h };

    return layout;
}
