/*
 * Tests the zoom view on its own, next to an EditorPanel inside a plain owner component of
 * 1148x700. It covers the view's hidden start, its layout for each section and window size, and
 * how it copies values from the editor. It also covers deferred painting while hidden, close
 * requests from outside clicks, popup clicks, envelope edits reaching the simulated synthesizer,
 * and its painted pixels. The fixture registers a ChangeCounter on the zoom view, and the tests
 * read its count as the number of close requests. Both panels are released before the base
 * TearDown destroys the processor they were built with.
 */
#include "EditorTestHelpers.h"

#include "controls/ControlTable.h"
#include "controls/EditorPanel.h"
#include "controls/Envel.h"
#include "controls/FlashPanel.h"
#include "model/ParDes.h"

using namespace EditorTest;

namespace
{
    // Counts every change message from any broadcaster it listens to. Tests reset count to 0
    // before each case they measure.
    struct ChangeCounter final : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override   { ++count; }
        int count = 0;
    };

    class FlashPanelTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            // The first test expects the zoom view to be 1148x700 without setting a size on it
            // itself.
            owner.setSize (1148, 700);
            editor = std::make_unique<EditorPanel> (*processor);
            zoom = std::make_unique<FlashPanel> (*processor);
            owner.addAndMakeVisible (*editor);
            // addChildComponent adds the view hidden, while the editor is made visible.
            owner.addChildComponent (*zoom);
            zoom->addChangeListener (&closeRequests);
        }

        void TearDown() override
        {
            // Both panels hold a reference to the processor, so they go before Fixture::TearDown
            // resets it.
            zoom.reset();
            editor.reset();
            Fixture::TearDown();
        }

        juce::Component owner;
        std::unique_ptr<EditorPanel> editor;
        std::unique_ptr<FlashPanel> zoom;
        ChangeCounter closeRequests;
    };
}

TEST_F (FlashPanelTest, StartsHiddenWithItsOwnEnlargedTable)
{
    EXPECT_FALSE (zoom->isVisible());
    EXPECT_FALSE (zoom->isOpaque());
    EXPECT_EQ (zoom->getWidth(), 1148);
    EXPECT_EQ (zoom->getHeight(), 700);
    EXPECT_EQ (zoom->getShownSection(), 0);
    EXPECT_EQ (zoom->getBoxOrigin(), juce::Point<int> (10, 10));

    // Every zoomed section box is 5 larger in width and height than the matching editor box.
    for (int i = 0; i < ControlTable::numSections; ++i)
    {
        auto& editorBox = ControlTable::getSections()[(size_t) i];
        EXPECT_EQ (zoom->getSection (i).w, editorBox.w + 5);
        EXPECT_EQ (zoom->getSection (i).h, editorBox.h + 5);
    }

    EXPECT_STREQ (zoom->getSection (6).title, "SEQUENCER");

    // Before any section is shown, all controls are hidden, do not repaint live, and carry scale
    // 1.5.
    for (int i = 0; i < ControlTable::numControls; ++i)
    {
        EXPECT_FALSE (zoom->getControl (i)->isVisible()) << i;
        EXPECT_FALSE (zoom->getControl (i)->liveRepaint) << i;
        EXPECT_FLOAT_EQ (zoom->getControl (i)->scale, 1.5f);
    }

    // Control 13 ("Glide Mode") at (536, 117) in section 7 at (13, 2).
    EXPECT_EQ (zoom->getRebasedPosition (13), juce::Point<int> (536 - 13 + 4, 117 - 2 + 2));
    EXPECT_EQ (zoom->getControl (13)->getBounds(), juce::Rectangle<int> (790, 175, 147, 48));
}

