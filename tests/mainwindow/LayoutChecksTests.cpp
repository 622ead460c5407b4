/*
 * Tests the layout checks on a 300 by 200 window holding one Page, which paints its own caption,
 * plus TextBox controls added to it. Each fault case builds a fresh window with one box, or two,
 * whose text, box, ellipsis and opacity produce one kind of fault, and looks for the matching
 * words in the findPageFaults lines. Other tests check which texts belong to a page, and the text
 * and ground colours and contrast ratios that are reported.
 */
#include <gtest/gtest.h>

#include "LayoutChecks.h"

#include "controls/TavrelLookAndFeel.h"

/*
    The layout checks find what they are meant to find on a small window of plain
    components, and nothing on one that is laid out well.
*/

namespace
{
    /** Draws one line of text into a box of its own, as the product's widgets do. */
    class TextBox final : public juce::Component
    {
    public:
        // box is where the text is drawn inside the component, set apart from its bounds, so a
        // text can be made wider than its own control.
        TextBox (juce::String textToDraw, juce::Rectangle<int> boxToUse, bool ellipsis = false, bool opaque = false)
            : text (std::move (textToDraw)), box (boxToUse), useEllipsis (ellipsis)
        {
            // An opaque box fills itself dark grey first, which gives its text a known ground and
            // makes the box a cover over anything painted before it.
            setOpaque (opaque);
        }

        void paint (juce::Graphics& g) override
        {
            if (isOpaque())
                g.fillAll (juce::Colours::darkgrey);

            g.setColour (juce::Colours::white);
            g.setFont (TavrelLookAndFeel::arial (13.0f));
            // With useEllipsis set, Graphics shortens a text that does not fit the box.
            g.drawText (text, box, juce::Justification::centred, useEllipsis);
        }

        juce::String text;
        juce::Rectangle<int> box;
        bool useEllipsis;
    };

    /** A page that paints a caption of its own and holds controls. */
    class Page final : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colours::white);
            g.setFont (TavrelLookAndFeel::arial (13.0f));
            g.drawText ("Caption:", captionBox, juce::Justification::topLeft, false);
        }

        juce::Rectangle<int> captionBox { 10, 10, 80, 20 };
    };

    struct Window
    {
        Window()
        {
            window.setSize (300, 200);
            window.addAndMakeVisible (page);
            page.setBounds (0, 0, 300, 200);
        }

        // The Window owns the boxes; the returned reference stays valid, because the object a
        // unique_ptr holds does not move when the vector grows.
        TextBox& add (std::unique_ptr<TextBox> box, juce::Rectangle<int> bounds)
        {
            boxes.push_back (std::move (box));
            page.addAndMakeVisible (*boxes.back());
            boxes.back()->setBounds (bounds);
            return *boxes.back();
        }

        juce::Component window;
        Page page;
        std::vector<std::unique_ptr<TextBox>> boxes;
    };

    bool containsLine (const juce::StringArray& lines, const juce::String& part)
    {
        for (auto& line : lines)
            if (line.contains (part))
                return true;

        return false;
    }
}

TEST (LayoutChecks, AWellLaidOutPageHasNoFaults)
{
    Window w;
    // Each box is as wide as its text box, and the two sit 10 pixels apart, so nothing is cut,
    // hidden or overlapping.
    w.add (std::make_unique<TextBox> ("OK", juce::Rectangle<int> (0, 0, 60, 20)), { 100, 100, 60, 20 });
    w.add (std::make_unique<TextBox> ("CANCEL", juce::Rectangle<int> (0, 0, 60, 20)), { 170, 100, 60, 20 });

    EXPECT_EQ (LayoutChecks::findPageFaults (w.window, w.page).joinIntoString ("\n"), juce::String());

    const auto texts = LayoutChecks::findDrawnTexts (w.window, w.page);
    // The caption comes first, since the page paints before its children; the boxes follow in the
    // order they were added.
    ASSERT_EQ (texts.size(), 3u);
    EXPECT_EQ (texts[0].text, "Caption:");
    EXPECT_EQ (texts[1].text, "OK");
    EXPECT_EQ (texts[2].text, "CANCEL");
    EXPECT_TRUE (juce::Rectangle<float> (170.0f, 100.0f, 60.0f, 20.0f).contains (texts[2].area));
}

