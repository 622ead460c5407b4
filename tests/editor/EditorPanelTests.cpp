/*
 * Exercises the sound editor panel built on the fixture's processor. It covers controls configured
 * from ControlTable, their bounds under setScale, the zoom requests raised by popup clicks, and
 * how updateControl shows values and mirrors them into the envelope graphs. It also covers
 * deferred repainting, the NRPNs an envelope edit sends, and the painted background. Zoom requests
 * arrive as change messages counted by zoomRequests and are read back through getZoomCode, whose
 * value is 100 plus the section index. Each test gets a fresh panel in SetUp, which is destroyed
 * in TearDown before the fixture's own teardown.
 */
#include "EditorTestHelpers.h"

#include "controls/ControlTable.h"
#include "controls/EditorControls.h"
#include "controls/EditorPanel.h"
#include "controls/Envel.h"
#include "controls/LCD_Comp.h"
#include "controls/QonsBut.h"
#include "model/ParDes.h"

using namespace EditorTest;

namespace
{
    // Multiplies x, y, width and height by s and truncates each one separately, as the panel is
    // expected to do. At 0.5, { 340, 333, 226, 82 } becomes { 170, 166, 113, 41 }.
    juce::Rectangle<int> scaled (juce::Rectangle<int> r, float s)
    {
        return { (int) ((float) r.getX() * s), (int) ((float) r.getY() * s),
                 (int) ((float) r.getWidth() * s), (int) ((float) r.getHeight() * s) };
    }

    /** Counts change messages of a broadcaster. */
    struct ChangeCounter final : public juce::ChangeListener
    {
        // Counts every broadcast; tests reset count by hand before each action they measure.
        void changeListenerCallback (juce::ChangeBroadcaster*) override   { ++count; }
        int count = 0;
    };

    class EditorPanelTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            // The panel is built from the fixture's processor, so it can only be created after
            // Fixture::SetUp.
            panel = std::make_unique<EditorPanel> (*processor);
            panel->addChangeListener (&zoomRequests);
        }

        void TearDown() override
        {
            // Destroyed before Fixture::TearDown, the reverse of the order in which SetUp built
            // things.
            panel.reset();
            Fixture::TearDown();
        }

        /** A popup click at a point of the panel; returns the zoom code sent, or -1. */
        int popupClickAt (juce::Point<int> position)
        {
            zoomRequests.count = 0;
            // popupClick() supplies the modifiers of a popup click. The count is read only after
            // pump (20), so a change message delivered through the message loop is seen.
            panel->mouseDown (makeMouseEvent (*panel, position, popupClick()));
            pump (20);
            return zoomRequests.count > 0 ? panel->getZoomCode() : -1;
        }

        std::unique_ptr<EditorPanel> panel;
        ChangeCounter zoomRequests;
    };
}

TEST_F (EditorPanelTest, ControlsAreConfiguredFromTheTable)
{
    // The panel may hold more controls than the table has rows; the extra ones are checked after
    // this loop.
    ASSERT_EQ (panel->getNumControls(), ControlTable::numControls);

    for (auto& row : ControlTable::getRows())
    {
        auto* control = panel->getControl (row.index);
        SCOPED_TRACE (row.index);
        EXPECT_EQ (control->controlIndex, row.index);
        EXPECT_EQ (control->name, juce::String (row.name));
        EXPECT_EQ (control->minimum, row.minimum);
        EXPECT_EQ (control->maximum, row.maximum);
        EXPECT_EQ (control->displayCode, row.displayCode);
        EXPECT_EQ (control->style, row.style);
        EXPECT_EQ (control->section, row.section);
        // Design bounds begin 16 units above the row's y, which is why control 13 sits at y 117 at
        // scale 1.
        EXPECT_EQ (control->designBounds, juce::Rectangle<float> ((float) row.x, (float) (row.y - 16), (float) row.w, (float) row.h));
        EXPECT_TRUE (control->fillBackground);
        EXPECT_EQ (control->backgroundColour, juce::Colour (0xff363a3f));
        EXPECT_TRUE (control->isVisible());
    }

    // Controls past the table rows belong to no section and get empty bounds.
    for (int i = ControlTable::numRows; i < ControlTable::numControls; ++i)
    {
        EXPECT_EQ (panel->getControl (i)->section, -1);
        EXPECT_TRUE (panel->getControl (i)->getBounds().isEmpty());
    }

    EXPECT_EQ (panel->getControl (13)->getY(), 117);
    EXPECT_EQ (panel->getSequencerButton().commandId, 98);
    EXPECT_EQ (panel->getSequencerButton().getBounds(), juce::Rectangle<int> (910, 20, 96, 24));
    EXPECT_EQ (panel->getProgramDisplay().getBounds(), juce::Rectangle<int> (674, 90, 180, 43));
    EXPECT_EQ (panel->getBounds().getWidth(), 1148);
    EXPECT_EQ (panel->getBounds().getHeight(), 700);
}

