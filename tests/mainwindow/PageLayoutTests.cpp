#include "MainWindowTestHelpers.h"

#include "LayoutChecks.h"
#include "WindowSizes.h"

#include "common/RenderFiles.h"

#include "controls/ControlTable.h"
#include "controls/FlashPanel.h"
#include "controls/ProgBar.h"
#include "controls/QonsLabel.h"
#include "controls/RenameCnt.h"
#include "mainwindow/AboutPanel.h"
#include "mainwindow/BankComp.h"
#include "mainwindow/KeyBrd.h"
#include "mainwindow/SeqPanel.h"
#include "mainwindow/WriteSnd.h"
#include "model/ProgramCategoryNames.h"

/*
    Every page, dialog and panel of the editor at the narrowest window, the small default
    size, the design size and the widest window (heights rounded both ways), in both
    builds: every control it shows
    lies inside the window and under nothing else, and every text it draws is whole, in
    its box and uncovered.
*/

using namespace MainWindowTest;

namespace
{
    constexpr int commandFile = 75;
    constexpr int commandBank = 99;
    constexpr int commandWrite = 969;
    constexpr int aboutItem = 3;

    /** The window's height for a width, in the design's proportions. */
    int heightFor (int width)
    {
        return juce::roundToInt ((double) width * 700.0 / 1148.0);
    }

    class PageLayoutTest : public WindowFixture,
                           public ::testing::WithParamInterface<WindowSizes::Param>
    {
    protected:
        PageLayoutTest()
        {
            controllerBuild = std::get<0> (GetParam());
        }

        void SetUp() override
        {
            WindowFixture::SetUp();
            const auto size = std::get<1> (GetParam());
            width = size.width;
            openEditor (size.width, size.height);
            ASSERT_EQ (main->getWidth(), size.width);
            ASSERT_EQ (main->getHeight(), size.height);
        }

        void expectNoFaults (const juce::StringArray& faults, const juce::String& what)
        {
            EXPECT_EQ (faults.joinIntoString ("\n"), juce::String()) << what;
        }

        void expectPageFine (juce::Component& page, const juce::String& what,
                             const juce::Array<juce::Component*>& allowedAbove = {})
        {
            expectNoFaults (LayoutChecks::findPageFaults (*main, page, allowedAbove), what);
        }

        /** Every component that shows inside MainComp and lies outside it, by name. */
        juce::StringArray findShownOutside()
        {
            juce::StringArray outside;
            collectOutside (*main, main->getLocalBounds(), outside);
            return outside;
        }

        void collectOutside (juce::Component& parent, juce::Rectangle<int> area, juce::StringArray& outside)
        {
            for (auto* child : parent.getChildren())
            {
                // The top bar and the drawer have tests of their own.
                if (child == &main->getTopBar() || child == static_cast<juce::Component*> (main->getKeyboardDrawer())
                     || ! child->isVisible() || child->getBounds().isEmpty())
                    continue;

                // Controls the sound editor keeps out of its design area belong to the
                // sequencer page, which shows its own copies.
                if (auto* control = dynamic_cast<QonsCont*> (child))
                    if (! juce::Rectangle<float> (0.0f, 0.0f, 1148.0f, 700.0f).intersects (control->designBounds))
                        continue;

                const auto bounds = main->getLocalArea (child, child->getLocalBounds());

                if (! area.contains (bounds))
                    outside.add (LayoutChecks::describe (*child) + " " + bounds.toString());

                collectOutside (*child, area, outside);
            }
        }

        /** The window as it stands, for a person to look at: page-<name>[-controller]-<width>.png,
            at the height nearest the design's proportions.
        */
        void render (const juce::String& name)
        {
            if (main->getHeight() != heightFor (width))
                return;

            pump();
            RenderFiles::expectEditorRender (*editor, "page-" + name + (controllerBuild ? "-controller-" : "-")
                                                          + juce::String (width) + ".png");
        }

        /** A right click at a point of a component, sent through the editor's window. */
        void popupClickOn (juce::Component& component, juce::Point<int> position)
        {
            auto* peer = window->getPeer();
            ASSERT_NE (peer, nullptr);

            const auto inWindow = window->getLocalPoint (&component, position).toFloat();
            mouseTime += 50;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow,
                                    juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, mouseTime);
            mouseTime += 50;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, {},
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, mouseTime);
        }

        /** The sound editor's shown controls, but those it keeps out of its design area. */
        juce::Array<juce::Component*> editorControlsInDesign()
        {
            auto controls = LayoutChecks::shownChildren (main->getEditorPanel());
            controls.removeIf ([] (juce::Component* child)
            {
                auto* control = dynamic_cast<QonsCont*> (child);
                return control != nullptr
                    && ! juce::Rectangle<float> (0.0f, 0.0f, 1148.0f, 700.0f).intersects (control->designBounds);
            });
            return controls;
        }

        int width = 0;
    };
}