TEST_F (FlashPanelTest, ShowsEachSectionCentredWithItsControlsAndGraph)
{
    // Enlarged 1.5 times with the box's top 100 pixels down where that fits the view;
    // in the narrowest window smaller, inside the view.
    struct Case { int width, height; bool asDesigned; };
    // The first three sizes leave room for the design layout; only 452x276 forces a smaller scale.
    const Case cases[] { { 1148, 700, true }, { 975, 595, true }, { 1377, 840, true }, { 452, 276, false } };

    for (auto& c : cases)
    {
        zoom->setSize (c.width, c.height);

        for (int s = 0; s < ControlTable::numSections; ++s)
        {
            SCOPED_TRACE ("section " + std::to_string (s) + ", width " + std::to_string (c.width));
            zoom->showSection (s, c.width, *editor);

            const auto t = zoom->getScale();
            const auto& box = zoom->getSection (s);
            // The box is centred horizontally and truncated to int. For section 3 (205 wide) at
            // 1148 this gives (1148 - 307.5) / 2 = 420.25, so 420.
            const int boxX = (int) ((c.width - box.w * t) / 2.0f);
            // The top offset of 100 shrinks in proportion to the scale. At t = 1.5 it is exactly
            // 100, which the design branch checks directly.
            const int boxY = (int) (100.0f * t / 1.5f);

            if (c.asDesigned)
            {
                EXPECT_FLOAT_EQ (t, 1.5f);
                EXPECT_EQ (zoom->getBoxOrigin(), juce::Point<int> (boxX, 100));
            }
            else
            {
                EXPECT_LT (t, 1.5f);
                EXPECT_EQ (zoom->getBoxOrigin(), juce::Point<int> (boxX, boxY));
            }

            // Whatever the scale, the whole enlarged box must fit inside the view.
            EXPECT_TRUE (zoom->getLocalBounds().toFloat().contains (zoom->getBoxArea())) << zoom->getBoxArea().toString();
            EXPECT_TRUE (zoom->isVisible());

            juce::Array<int> expected;

            // Expected controls are exactly those that ControlTable assigns to section s, in index
            // order.
            for (int i = 0; i < ControlTable::numControls; ++i)
                if (ControlTable::getSectionOf (i) == s)
                    expected.add (i);

            EXPECT_EQ (zoom->getShownControls(), expected);

            for (int i = 0; i < ControlTable::numControls; ++i)
            {
                auto* control = zoom->getControl (i);
                EXPECT_EQ (control->isVisible(), expected.contains (i)) << "control " << i;

                if (! expected.contains (i))
                    continue;

                auto& row = *ControlTable::findRow (i);
                auto& editorBox = ControlTable::getSections()[(size_t) s];
                // A control's offset inside the box is its row position minus the section box's
                // corner, plus 4 across and 2 down; top also takes off 16. Bounds are origin +
                // offset × t, with each term truncated separately.
                const int left = row.x - editorBox.x + 4;
                const int top = row.y - 16 - editorBox.y + 2;
                EXPECT_EQ (control->getBounds(), juce::Rectangle<int> (boxX + (int) (left * t), boxY + (int) (top * t),
                                                                       (int) (row.w * t), (int) (row.h * t))) << i;
                EXPECT_FLOAT_EQ (control->scale, t);

                // Every shown control lies inside the enlarged box.
                EXPECT_TRUE (zoom->getBoxArea().contains (control->getBounds().toFloat())) << i;
            }

            // Envelope e is visible only when section e is shown. Its bounds are the box offset
            // (330, 4) with size 226x82, each scaled by t.
            for (int e = 0; e < 3; ++e)
            {
                EXPECT_EQ (zoom->getEnvelope (e)->isVisible(), e == s);

                if (e == s)
                {
                    EXPECT_EQ (zoom->getEnvelope (e)->getBounds(),
                               juce::Rectangle<int> (boxX + (int) (330 * t), boxY + (int) (4 * t), (int) (226 * t), (int) (82 * t)));
                    EXPECT_FLOAT_EQ (zoom->getEnvelope (e)->scale, t);
                }
            }
        }
    }

    // Fixed numbers at the design size: section 3's box is 205 × 1.5 = 307.5 wide and 322 × 1.5 =
    // 483 high.
    zoom->setSize (1148, 700);
    zoom->showSection (3, 1148, *editor);
    EXPECT_FLOAT_EQ (zoom->getBoxArea().getWidth(), 307.5f);
    EXPECT_FLOAT_EQ (zoom->getBoxArea().getHeight(), 483.0f);
    EXPECT_EQ (zoom->getShownControls().size(), 12);
    zoom->showSection (4, 1148, *editor);
    EXPECT_EQ (zoom->getShownControls().size(), 10);
    zoom->showSection (6, 1148, *editor);
    EXPECT_EQ (zoom->getShownControls(), juce::Array<int> ({ 15, 95, 96, 97, 98, 99, 100 }));
}