TEST_F (EditorPanelTest, ScalingMultipliesEveryBoundAndTruncates)
{
    const juce::Rectangle<int> envelopeAreas[] { { 340, 170, 226, 82 }, { 340, 333, 226, 82 }, { 340, 496, 226, 82 } };

    for (float s : { 0.5f, 1.0f, 1.5f, 975.0f / 1148.0f, 452.0f / 1148.0f })
    {
        SCOPED_TRACE (s);
        panel->setBounds (0, 23, (int) (1148 * s), (int) (657 * s));
        panel->setScale (s);
        EXPECT_FLOAT_EQ (panel->getScale(), s);

        for (auto& row : ControlTable::getRows())
        {
            auto* control = panel->getControl (row.index);
            const juce::Rectangle<int> design (row.x, row.y - 16, row.w, row.h);

            // Only controls below numScaledControls follow the scale; the rest keep their design
            // bounds and a scale of 1 at every s.
            if (row.index < ControlTable::numScaledControls)
            {
                EXPECT_EQ (control->getBounds(), scaled (design, s)) << "control " << row.index;
                EXPECT_FLOAT_EQ (control->scale, s);
            }
            else
            {
                EXPECT_EQ (control->getBounds(), design) << "control " << row.index;
                EXPECT_FLOAT_EQ (control->scale, 1.0f);
            }
        }

        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (panel->getEnvelope (i)->getBounds(), scaled (envelopeAreas[i], s));
            EXPECT_FLOAT_EQ (panel->getEnvelope (i)->scale, s);
        }

        EXPECT_EQ (panel->getSequencerButton().getBounds(), scaled ({ 910, 20, 96, 24 }, s));

        // From the small default size up the caption keeps its design height; below it,
        // it grows towards the legible height as far as the button allows.
        const auto captionHeight = panel->getSequencerButton().fontHeight;

        // At s 0.5 the design height would be 6, so the caption must lie above 6 and at most 9. At
        // 975 / 1148 and above it must equal 12 * s exactly.
        if (s >= 975.0f / 1148.0f)
        {
            EXPECT_FLOAT_EQ (captionHeight, 12.0f * s);
        }
        else
        {
            EXPECT_GT (captionHeight, 12.0f * s);
            EXPECT_LE (captionHeight, 9.0f);
        }

        EXPECT_EQ (panel->getProgramDisplay().getBounds(), scaled ({ 674, 90, 180, 43 }, s));
        EXPECT_FLOAT_EQ (panel->getProgramDisplay().scale, s);
    }
}

TEST_F (EditorPanelTest, PopupClickInsideASectionAsksForItsZoom)
{
    for (float s : { 0.5f, 1.0f, 1.5f })
    {
        panel->setScale (s);

        for (int i = 0; i < ControlTable::numSections; ++i)
        {
            auto& box = ControlTable::getSections()[(size_t) i];
            // The point is 3 units in from the box's left edge plus one pixel, and 3 units above
            // its bottom, scaled and truncated, so it falls inside the box at every scale tried.
            const auto inside = juce::Point<int> ((int) ((box.x + 3) * s) + 1, (int) ((box.y + box.h - 3) * s));
            EXPECT_EQ (popupClickAt (inside), 100 + i) << "section " << i << " at scale " << s;
        }
    }
}