INSTANTIATE_TEST_SUITE_P (EverySize, PageLayoutTest, WindowSizes::everySizeInBothBuilds(), WindowSizes::name);

TEST_P (PageLayoutTest, SoundEditorAndTopBar)
{
    EXPECT_EQ (findShownOutside().joinIntoString ("\n"), juce::String()) << "sound editor";

    // How the sound editor's controls share their boxes the editor's own tests check;
    // here nothing else may lie over them.
    auto& editorPanel = main->getEditorPanel();
    const auto editorControls = editorControlsInDesign();
    expectNoFaults (LayoutChecks::findControlFaults (*main, editorControls, LayoutChecks::shownChildren (editorPanel)),
                    "sound editor");
    expectNoFaults (LayoutChecks::findTextFaults (*main, editorPanel), "sound editor");

    // The menu button's 36 x 36 hit area reaches past the bar by design; its bars lie inside.
    auto& bar = main->getTopBar();
    auto controls = LayoutChecks::shownChildren (bar);
    controls.removeFirstMatchingValue (&bar.getMenuButton());
    expectNoFaults (LayoutChecks::findControlFaults (*main, controls), "top bar");

    // Every message the status line gives fits at every width.
    for (const auto& status : { "SYN:  RIZED DSK ON-LINE", "OFF-LINE", "NO MIDI OUTPUT PORT OPEN: NOTHING SENT",
                                "NO ANSWER FROM THE SYNTHESIZER", "Can't read korvadin.dat, dataDsk.mph: left untouched" })
    {
        bar.setStatusText (status);
        bar.getChannelLabel().text = "Chan: 16";
        expectNoFaults (LayoutChecks::findTextFaults (*main, bar), status);

        const auto texts = LayoutChecks::findDrawnTexts (*main, bar.getStatusLine());
        ASSERT_EQ (texts.size(), 1u) << status;
        EXPECT_EQ (texts[0].text.removeCharacters (" "), juce::String (status).removeCharacters (" "));
    }

    render ("sound-editor");
}

// Each section zoomed, as a right click in its box asks for it: the box, its controls
// and its texts lie inside the window, enlarged 1.5 times with the box's top 100 pixels
// down where that fits, smaller where it does not.
TEST_P (PageLayoutTest, ZoomedSectionView)
{
    auto& zoom = main->getZoomView();
    auto& editorPanel = main->getEditorPanel();

    for (int section = 0; section < zoom.getSectionCount(); ++section)
    {
        SCOPED_TRACE ("section " + juce::String (section));

        const auto& editorBox = ControlTable::getSections()[(size_t) section];
        const auto s = editorPanel.getScale();
        popupClickOn (editorPanel, { (int) ((float) (editorBox.x + 3) * s), (int) ((float) (editorBox.y + 3) * s) });
        ASSERT_TRUE (pumpUntil ([&] { return zoom.isVisible() && zoom.getShownSection() == section; }));

        EXPECT_EQ (zoom.getBounds(), main->getLocalBounds());
        EXPECT_EQ (main->getChildren().getLast(), &zoom) << "in front of the keyboard drawer and the top bar";

        const auto boxArea = zoom.getBoxArea();
        EXPECT_TRUE (main->getLocalBounds().toFloat().contains (boxArea)) << boxArea.toString();

        const auto& box = zoom.getSection (section);
        const auto fits = (float) box.w * 1.5f <= (float) main->getWidth() && 100.0f + (float) box.h * 1.5f <= (float) main->getHeight();

        // From 975 pixels wide every box fits as designed.
        if (width >= 975)
        {
            EXPECT_TRUE (fits);
            EXPECT_FLOAT_EQ (zoom.getScale(), 1.5f);
            EXPECT_EQ (zoom.getBoxOrigin(), juce::Point<int> ((int) (((float) width - (float) box.w * 1.5f) / 2.0f), 100));
        }
        else
        {
            EXPECT_LT (zoom.getScale(), 1.5f);
        }

        // The view's controls share their box as the editor's do; nothing else covers them.
        auto controls = LayoutChecks::shownChildren (zoom);
        EXPECT_FALSE (controls.isEmpty());
        expectPageFine (zoom, "zoomed section", controls);
        render ("zoom-section-" + juce::String (section));

        // A click beside the box closes the view.
        clickOn (zoom, { 2, main->getHeight() - 3 });
        ASSERT_TRUE (pumpUntil ([&] { return ! zoom.isVisible(); }));
    }
}