TEST_F (FlashPanelTest, OpeningTakesTheEditorsValues)
{
    for (int i : { 20, 21, 28, 29, 30, 31 })
    {
        // Setting -1 first makes each update a real change, since an update with the stored value
        // does nothing. Controls 20, 21 and 28–31 end at 80, 81 and 88–91.
        editor->getControl (i)->value = -1;
        editor->updateControl (*editor->getControl (i), 60 + i);
    }

    zoom->setLiveRepaint (true);
    // Showing the section copies the editor's values. Control 20 gets 80, and envelope 0 takes its
    // attack from control 28 (88) and its release from control 31 (91).
    zoom->showSection (0, 1148, *editor);

    EXPECT_EQ (zoom->getControl (20)->value, 80);
    EXPECT_EQ (zoom->getControl (20)->valueText, ParDes::getValueText (222, 80));
    EXPECT_FLOAT_EQ (zoom->getEnvelope (0)->attack, 88.0f);
    EXPECT_FLOAT_EQ (zoom->getEnvelope (0)->release, 91.0f);

    // The same value arriving again changes nothing; a new one shows.
    zoom->updateControl (*zoom->getControl (20), 80);
    zoom->updateControl (*zoom->getControl (21), 5);
    EXPECT_EQ (zoom->getControl (21)->value, 5);
}

TEST_F (FlashPanelTest, ValuesWhileHiddenAreTakenAndPaintedOnOpening)
{
    // Section 0 is listed from construction on, and the hidden view does not paint.
    ASSERT_TRUE (zoom->isShowingControl (25));
    auto* control = zoom->getControl (25);
    control->value = -1;
    // While hidden, the value and its text are stored and the control is only marked
    // repaintPending. Control 31 feeds envelope 0's release.
    zoom->updateControl (*control, 200);
    zoom->updateControl (*zoom->getControl (31), 64);

    EXPECT_EQ (control->value, 200);
    EXPECT_EQ (control->valueText, ParDes::getValueText (555, 200));
    EXPECT_TRUE (control->repaintPending);
    EXPECT_FLOAT_EQ (zoom->getEnvelope (0)->release, 64.0f);
    EXPECT_TRUE (zoom->getEnvelope (0)->repaintPending);

    // Turning on live repaint clears the pending marks on both the control and the envelope, and
    // switches the control to live repaint.
    zoom->setLiveRepaint (true);
    EXPECT_FALSE (control->repaintPending);
    EXPECT_FALSE (zoom->getEnvelope (0)->repaintPending);
    EXPECT_TRUE (control->liveRepaint);
}

TEST_F (FlashPanelTest, ClickOutsideTheBoxAsksToCloseAndInsideDoesNot)
{
    // The view covers the owner's full 1148x700, so every case position lies inside it.
    zoom->setBounds (owner.getLocalBounds());
    zoom->showSection (1, 1148, *editor);

    const auto area = zoom->getBoxArea();
    const int left = zoom->getBoxOrigin().x;
    const int right = (int) area.getRight();
    const int bottom = (int) area.getBottom();

    struct Case { juce::Point<int> position; bool closes; };
    // Points on the box's edges count as inside; one pixel beyond any side asks the view to close.
    const Case cases[]
    {
        { { left, 100 }, false },            // the top-left corner, on the edge
        { { right, bottom }, false },        // the bottom-right edge
        { { left - 1, 200 }, true },
        { { left + 10, 99 }, true },
        { { right + 1, 200 }, true },
        { { left + 10, bottom + 1 }, true },
        { { 200, 300 }, false }
    };

    for (auto& c : cases)
    {
        closeRequests.count = 0;
        // Right-button clicks are used. The pump lets the asynchronous change message reach the
        // counter before it is read.
        zoom->mouseDown (makeMouseEvent (*zoom, c.position, popupClick()));
        pump (20);
        EXPECT_EQ (closeRequests.count > 0, c.closes) << c.position.toString();
    }
}

