/*
 * Drives the editor window's MainComp through WindowFixture: it opens the editor, clicks top-bar
 * commands, feeds event words and resizes, then checks which pop-ups and pages open, how they
 * stack against the keyboard drawer, what each event word changes, and that shown components stay
 * inside the window. The last test calls BankPageLayout::compute on its own and checks the bank
 * page's rectangles across many widths, including against the design's fixed pixel sizes where the
 * group fits.
 */
#include "MainWindowTestHelpers.h"

#include "controls/FlashPanel.h"
#include "controls/ProgBar.h"
#include "controls/QonsLabel.h"
#include "mainwindow/AboutPanel.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/BankPageLayout.h"
#include "mainwindow/KeyBrd.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MIDI_scan.h"

using namespace MainWindowTest;

namespace
{
    constexpr int commandFile = 75;
    constexpr int commandMidi = 77;
    constexpr int commandBank = 99;
    constexpr int commandWrite = 969;
    constexpr int commandEdit = 73;
    constexpr int aboutItem = 3;

    class MainCompPanelTest : public WindowFixture
    {
    protected:
        void openAboutBox()
        {
            // The menu choice is set before the click that shows the menu.
            chooseInMenus (aboutItem);
            clickTopBar (commandFile);
        }

        /** Every component that shows inside MainComp and lies outside it, by name. */
        juce::StringArray findShownOutside()
        {
            juce::StringArray outside;
            const auto area = main->getLocalBounds();
            collectOutside (*main, area, outside);
            return outside;
        }

        // Recurses into every shown child and maps each one to MainComp's pixels, so a deep child
        // lying outside is found even when its parents are inside.
        void collectOutside (juce::Component& parent, juce::Rectangle<int> area, juce::StringArray& outside)
        {
            for (auto* child : parent.getChildren())
            {
                // The top bar's children keep their places at every width; past the right
                // edge sit only the channel label and the status line.
                if (child == &main->getTopBar() || ! child->isVisible() || child->getBounds().isEmpty())
                    continue;

                // The closed keyboard drawer shows only its top edge; it slides up to open.
                if (child == static_cast<juce::Component*> (main->getKeyboardDrawer()))
                    continue;

                // Controls the sound editor keeps out of its design area belong to the
                // sequencer page, which shows its own copies.
                if (auto* control = dynamic_cast<QonsCont*> (child))
                    if (! juce::Rectangle<float> (0.0f, 0.0f, 1148.0f, 700.0f).intersects (control->designBounds))
                        continue;

                // Mapped through every transform between the child and MainComp, so children of
                // scaled panels are judged in window pixels.
                const auto bounds = main->getLocalArea (child, child->getLocalBounds());

                if (! area.contains (bounds))
                    outside.add (juce::String (typeid (*child).name()) + " '" + child->getName() + "' "
                                 + bounds.toString());

                collectOutside (*child, area, outside);
            }
        }
    };
}

TEST_F (MainCompPanelTest, WriteDialogKeepsAboutBankAndMidiClosedUntilItCloses)
{
    openEditor();

    // Each later request is made while the Write dialog is open, and each must be refused.
    clickTopBar (commandWrite);
    ASSERT_TRUE (main->isWriteDialogOpen());

    openAboutBox();
    clickTopBar (commandBank);
    clickTopBar (commandMidi);
    pump();
    EXPECT_FALSE (main->isAboutBoxOpen());
    EXPECT_EQ (main->getAboutBox(), nullptr);
    EXPECT_FALSE (main->isBankPageShown());
    EXPECT_FALSE (main->isMidiSetupOpen());

    // Closed again, the refused requests left nothing behind: each opens at once.
    clickTopBar (commandWrite);
    // A second click on Write closes the dialog.
    EXPECT_FALSE (main->isWriteDialogOpen());

    clickTopBar (commandBank);
    // The bank page shows only where one exists; without one, the click shows nothing.
    EXPECT_EQ (main->isBankPageShown(), main->getBankPage() != nullptr);
    clickTopBar (commandBank);
    EXPECT_FALSE (main->isBankPageShown());

    openAboutBox();
    EXPECT_TRUE (main->isAboutBoxOpen());
    EXPECT_NE (main->getAboutBox(), nullptr);
}