TEST_F (EditorPanelTest, ClicksOnEdgesOutsideBoxesOrWithoutPopupSendNothing)
{
    panel->setScale (1.0f);

    // Section 0's outline at column 13 and row 165 does not count as inside; the first inner
    // point, (14, 166), already yields 100.
    EXPECT_EQ (popupClickAt ({ 13, 200 }), -1);      // left edge of section 0
    EXPECT_EQ (popupClickAt ({ 14, 165 }), -1);      // top edge of section 0
    EXPECT_EQ (popupClickAt ({ 5, 5 }), -1);         // outside every box
    EXPECT_EQ (popupClickAt ({ 14, 166 }), 100);

    zoomRequests.count = 0;
    // A plain left click asks for no zoom, while a left click with ctrl held counts as a popup
    // click and asks for section 0.
    panel->mouseDown (makeMouseEvent (*panel, { 100, 200 }));
    pump (20);
    EXPECT_EQ (zoomRequests.count, 0);

    zoomRequests.count = 0;
    panel->mouseDown (makeMouseEvent (*panel, { 100, 200 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                                                 | juce::ModifierKeys::ctrlModifier)));
    pump (20);
    EXPECT_EQ (zoomRequests.count, 1);
    EXPECT_EQ (panel->getZoomCode(), 100);
}

TEST_F (EditorPanelTest, PopupClickOnAControlOrAGraphAsksForItsSection)
{
    // Control 71 belongs to section 3, so its popup click yields 103.
    panel->getControl (71)->mouseDown (makeMouseEvent (*panel->getControl (71), { 5, 5 }, popupClick()));
    pump (20);
    EXPECT_EQ (panel->getZoomCode(), 103);

    zoomRequests.count = 0;
    // Neither of these control events raises a zoom request.
    panel->qonsContEvent (100, 101, -1);
    panel->qonsContEvent (7, 20, 0);
    pump (20);
    EXPECT_EQ (zoomRequests.count, 0);

    // Envelope 1's popup click yields 101, the code of section 1, where the controls it mirrors
    // sit.
    panel->getEnvelope (1)->mouseDown (makeMouseEvent (*panel->getEnvelope (1), { 20, 20 }, popupClick()));
    pump (20);
    EXPECT_EQ (panel->getZoomCode(), 101);
}

TEST_F (EditorPanelTest, UpdateControlShowsTextAndMirrorsTheEnvelope)
{
    auto* attack = panel->getControl (36);
    // Setting -1 first makes 90 a change from whatever the control held.
    attack->value = -1;
    panel->updateControl (*attack, 90);
    EXPECT_EQ (attack->value, 90);
    // Control 36 formats its text with display code 222, and its value becomes envelope 1's
    // attack.
    EXPECT_EQ (attack->valueText, ParDes::getValueText (222, 90));
    EXPECT_FLOAT_EQ (panel->getEnvelope (1)->attack, 90.0f);

    // Above the range: the control stops at its maximum, text and graph take the value.
    panel->updateControl (*panel->getControl (68), 200);
    // Control 68 feeds envelope 2's release: 200 is held at 127 in the control but is formatted
    // and drawn as 200.
    EXPECT_EQ (panel->getControl (68)->value, 127);
    EXPECT_EQ (panel->getControl (68)->valueText, ParDes::getValueText (222, 200));
    EXPECT_FLOAT_EQ (panel->getEnvelope (2)->release, 200.0f);

    auto* destination = panel->getControl (44);
    destination->value = -1;
    panel->updateControl (*destination, 5);
    EXPECT_EQ (destination->valueText, ParDes::getValueText (40, 5));
}