TEST_F (FlashPanelTest, PopupClicksInsideTheViewOpenNothing)
{
    ChangeCounter editorRequests;
    editor->addChangeListener (&editorRequests);
    zoom->showSection (0, 1148, *editor);

    auto* control = zoom->getControl (20);
    // Popup clicks on a control and on the envelope inside the view must raise neither the
    // editor's broadcaster nor a close request.
    control->mouseDown (makeMouseEvent (*control, { 5, 5 }, popupClick()));
    auto* envelope = zoom->getEnvelope (0);
    envelope->mouseDown (makeMouseEvent (*envelope, { 30, 30 }, popupClick()));
    pump (30);

    EXPECT_EQ (editorRequests.count, 0);
    EXPECT_EQ (closeRequests.count, 0);
    EXPECT_TRUE (zoom->isVisible());
}

TEST_F (FlashPanelTest, EnvelopeDragInTheViewSendsLikeTheEditor)
{
    zoom->showSection (2, 1148, *editor);

    // Controls 65–68 are first set to 10 (after -1 so each update is a change), giving the
    // envelope a known starting state.
    for (int i : { 65, 66, 67, 68 })
    {
        zoom->getControl (i)->value = -1;
        zoom->updateControl (*zoom->getControl (i), 10);
    }

    synth->clearLog();
    auto& envelope = *zoom->getEnvelope (2);
    // Out-of-range values: attack below 0 and a fractional release. With eventCode 1 only these
    // two are sent.
    envelope.attack = -4.0f;
    envelope.release = 99.9f;
    envelope.eventCode = 1;
    zoom->envelopeChanged (envelope);
    settle();

    // Attack clamps to 0 (NRPN 61), release truncates to 99 (NRPN 64).
    const std::vector<SimulatedSynth::AppliedNrpn> expected { { 61, 0 }, { 64, 99 } };
    EXPECT_EQ (synth->getAppliedNrpns(), expected);

    synth->clearLog();
    // With eventCode 100, the same envelope sends no NRPN at all.
    envelope.eventCode = 100;
    zoom->envelopeChanged (envelope);
    settle();
    EXPECT_TRUE (synth->getAppliedNrpns().empty());
}

TEST_F (FlashPanelTest, PaintsTheDimmedEditorAndTheEnlargedBoxWithItsTitle)
{
    zoom->showSection (6, 1148, *editor);
    const auto image = zoom->createComponentSnapshot (zoom->getLocalBounds(), true, 1.0f);
    const auto origin = zoom->getBoxOrigin();
    // Section 6's box is 255 wide unscaled, so at 1.5 it is (int) 382.5 = 382 pixels.
    const int boxWidth = (int) (255 * 1.5f);

    // Two points outside the box (the view's corner and 3 pixels past the box's right edge) show
    // the same dimmed colour. Points inside and on the box's top edge show the box's own colours.
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0x77000000u);
    EXPECT_EQ (image.getPixelAt (origin.x + boxWidth + 3, origin.y + 50).getARGB(), 0x77000000u);
    EXPECT_EQ (image.getPixelAt (origin.x + 6, origin.y + 200).getARGB(), 0xff363a3fu);
    EXPECT_EQ (image.getPixelAt (origin.x + boxWidth / 2, origin.y).getARGB(), 0xffe4e4e4u);

    // "SEQUENCER" in white from 12 pixels right of the box's left edge; its first
    // letter stands on the baseline 27 pixels below the box's top.
    auto whiteIn = [&] (int x0, int x1, int y0, int y1)
    {
        // Counts exactly-white pixels in a rectangle given relative to the box origin, from x0 and
        // y0 inclusive to x1 and y1 exclusive.
        int white = 0;

        for (int y = origin.y + y0; y < origin.y + y1; ++y)
            for (int x = origin.x + x0; x < origin.x + x1; ++x)
                if (image.getPixelAt (x, y).getARGB() == 0xffffffffu)
                    ++white;

        return white;
    };

    // The title's ink lies from x = 12 onward, with none to its left. Rows 24–26 hold ink, and
    // nothing from row 28 down in the first letters' columns, which places the baseline at 27.
    EXPECT_GT (whiteIn (12, 160, 4, 28), 100);
    EXPECT_EQ (whiteIn (4, 12, 4, 40), 0);
    EXPECT_GT (whiteIn (12, 26, 24, 27), 0);
    EXPECT_EQ (whiteIn (12, 26, 28, 40), 0);
}