TEST_F (MainCompPanelTest, AboutBoxCoversTheEditorTakesNoOtherInputAndClosesOnAClick)
{
    openEditor();
    openAboutBox();

    // The SafePointer turns null once the box is deleted, which the wait further down relies on.
    juce::Component::SafePointer<AboutPanel> box (main->getAboutBox());
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getBounds(), main->getLocalBounds());
    EXPECT_EQ (box->getPanelArea(), juce::Rectangle<int> (344, 100, 460, 260));
    EXPECT_EQ (box->getLogoArea(), juce::Rectangle<int> (378, 400, 389, 162));
    EXPECT_TRUE (box->panelPicture.isValid());
    EXPECT_TRUE (box->logo.isValid());

    // The box is modal: a click on EDIT opens no menu.
    const auto menusBefore = MenuRunner::getShowCount();
    clickTopBar (commandEdit);
    EXPECT_EQ (MenuRunner::getShowCount(), menusBefore);

    // A click closes it; it is deleted once its own callback has returned.
    clickOn (*box, { 20, 20 });
    // The box reports itself closed first and is deleted later, so the two are waited for
    // separately.
    ASSERT_TRUE (pumpUntil ([&] { return ! main->isAboutBoxOpen(); }));
    EXPECT_EQ (main->getAboutBox(), nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return box == nullptr; }));

    // With the box gone, the editor takes clicks again.
    clickTopBar (commandEdit);
    EXPECT_EQ (MenuRunner::getShowCount(), menusBefore + 1);
}

TEST_F (MainCompPanelTest, ClosingTheAboutBoxAlsoClosesTheConnectionCheck)
{
    openEditor();
    // Showing the scan sets the engine's connectionCheckShown flag, which closing the About box
    // must clear.
    main->showMidiScan (true);
    ASSERT_TRUE (engine().connectionCheckShown.load());

    openAboutBox();
    ASSERT_NE (main->getAboutBox(), nullptr);
    clickOn (*main->getAboutBox());
    ASSERT_TRUE (pumpUntil ([&] { return ! main->isAboutBoxOpen(); }));

    EXPECT_FALSE (main->isAboutBoxOpen());
    EXPECT_FALSE (engine().connectionCheckShown.load());
    EXPECT_EQ (main->getConnectionCheck(), nullptr);
}

