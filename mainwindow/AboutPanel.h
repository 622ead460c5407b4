#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/TavrelLookAndFeel.h"

/**
    The about box: dims the whole editor and shows the product panel with the version,
    the synthesizer it is made for and the maker's logo. A click anywhere sends a change
    message; the owner then closes it.

    The panel sits at (344, 100) in a window of 1148 x 700; in other windows it stays
    centred horizontally and shrinks to fit when the window is smaller.

    Message thread only.
*/
class AboutPanel final : public juce::Component,
                         public juce::ChangeBroadcaster
{
public:
    AboutPanel();
    ~AboutPanel() override;

    static constexpr int panelWidth = 460;
    static constexpr int panelHeight = 260;
    static constexpr int logoWidth = 389;
    static constexpr int logoHeight = 162;

    /** The panel picture's rectangle for the current size, in pixels. */
    juce::Rectangle<int> getPanelArea() const;

    /** The logo's rectangle for the current size, in pixels. */
    juce::Rectangle<int> getLogoArea() const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

    const juce::Image panelPicture;
    const juce::Image logo;

private:
    float getFitScale() const;

    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
