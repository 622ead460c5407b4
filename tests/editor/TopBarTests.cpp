/*
 * Checks the editor's top bar and two of its buttons. AppBar is laid out at three widths, and each
 * pass compares the seven command buttons, the menu button and the two labels with fixed
 * rectangles. Below AppBar::oneRowWidth the bar is first resized to the height getHeightFor
 * returns, and the labels are checked against the two-row layout instead. A second test reads the
 * labels' font, colour and border fields and samples a rendered snapshot. The last two drive
 * AppSetBarBut and WinMovCan with synthetic mouse events and observe them through the two small
 * listeners below.
 */
#include "EditorTestHelpers.h"

#include "controls/QonsBut.h"
#include "controls/QonsLabel.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/WinMovCan.h"

using namespace EditorTest;

namespace
{
    struct ChangeCounter final : public juce::ChangeListener
    {
        // Counts every change message the button broadcasts, so a test can tell whether a press or
        // a release produced one.
        void changeListenerCallback (juce::ChangeBroadcaster*) override   { ++count; }
        int count = 0;
    };

    struct ToolRecorder final : public winToolListener
    {
        explicit ToolRecorder (std::vector<int>& logToUse, int idToUse) : log (logToUse), id (idToUse) {}

        void winToolClicked (WinMovCan*, int toolId) override
        {
            // Packs which listener heard which tool into one number: listener 2 hearing tool 122
            // logs 2 * 1000 + 122 = 2122, so the log shows both the order of calls and any
            // duplicates.
            log.push_back (id * 1000 + toolId);
        }

        std::vector<int>& log;
        int id;
    };
}

TEST (TopBar, ChildrenKeepTheirDesignPlacesAtEveryWidth)
{
    AppBar bar;

    struct Expected { int commandId; const char* caption; int x; };
    // Design x positions of the seven buttons. Each is 50 wide and 18 high at y 2, so the last one
    // ends at 376 + 50 = 426, inside even the 452 wide bar.
    const Expected buttons[] { { 77, "MIDI", 58 }, { 99, "BANK", 112 }, { 75, "FILE", 166 }, { 73, "EDIT", 217 },
                               { 701, "Send", 271 }, { 71, "Recv", 322 }, { 969, "WRITE", 376 } };

    for (int width : { 452, 1148, 1377 })
    {
        // The height stays 23 here at every width. Only the two-row branch below resizes the bar
        // to getHeightFor, so the button checks always run at the one-row height.
        bar.setBounds (0, 0, width, 23);

        ASSERT_EQ (bar.getCommandButtons().size(), 7);

        for (int i = 0; i < 7; ++i)
        {
            auto* button = bar.getCommandButtons()[i];
            EXPECT_EQ (button->commandId, buttons[i].commandId);
            EXPECT_EQ (button->caption, buttons[i].caption);
            EXPECT_EQ (button->style, 130);
            EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (buttons[i].x, 2, 50, 18));
            EXPECT_LE (button->getRight(), width);
            EXPECT_EQ (bar.findButton (buttons[i].commandId), button);
        }

        // The menu button is 36 pixels square at (10, -4), so it reaches 4 pixels above the bar
        // and past the bar's 23 pixel bottom.
        EXPECT_EQ (bar.getMenuButton().getBounds(), juce::Rectangle<int> (10, -4, 36, 36));

        // Where they fit beside the buttons the labels keep their design places; in a
        // narrower bar they take a second row, inside the bar.
        if (width >= AppBar::oneRowWidth)
        {
            EXPECT_EQ (AppBar::getHeightFor (width), 23);
            EXPECT_EQ (bar.getChannelLabel().getBounds(), juce::Rectangle<int> (493, 3, 62, 15));
            EXPECT_EQ (bar.getStatusLine().getBounds(), juce::Rectangle<int> (564, 2, 300, 15));
        }
        else
        {
            EXPECT_EQ (AppBar::getHeightFor (width), 40);
            bar.setSize (width, AppBar::getHeightFor (width));
            // The second row spans y 23 to 40, which is the 17 pixels getHeightFor adds to the
            // one-row height of 23.
            const auto row = juce::Rectangle<int> (0, 23, width, 17);
            EXPECT_EQ (bar.getChannelLabel().getBounds(), juce::Rectangle<int> (58, 24, 62, 15));
            EXPECT_TRUE (row.contains (bar.getStatusLine().getBounds())) << bar.getStatusLine().getBounds().toString();
            EXPECT_FALSE (bar.getStatusLine().getBounds().intersects (bar.getChannelLabel().getBounds()));
            EXPECT_GE (bar.getStatusLine().getWidth(), 300);
        }
    }

    // 98 is none of the seven command ids, so the lookup must find nothing.
    EXPECT_EQ (bar.findButton (98), nullptr);
    EXPECT_EQ (bar.getStatusLine().text, juce::String());
    EXPECT_EQ (bar.getChannelLabel().borderMode, 2);
    EXPECT_EQ (bar.getStatusLine().borderMode, 1);
    EXPECT_EQ (bar.getStatusLine().backgroundColour, juce::Colour (0xffd69000));
    EXPECT_TRUE (bar.isOpaque());
}