TEST_P (PageLayoutTest, SequencerOverviewAndOneTrackView)
{
    clickOn (main->getEditorPanel().getSequencerButton());
    ASSERT_EQ (main->getCurrentView(), 98);
    auto& page = *main->getSequencerPage();

    EXPECT_EQ (findShownOutside().joinIntoString ("\n"), juce::String()) << "sequencer page";
    expectPageFine (page, "sequencer overview");
    expectNoFaults (LayoutChecks::findControlFaults (*main, editorControlsInDesign(),
                                                     LayoutChecks::shownChildren (main->getEditorPanel())),
                    "the sound editor's thumbnail");

    // The thumbnail lies right of the tracks and below the page's controls.
    const auto thumbnail = main->getEditorPanel().getBounds();
    EXPECT_TRUE (main->getLocalBounds().contains (thumbnail)) << thumbnail.toString();

    for (auto* child : LayoutChecks::shownChildren (page))
        EXPECT_FALSE (LayoutChecks::boundsInWindow (*main, *child).intersects (thumbnail))
            << LayoutChecks::describe (*child);

    render ("sequencer");

    clickOn (page.getEditButton (2));
    ASSERT_TRUE (pumpUntil ([&] { return page.isShowingOneTrack(); }));
    EXPECT_EQ (findShownOutside().joinIntoString ("\n"), juce::String()) << "one-track view";
    expectPageFine (page, "one-track view");
    render ("sequencer-one-track");
}

TEST_P (PageLayoutTest, BankPage)
{
    if (main->getBankPage() == nullptr)
        return;

    clickTopBar (commandBank);
    ASSERT_TRUE (main->isBankPageShown());
    EXPECT_EQ (main->getCurrentView(), 97);

    auto& page = *main->getBankPage();
    EXPECT_EQ (findShownOutside().joinIntoString ("\n"), juce::String()) << "bank page";
    expectPageFine (page, "bank page");
    render ("bank");

    // The list shows its three columns whole, and the scroll bar beside them.
    auto& list = page.programList;
    const auto columns = list.columnWidths[0] + list.columnWidths[1] + list.columnWidths[2];
    EXPECT_LE (columns, list.getWidth() - list.scrollBarWidth);

    // A list of one category, scrolled to its end.
    page.programList.fillList (1, 2);
    page.programList.mouseWheelMove (makeMouseEvent (list, { 10, 10 }), juce::MouseWheelDetails { 0.0f, -1.0f, false, false, false });
    expectPageFine (page, "bank page listing a category");
}

