#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/**
    Checks of a page as the window shows it, for the layout tests of every page and
    dialog:

    - every control lies wholly inside the window and inside each component it sits in,
      and nothing that is painted above it covers it;
    - every text the page draws lies wholly inside what it may paint into (its component,
      the window, the regions its opaque siblings leave), nothing is painted over it
      opaquely afterwards, and no text was shortened with an ellipsis.

    Texts are found by painting the window through a renderer that records each glyph
    with the clip it was drawn in, and every opaque fill, path and picture painted after
    it. "window" is the component that stands for the editor window (MainComp); "page"
    is any component inside it, or the window itself.

    Message thread only.
*/
namespace LayoutChecks
{
    /** One line of text as the page drew it, in the window's pixels. */
    struct DrawnText
    {
        juce::String text;                  // spaces guessed from the gaps between glyphs
        juce::Rectangle<float> area;        // the ink of its glyphs
        float fontHeight = 0.0f;
        juce::Colour colour;                // the colour it was drawn in
        juce::Colour background;            // the colour most pixels of its area show, as painted
        bool cut = false;                   // partly outside the region it was drawn in
        bool hidden = false;                // partly under something opaque painted later
        bool shortened = false;             // ends in an ellipsis

        bool isFine() const noexcept        { return ! (cut || hidden || shortened); }
        juce::String describe() const;
    };

    /** Paints the window and returns every text that the page and its children drew. */
    std::vector<DrawnText> findDrawnTexts (juce::Component& window, juce::Component& page);

    /** One line for each text of the page that is cut, hidden or shortened. */
    juce::StringArray findTextFaults (juce::Component& window, juce::Component& page);

    /** One line for each control that is not wholly inside the window and every component
        that holds it, or that a visible component painted above it overlaps. A control
        that is hidden or has no size is skipped. Components in `allowedAbove` may lie
        over the controls (a dimming overlay, say, or a control's own parts).
    */
    juce::StringArray findControlFaults (juce::Component& window, const juce::Array<juce::Component*>& controls,
                                         const juce::Array<juce::Component*>& allowedAbove = {});

    /** The visible children of a component with a size: the controls of a page. */
    juce::Array<juce::Component*> shownChildren (juce::Component& page);

    /** Both checks for a page: its shown children as its controls, and its texts. */
    juce::StringArray findPageFaults (juce::Component& window, juce::Component& page,
                                      const juce::Array<juce::Component*>& allowedAbove = {});

    /** The contrast between two colours as the accessibility guidelines measure it: from 1
        (the same) to 21 (black on white). Text wants 4.5 or more.
    */
    float contrastRatio (juce::Colour a, juce::Colour b);

    /** A component's bounds in the window's pixels. */
    juce::Rectangle<int> boundsInWindow (juce::Component& window, juce::Component& component);

    /** The component's class and name, for messages. */
    juce::String describe (juce::Component& component);
}