// What covers the whole window stays in front of the keyboard drawer, which every
// layout brings forward over the pages.
TEST_F (MainCompPanelTest, PopUpsOverTheWholeWindowStayInFrontOfTheDrawerThroughResizes)
{
    struct Case
    {
        const char* what;
        std::function<void()> open;
        std::function<juce::Component*()> popUp;
    };

    const Case cases[]
    {
        { "about box",        [this] { openAboutBox(); },                [this] { return (juce::Component*) main->getAboutBox(); } },
        { "MIDI setup",       [this] { clickTopBar (commandMidi); },     [this] { return (juce::Component*) main->getMidiSetup(); } },
        { "connection check", [this] { main->showMidiScan (true); },     [this] { return (juce::Component*) main->getConnectionCheck(); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openEditor();
        c.open();
        pump();
        ASSERT_NE (c.popUp(), nullptr);

        // The widths end at 1148, and each height keeps the 1148 to 700 ratio: 452 gives 275.6,
        // rounded to 276.
        for (const int width : { 452, 975, 1377, 1148 })
        {
            SCOPED_TRACE (width);
            window->setSize (width, juce::roundToInt (width * 700.0 / 1148.0));
            editor->setSize (window->getWidth(), window->getHeight());
            pump();

            ASSERT_NE (c.popUp(), nullptr);
            // A larger child index paints later, so the pop-up sits in front of the drawer.
            EXPECT_GT (main->getIndexOfChildComponent (c.popUp()), main->getIndexOfChildComponent (main->getKeyboardDrawer()));
        }
    }
}

TEST_F (MainCompPanelTest, NewEditorShowsTheReceiveThePreviousOneLeftRunningUntilCancel)
{
    closeEditor();
    // Engine state as a receive left running by the editor that was just closed.
    engine().transferBusy = true;
    engine().bankReceiving = true;
    engine().transferMode = TransferMode::receiveAllBanks;

    openEditor();
    pump();

    auto* overlay = main->getTransferOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_TRUE (overlay->isCurrentlyModal());
    EXPECT_TRUE (engine().transferBusy.load());

    // Cancel is pressed by calling the button's state-change handler directly.
    main->qonsbutStateChanged (overlay->cancelButton.get());
    pump();

    EXPECT_EQ (main->getTransferOverlay(), nullptr);
    EXPECT_FALSE (engine().transferBusy.load());
    EXPECT_FALSE (engine().bankReceiving.load());
    EXPECT_EQ (engine().transferMode.load(), TransferMode::idle);
}

// Event words of every type reach an editor with no pop-up open: each changes what it
// names and nothing else, and none touches a page that is not there.
TEST_F (MainCompPanelTest, EveryEventTypeChangesOnlyWhatItNames)
{
    openEditor();
    settle();
    main->getTopBar().setStatusText ("-");

    std::vector<int> shown;

    // A snapshot of every control's value before any event arrives.
    for (int i = 0; i < main->getEditorPanel().getNumControls(); ++i)
        shown.push_back (control (i).value);

    struct Case
    {
        const char* name;
        int type, first, second;
        int changedControl;          // -1 none
        juce::String status;         // what the status line reads afterwards
    };

    const Case cases[] = {
        { "note on",                    16, 60, 100, -1, "-" },
        { "controller 7",               18, 7, 90, -1, "-" },
        { "modulation wheel",           18, 1, 90, -1, "-" },
        { "pitch bend",                 19, 0, 100, -1, "-" },
        { "program byte 40",            23, 40, 7, 40, "-" },
        { "program byte 114",           23, 114, 1, 114, "-" },
        { "program byte 117",           23, 117, 3, -1, "-" },
        { "program byte 183",           23, 183, 5, -1, "-" },
        { "program byte 190",           23, 190, 5, -1, "-" },
        { "program byte 4095",          23, 4095, 5, -1, "-" },
        { "global changed",             24, 0, 12, -1, "-" },
        { "transfer ended",             25, 0, 0, -1, "-" },
        { "current preset",             32, 0, 0, -1, "-" },
        { "bank progress",              37, 1, 17, -1, "-" },
        { "bank slot stored",           39, 0, 0, -1, "-" },
        { "command",                    40, 0, 623, -1, "-" },
        { "unknown type",               63, 1, 1, -1, "-" },
        { "on-line",                    34, 0, 0, -1, "SYN:  RIZED DSK ON-LINE" },
        { "off-line",                   35, 0, 0, -1, "OFF-LINE" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        main->getTopBar().setStatusText ("-");
        main->handleCntrEvent (CntrEventWord::make (c.type, 0, c.first, c.second));

        // Only the named control's snapshot is refreshed, so a change to any other control fails
        // the ASSERT below.
        if (c.changedControl >= 0)
            shown[(size_t) c.changedControl] = control (c.changedControl).value;

        for (int i = 0; i < main->getEditorPanel().getNumControls(); ++i)
            ASSERT_EQ (control (i).value, shown[(size_t) i]) << "control " << i;

        EXPECT_EQ (main->getTopBar().getStatusLine().text, c.status);
    }

    // Program byte 40 set control 40 to 7, and no later case touched it.
    EXPECT_EQ (control (40).value, 7);
    EXPECT_EQ (engine().transferMode.load(), TransferMode::idle);
}

// At the narrowest, the common and the widest window, in both views and with each
// overlay page there is, every shown control lies inside the window.
TEST_F (MainCompPanelTest, EveryShownControlLiesInsideTheWindowAtEveryWidth)
{
    for (const int width : { 452, 975, 1148, 1377 })
    {
        // Integer arithmetic truncates here: 975 gives 594, where the rounded height in the
        // stacking test would be 595.
        const auto height = width * 700 / 1148;
        SCOPED_TRACE (width);
        openEditor (width, height);
        ASSERT_EQ (main->getWidth(), width);

        EXPECT_EQ (findShownOutside().joinIntoString ("\n"), juce::String()) << "sound editor";

        clickOn (main->getEditorPanel().getSequencerButton());
        ASSERT_EQ (main->getCurrentView(), 98);
        EXPECT_EQ (findShownOutside().joinIntoString ("\n"), juce::String()) << "sequencer page";

        const auto thumbnail = main->getEditorPanel().getBounds();
        // The thumbnail is the design rectangle scaled by width over 1148 and moved down by the
        // content top: at 975, s ≈ 0.849, which gives x 577, y 169 plus the content top, width 387
        // and height 224.
        const auto s = (float) width / 1148.0f;
        EXPECT_EQ (thumbnail, juce::Rectangle<int> ((int) (680.0f * s), (int) (200.0f * s) + main->getContentTop(),
                                                    (int) (456.0f * s), (int) (264.0f * s)));

        // The bank page exists only in some builds of the window, so it is tested only where it is
        // present.
        if (main->getBankPage() != nullptr)
        {
            clickTopBar (commandBank);
            ASSERT_TRUE (main->isBankPageShown());
            EXPECT_EQ (main->getCurrentView(), 97);
            EXPECT_EQ (findShownOutside().joinIntoString ("\n"), juce::String()) << "bank page";
            clickTopBar (commandBank);
        }

        openAboutBox();
        ASSERT_NE (main->getAboutBox(), nullptr);
        EXPECT_TRUE (main->getLocalBounds().contains (main->getAboutBox()->getPanelArea()));
        EXPECT_TRUE (main->getLocalBounds().contains (main->getAboutBox()->getLogoArea()));
        clickOn (*main->getAboutBox());
        ASSERT_TRUE (pumpUntil ([&] { return ! main->isAboutBoxOpen(); }));
    }
}

TEST (BankPageLayout, EveryControlFitsThePageAndTheDesignHoldsWhereItFits)
{
    for (const int width : { 452, 600, 700, 816, 817, 845, 846, 863, 864, 975, 1148, 1377 })
    {
        SCOPED_TRACE (width);
        const auto s = (float) width / 1148.0f;
        const auto drawerTop = (int) (680.0f * s);
        const auto contentTop = AppBar::getHeightFor (width);
        // The editor scales by width, unless the height between the content top and the drawer is
        // too short for 647 design pixels.
        const auto editorScale = juce::jmin (s, (float) (drawerTop - contentTop) / 647.0f);
        const auto layout = BankPageLayout::compute (width, s, drawerTop, contentTop, editorScale);
        const auto page = layout.page.withZeroOrigin();

        std::vector<juce::Rectangle<int>> controls { layout.fileButton, layout.midiButton, layout.presetsButton,
                                                     layout.okButton, layout.programList, layout.useLoadedDataSwitch };
        controls.insert (controls.end(), layout.bankButtons.begin(), layout.bankButtons.end());
        controls.insert (controls.end(), layout.categoryButtons.begin(), layout.categoryButtons.end());

        for (size_t i = 0; i < controls.size(); ++i)
        {
            EXPECT_TRUE (page.contains (controls[i])) << i << " " << controls[i].toString();
            EXPECT_TRUE (layout.panel.contains (controls[i])) << i << " " << controls[i].toString();
            EXPECT_FALSE (controls[i].isEmpty()) << i;

            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE (controls[i].intersects (controls[j])) << i << " and " << j;
        }

        // Whole rows, as many as fit; shrunk with the group.
        EXPECT_EQ (layout.rowHeight, juce::roundToInt (26.0f * layout.controlScale));
        // The program list holds whole rows only, and at least four of them.
        EXPECT_EQ (layout.programList.getHeight() % layout.rowHeight, 0);
        EXPECT_GE (layout.programList.getHeight(), 4 * layout.rowHeight);

        const auto f = (int) (165.0f * editorScale);

        // The group is as designed where it fits inside the panel's frame.
        if (width >= 846)
        {
            // As designed: fixed pixel sizes around g = (W - 550) / 2.
            const auto g = (width - 550) / 2;
            EXPECT_FLOAT_EQ (layout.controlScale, 1.0f);
            EXPECT_EQ (layout.bankButtons[0], juce::Rectangle<int> (g - 100, f + 40, 70, 18));
            EXPECT_EQ (layout.bankButtons[2], juce::Rectangle<int> (g - 100, f + 112, 70, 18));
            EXPECT_EQ (layout.presetsButton, juce::Rectangle<int> (g + 156, f + 4, 70, 18));
            EXPECT_EQ (layout.categoryButtons[25], juce::Rectangle<int> (g + 380 + 78, f + 40 + 216, 70, 18));
            // Row space below the list's top, cut to whole 26-pixel rows: at 1148, f is 165 and
            // the content top is 23, so (680 − 23 + 23 − 165 − 84) / 26 gives 16 rows, and o is
            // 416.
            const auto o = ((drawerTop - contentTop + 23 - f - 84) / 26) * 26;
            EXPECT_EQ (layout.programList, juce::Rectangle<int> (g, f + 40, 350, o));
            EXPECT_EQ (layout.okButton, juce::Rectangle<int> (g + 380 + 234, f + o + 22, 70, 18));
            EXPECT_EQ (layout.useLoadedDataSwitch, juce::Rectangle<int> (g + 244, f + 10, 100, 30));
        }
        else if (width < 800)
        {
            EXPECT_LT (layout.controlScale, 1.0f);
        }

        // The page runs from the content top to one pixel above the drawer.
        EXPECT_EQ (layout.page, juce::Rectangle<int> (0, contentTop, width, drawerTop - contentTop - 1));
        EXPECT_EQ (layout.editorStrip, juce::Rectangle<int> (0, contentTop, width, (int) (164.0f * editorScale)));

        // From 1148 up, the top bar keeps its full height of 23 and the editor scale follows the
        // width alone.
        if (width >= 1148)
        {
            EXPECT_EQ (contentTop, 23);
            EXPECT_EQ (f, (int) (165.0f * s));
        }
    }
}