TEST (LayoutChecks, FindsEachKindOfFault)
{
    struct Case
    {
        const char* name;
        std::function<void (Window&)> build;
        const char* expected;
    };

    const Case cases[] {
        { "text wider than its control",
          [] (Window& w) { w.add (std::make_unique<TextBox> ("PRESETS", juce::Rectangle<int> (0, 0, 30, 20)), { 100, 100, 30, 20 }); },
          "'PRESETS' at" },
        { "text shortened to fit",
          [] (Window& w) { w.add (std::make_unique<TextBox> ("Instruments", juce::Rectangle<int> (0, 0, 40, 20), true), { 100, 100, 40, 20 }); },
          "shortened" },
        { "caption under an opaque control",
          [] (Window& w) { w.add (std::make_unique<TextBox> ("A:001", juce::Rectangle<int> (0, 0, 100, 20), false, true), { 40, 8, 100, 24 }); },
          "'Caption:' at" },
        { "text painted over by a later sibling",
          [] (Window& w)
          {
              // An empty opaque box over the middle of 'Names' paints after it, so its fill is the
              // cover that hides the text.
              w.add (std::make_unique<TextBox> ("Names", juce::Rectangle<int> (0, 0, 60, 20)), { 100, 100, 60, 20 });
              w.add (std::make_unique<TextBox> ("", juce::Rectangle<int>(), false, true), { 120, 95, 20, 30 });
          },
          "hidden" },
        { "control partly outside the window",
          [] (Window& w) { w.add (std::make_unique<TextBox> ("WRITE", juce::Rectangle<int> (0, 0, 70, 18)), { 260, 100, 70, 18 }); },
          "outside the window" },
        { "control under a later sibling",
          [] (Window& w)
          {
              // B starts at x 110, inside A's span of 100 to 120, so A lies under its later
              // sibling.
              w.add (std::make_unique<TextBox> ("A", juce::Rectangle<int> (0, 0, 20, 18)), { 100, 100, 20, 18 });
              w.add (std::make_unique<TextBox> ("B", juce::Rectangle<int> (0, 0, 20, 18)), { 110, 100, 20, 18 });
          },
          "under" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Window w;
        c.build (w);
        const auto faults = LayoutChecks::findPageFaults (w.window, w.page);
        EXPECT_TRUE (containsLine (faults, c.expected)) << faults.joinIntoString ("\n");
    }
}

TEST (LayoutChecks, TextsOfOtherPagesAreNotThePages)
{
    Window w;
    juce::Component other;
    TextBox label ("Elsewhere", { 0, 0, 20, 20 });
    other.addAndMakeVisible (label);
    label.setBounds (0, 0, 20, 20);
    // other goes in at index 0, beneath the page; its label is too wide for 20 pixels, so it has
    // faults of its own, and these must not be counted for the page.
    w.window.addAndMakeVisible (other, 0);
    other.setBounds (0, 0, 300, 200);

    EXPECT_EQ (LayoutChecks::findTextFaults (w.window, w.page).joinIntoString ("\n"), juce::String());
    EXPECT_FALSE (LayoutChecks::findTextFaults (w.window, other).isEmpty());
    EXPECT_FALSE (LayoutChecks::findTextFaults (w.window, w.window).isEmpty());
}

TEST (LayoutChecks, TellsEachTextsColourAndTheGroundItStandsOn)
{
    Window w;
    w.add (std::make_unique<TextBox> ("Grey", juce::Rectangle<int> (0, 0, 80, 20), false, true), { 20, 40, 80, 20 });

    // The box itself is the page, so the only text found is its own.
    const auto texts = LayoutChecks::findDrawnTexts (w.window, *w.boxes.front());
    ASSERT_EQ (texts.size(), 1u);
    EXPECT_EQ (texts[0].colour, juce::Colours::white);
    // The grey fill covers most of the text's area, so it wins the pixel count over the white
    // strokes.
    EXPECT_EQ (texts[0].background, juce::Colours::darkgrey);

    struct Case { juce::Colour a, b; float ratio; };
    const Case cases[] =
    {
        { juce::Colours::black,     juce::Colours::white, 21.0f },
        { juce::Colours::white,     juce::Colours::black, 21.0f },
        { juce::Colour (0xff777777), juce::Colours::white, 4.48f },   // just short of what text wants
        { juce::Colour (0xff00a6a6), juce::Colour (0xff1c1e21), 5.57f },
        { juce::Colours::red,       juce::Colours::red,    1.0f },
    };

    // The expected ratios are given to two decimals, hence the 0.01 tolerance.
    for (const auto& c : cases)
        EXPECT_NEAR (LayoutChecks::contrastRatio (c.a, c.b), c.ratio, 0.01f) << c.a.toDisplayString (false) << " on " << c.b.toDisplayString (false);
}