TEST_F (EditorPanelTest, LiveRepaintOffOnlyMarksAndTurningItOnFlushes)
{
    // With live repaint off, an update only marks the control, and the envelope it feeds, as
    // pending.
    panel->setLiveRepaint (false);
    auto* control = panel->getControl (20);
    control->value = -1;
    panel->updateControl (*control, 77);
    panel->updateControl (*panel->getControl (29), 12);

    EXPECT_TRUE (control->repaintPending);
    EXPECT_TRUE (panel->getEnvelope (0)->repaintPending);

    panel->setLiveRepaint (true);
    EXPECT_FALSE (control->repaintPending);
    EXPECT_FALSE (panel->getEnvelope (0)->repaintPending);
    EXPECT_TRUE (control->liveRepaint);

    // Switching it off paints what is pending at once as well.
    panel->setLiveRepaint (false);
    panel->updateControl (*control, 78);
    panel->updateControl (*panel->getControl (37), 9);
    EXPECT_EQ (control->value, 78);
    EXPECT_TRUE (control->repaintPending);
    EXPECT_TRUE (panel->getEnvelope (1)->repaintPending);

    // Calling setLiveRepaint (false) while it is already off still flushes what is pending.
    panel->setLiveRepaint (false);
    EXPECT_FALSE (control->repaintPending);
    EXPECT_FALSE (panel->getEnvelope (1)->repaintPending);
    EXPECT_FALSE (control->liveRepaint);
}

TEST_F (EditorPanelTest, EnvelopeDragSendsOnlyChangedValuesClampedToTheControl)
{
    // Controls 28 to 31 feed envelope 0; all start at 40 so that only envelope values differing
    // from 40 count as changes.
    for (int i : { 28, 29, 30, 31 })
    {
        panel->getControl (i)->value = -1;
        panel->updateControl (*panel->getControl (i), 40);
    }

    synth->clearLog();

    auto& envelope = *panel->getEnvelope (0);
    // Attack and release equal their controls' 40 and are not sent. Decay 55.7 arrives as 55, and
    // sustain 300 is clamped to 127.
    envelope.attack = 40.0f;
    envelope.decay = 55.7f;
    envelope.sustain = 300.0f;
    envelope.release = 40.0f;
    envelope.eventCode = 1;
    panel->envelopeChanged (envelope);
    settle();

    // Decay (NRPN 24) first, then sustain (NRPN 25) at the control's maximum.
    const std::vector<SimulatedSynth::AppliedNrpn> expected { { 24, 55 }, { 25, 127 } };
    // Each changed value is also written to the edit buffer at its control's index: decay to 29
    // and sustain to 30.
    EXPECT_EQ (synth->getAppliedNrpns(), expected);
    EXPECT_EQ (editBufferByte (29), 55);
    EXPECT_EQ (editBufferByte (30), 127);
}

TEST_F (EditorPanelTest, PaintsBackgroundRingsBoxesAndTitlesAtTheScale)
{
    // Counts pixels in the area that are exactly opaque white, the colour the titles are drawn in.
    auto countWhite = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int white = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getARGB() == 0xffffffffu)
                    ++white;

        return white;
    };

    for (float s : { 1.0f, 0.5f })
    {
        SCOPED_TRACE (s);
        panel->setBounds (0, 0, (int) (1148 * s), (int) (700 * s));
        panel->setScale (s);
        const auto image = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
        // Samples the snapshot at a design point scaled by s and truncated, so the same design
        // coordinates serve both scales.
        auto at = [&] (int x, int y) { return image.getPixelAt ((int) ((float) x * s), (int) ((float) y * s)).getARGB(); };

        // Between the fourth and fifth ring around (740, 500), and on the fifth ring.
        EXPECT_EQ (at (650, 160), 0xffd27b08u);
        EXPECT_EQ (at (5, 5), 0xffd69000u);

        // Inside the MODULATORS box beside its controls, and on its right outline.
        EXPECT_EQ (at (782, 300), 0xff363a3fu);
        // The fill beside the controls equals the controls' background colour 0xff363a3f; the
        // outline is checked only through its red channel.
        EXPECT_EQ (juce::Colour (at (787, 300)).getRed(), 0xe4);

        // Titles in white: MODULATORS is drawn, section 6 has none.
        EXPECT_GT (countWhite (image, scaled ({ 595, 168, 100, 14 }, s)), 10);
        // Section 6's title is empty, so its title area holds no white pixel.
        EXPECT_EQ (countWhite (image, scaled ({ 893, 5, 100, 14 }, s)), 0);
    }
}