// A right click on a row's slot or name asks for the row menu, on its category for the
// category chooser, at every width.
TEST_P (PageLayoutTest, EachColumnOfTheBankListOpensItsMenu)
{
    if (main->getBankPage() == nullptr)
        return;

    clickTopBar (commandBank);
    ASSERT_TRUE (main->isBankPageShown());
    auto& list = main->getBankPage()->programList;

    juce::StringArray menus;
    MenuRunner::setScript ([&menus] (const juce::PopupMenu& menu)
    {
        const auto items = MenuRunner::listItems (menu);
        menus.add (items.empty() ? juce::String() : items.front().text);
        return 0;
    });

    const auto row = 2;
    const auto y = row * list.rowHeight + list.rowHeight / 2;
    int left = 0;

    for (int column = 0; column < 3; ++column)
    {
        SCOPED_TRACE (column);
        const auto columnWidth = list.columnWidths[column];
        menus.clear();

        popupClickOn (list, { left + columnWidth / 2, y });
        pump();

        ASSERT_EQ (menus.size(), 1) << menus.joinIntoString (" | ");

        if (column < 2)
            EXPECT_TRUE (menus[0].startsWith ("Copy Program: ")) << menus[0];
        else
            EXPECT_EQ (menus[0], ProgramCategoryNames::getName (0)) << "the category chooser";

        left += columnWidth;
    }
}

TEST_P (PageLayoutTest, WriteDialogAndItsRenameBox)
{
    clickTopBar (commandWrite);
    auto* dialog = main->getWriteDialog();
    ASSERT_NE (dialog, nullptr);

    expectPageFine (*dialog, "write dialog");
    render ("write-dialog");

    dialog->openRenameBox();
    auto* box = dialog->getRenameBox();
    ASSERT_NE (box, nullptr);
    pump();

    // The box opens over the program display's name and over nothing else.
    expectPageFine (*box, "rename box");
    auto others = LayoutChecks::shownChildren (*dialog);
    others.removeFirstMatchingValue (&dialog->programDisplay);
    expectNoFaults (LayoutChecks::findControlFaults (*main, others, { box }), "write dialog under its rename box");

    for (auto* child : others)
        if (child != box)
        {
            EXPECT_FALSE (child->getBounds().intersects (box->getBounds())) << LayoutChecks::describe (*child);
        }

    render ("write-dialog-rename");
}

TEST_P (PageLayoutTest, TransferOverlayFollowsTheWindow)
{
    if (main->getBankPage() == nullptr)
        return;

    synth->setSilent (true);
    clickTopBar (commandBank);
    main->startTransfer (0, 1);
    auto* overlay = main->getTransferOverlay();
    ASSERT_NE (overlay, nullptr);
    overlay->setProgress (127, "C:128");

    const juce::Array<juce::Component*> fillOverTrack { overlay->fill.get() };
    expectPageFine (*overlay, "transfer overlay", fillOverTrack);
    EXPECT_EQ (overlay->getBounds(), main->getLocalBounds());
    render ("transfer");

    // Resized while the transfer runs, the overlay covers the new window, centred in it.
    for (const int otherWidth : { 452, 975, 1148, 1377 })
    {
        SCOPED_TRACE (otherWidth);
        window->setSize (otherWidth, heightFor (otherWidth));
        editor->setSize (otherWidth, heightFor (otherWidth));
        pump();

        ASSERT_EQ (main->getTransferOverlay(), overlay);
        EXPECT_EQ (overlay->getBounds(), main->getLocalBounds());
        EXPECT_EQ (overlay->track->getBounds().getCentreX(), (otherWidth - 400) / 2 + 192);
        expectPageFine (*overlay, "transfer overlay", fillOverTrack);
    }

    clickOn (*overlay->cancelButton, { 30, 16 });
    EXPECT_TRUE (pumpUntil ([&] { return main->getTransferOverlay() == nullptr; }));
}

TEST_P (PageLayoutTest, AboutBox)
{
    chooseInMenus (aboutItem);
    clickTopBar (commandFile);
    auto* box = main->getAboutBox();
    ASSERT_NE (box, nullptr);

    EXPECT_TRUE (main->getLocalBounds().contains (box->getPanelArea()));
    EXPECT_TRUE (main->getLocalBounds().contains (box->getLogoArea()));
    expectPageFine (*box, "about box");
    render ("about");

    clickOn (*box);
    ASSERT_TRUE (pumpUntil ([&] { return ! main->isAboutBoxOpen(); }));
}