TEST (TopBar, LabelsCarryTheirFontsColoursAndBorders)
{
    AppBar bar;

    struct Expected
    {
        QonsLabel* label;
        float fontHeight;
        int justification;
        int borderMode;
        juce::uint32 fill;
    };

    const Expected labels[]
    {
        { &bar.getChannelLabel(), 12.0f, juce::Justification::centred, 2, 0xff000000 },
        { &bar.getStatusLine(),   13.0f, juce::Justification::topLeft, 1, 0xffd69000 }
    };

    for (auto& expected : labels)
    {
        auto& label = *expected.label;
        EXPECT_EQ (label.fontName, "Arial");
        EXPECT_EQ (label.fontStyle, (int) juce::Font::plain);
        EXPECT_FLOAT_EQ (label.fontHeight, expected.fontHeight);
        EXPECT_EQ (label.textColour, juce::Colour (0xffffffff));
        EXPECT_EQ (label.justification, expected.justification);
        EXPECT_EQ (label.borderMode, expected.borderMode);
        EXPECT_EQ (label.backgroundColour, juce::Colour (expected.fill));
        EXPECT_EQ (label.outlineColour, juce::Colour (0xff9f9f9f));
        EXPECT_TRUE (label.isOpaque());
        EXPECT_TRUE (label.isVisible());
    }

    // The bar's own orange beside the status line, and the menu button's three bars.
    bar.setBounds (0, 0, 1148, 23);
    auto image = bar.createComponentSnapshot ({ 0, 0, 1148, 23 });
    // x 1000 lies past the last button's right edge at 426 and past the status line's design right
    // edge at 564 + 300 = 864, so only the bar's own fill shows there.
    EXPECT_EQ (image.getPixelAt (1000, 10).getARGB(), 0xffd69000u);
    // Column 28 is 18 pixels into the menu button at x 10. With the button's top at -4, rows 5, 11
    // and 17 fall on its three black bars, and row 8 falls on the orange gap between the first two
    // bars.
    EXPECT_EQ (image.getPixelAt (10 + 8 + 10, -4 + 8 + 1).getARGB(), 0xff000000u);
    EXPECT_EQ (image.getPixelAt (10 + 8 + 10, -4 + 14 + 1).getARGB(), 0xff000000u);
    EXPECT_EQ (image.getPixelAt (10 + 8 + 10, -4 + 20 + 1).getARGB(), 0xff000000u);
    EXPECT_EQ (image.getPixelAt (10 + 8 + 10, -4 + 12).getARGB(), 0xffd69000u);
}

TEST (TopBar, MenuButtonReportsOnReleaseWherever)
{
    AppSetBarBut button;
    ChangeCounter counter;
    button.addChangeListener (&counter);

    // The press alone must not notify: the count and commandCode both stay 0, even after pump
    // (20).
    button.mouseDown (makeMouseEvent (button, { 10, 10 }));
    pump (20);
    EXPECT_EQ (counter.count, 0);
    EXPECT_EQ (button.commandCode, 0);

    // The release lands at (300, 200), far from the press, and still produces exactly one change
    // message and sets commandCode to 128.
    button.mouseUp (makeMouseEvent (button, { 300, 200 }));
    pump (20);
    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (button.commandCode, 128);
}

TEST (WindowButton, ReleaseTellsEveryListenerOnceLastAddedFirst)
{
    WinMovCan button;
    std::vector<int> log;
    ToolRecorder first (log, 1), second (log, 2);

    // first is added twice, yet the expected log holds only one entry for it, so a repeated
    // addition counts once.
    button.addListener (&first);
    button.addListener (&second);
    button.addListener (&first);

    // The button has a fixed 70 by 22 size without any setBounds call.
    EXPECT_EQ (button.getWidth(), 70);
    EXPECT_EQ (button.getHeight(), 22);

    button.mouseMove (makeMouseEvent (button, { 5, 5 }));
    EXPECT_TRUE (button.isHovering());
    // The exit point at x 100 lies past the 70 pixel width, and hovering ends.
    button.mouseExit (makeMouseEvent (button, { 100, 5 }));
    EXPECT_FALSE (button.isHovering());

    // Released at (500, 500), outside the button, it still reports tool 122 to both listeners, the
    // last added (id 2) first.
    button.mouseUp (makeMouseEvent (button, { 500, 500 }));
    EXPECT_EQ (log, (std::vector<int> { 2122, 1122 }));
}
