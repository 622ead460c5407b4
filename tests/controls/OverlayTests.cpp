/*
 * Tests three controls: the progress overlay's layout, clamping and cancel button; the rename
 * container's ownership of the button and editor a dialog gives it; and the rate slider, which
 * maps a pointer on its slide range onto 0 to 1000 milliseconds and steps by one on each 100 ms
 * timer tick while an arrow is held. Slider sets a slider to zero with a change counter and mouse
 * bound to it.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "controls/ProgBar.h"
#include "controls/RateSlider.h"
#include "controls/RenameCnt.h"

using WidgetTest::Mouse;

//==============================================================================
TEST (ProgBar, LaysOutItsChildrenAroundTheCentre)
{
    ProgBar overlay (1148, 700);

    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, 1148, 700));
    EXPECT_EQ (overlay.barX, 374);
    EXPECT_EQ (overlay.barY, 330);
    EXPECT_EQ (overlay.track->getBounds(), juce::Rectangle<int> (374, 330, 384, 24));
    EXPECT_EQ (overlay.fill->getBounds(), juce::Rectangle<int> (374, 330, 0, 24));
    // The label sits 40 below the bar's top, and the 60-wide cancel button ends at 753, 5 short of
    // the track's right edge at 758.
    EXPECT_EQ (overlay.label->getBounds(), juce::Rectangle<int> (374, 370, 88, 24));
    EXPECT_EQ (overlay.cancelButton->getBounds(), juce::Rectangle<int> (693, 370, 60, 24));
    EXPECT_EQ (overlay.cancelButton->commandId, 999);
    EXPECT_EQ (overlay.cancelButton->style, 140);
    EXPECT_EQ (overlay.label->getText(), "-");
    EXPECT_FALSE (overlay.label->isEditable());
}

TEST (ProgBar, ProgressIsClampedAndFillsThreePixelsPerStep)
{
    ProgBar overlay (1148, 700);

    // 200 is clamped to 127, and the fill grows 3 pixels per step: 127 × 3 = 381.
    overlay.setProgress (200, "B:128");
    EXPECT_EQ (overlay.value, 127);
    EXPECT_EQ (overlay.fill->getWidth(), 381);
    EXPECT_EQ (overlay.label->getText(), "B:128");
    EXPECT_EQ (overlay.text, "B:128");

    overlay.setProgress (-5, "A:1");
    EXPECT_EQ (overlay.value, 0);
    EXPECT_EQ (overlay.fill->getWidth(), 0);
}

TEST (ProgBar, TheCancelListenerMayDeleteTheOverlay)
{
    struct Owner final : public qonsbutChangeListener
    {
        void qonsbutStateChanged (QonsBut* button) override
        {
            if (overlay != nullptr && button == overlay->cancelButton.get())
            {
                ++cancels;
                // Deletes the overlay inside its own button's callback; the test expects the press
                // and release to complete with one cancel and the overlay gone.
                overlay.reset();
            }
        }

        std::unique_ptr<ProgBar> overlay;
        int cancels = 0;
    } owner;

    owner.overlay = std::make_unique<ProgBar> (600, 400);
    owner.overlay->cancelButton->addChangeListener (&owner);
    const auto cancelCentre = owner.overlay->cancelButton->getBounds().getCentre();

    WidgetTest::DesktopWindow window (*owner.overlay, 600, 400);
    window.press (cancelCentre);
    window.release (cancelCentre);

    EXPECT_EQ (owner.cancels, 1);
    EXPECT_EQ (owner.overlay, nullptr);
}

TEST (RenameCnt, OwnsWhatTheDialogPutsIntoIt)
{
    auto box = std::make_unique<RenameCnt>();
    box->okButton = std::make_unique<QonsBut> ("OK", 1111, 140);
    box->okButton->configure (130, 26, 50, 18, true);
    box->addAndMakeVisible (*box->okButton);
    box->nameEditor = std::make_unique<juce::TextEditor>();
    box->addAndMakeVisible (*box->nameEditor);
    box->setSize (180, 50);

    const auto snapshot = box->createComponentSnapshot ({ 0, 0, 20, 20 });
    // The container paints its own background, seen at the top-left pixel.
    EXPECT_EQ (snapshot.getPixelAt (2, 2), juce::Colour (0xff221414));

    // Destroying the box destroys the button and editor held in its members.
    box.reset();
    SUCCEED();
}

//==============================================================================
namespace
{
    struct Slider
    {
        Slider() { slider.setValue (0); }

        RateSlider slider;
        WidgetTest::ChangeCounter changes { slider };
        Mouse mouse { slider };
    };
}

TEST (RateSlider, StartsAtZeroAndSetValueSendsNothing)
{
    Slider s;

    EXPECT_FLOAT_EQ (s.slider.value, 0.0f);
    EXPECT_EQ (s.slider.getWidth(), 200);
    EXPECT_EQ (s.slider.getHeight(), 18);

    s.slider.setValue (1500);
    EXPECT_FLOAT_EQ (s.slider.value, 1000.0f);
    s.slider.setValue (-3);
    EXPECT_FLOAT_EQ (s.slider.value, 0.0f);
    EXPECT_EQ (s.changes.deliver(), 0);
}

struct SliderDragCase { int x; float value; };

class RateSliderDrag : public ::testing::TestWithParam<SliderDragCase> {};

TEST_P (RateSliderDrag, MapsThePointerOntoMilliseconds)
{
    const auto c = GetParam();
    Slider s;

    s.mouse.press (100, 9);
    s.mouse.drag (c.x, 9);

    EXPECT_FLOAT_EQ (s.slider.value, c.value) << "x " << c.x;
    EXPECT_EQ (s.changes.deliver(), 1);
}

// The slide range runs from x 18 to 182, 164 pixels for 1000 ms: x 19 gives about 6.1, shown as 6,
// and x 100 gives 82 × 1000 / 164 = 500; positions outside are clamped. The pointer's position
// counts, not its distance from the press at 100.
INSTANTIATE_TEST_SUITE_P (Positions, RateSliderDrag, ::testing::Values (
    SliderDragCase { 18, 0.0f }, SliderDragCase { 19, 6.0f }, SliderDragCase { 100, 500.0f },
    SliderDragCase { 182, 1000.0f }, SliderDragCase { 250, 1000.0f }, SliderDragCase { -40, 0.0f }));

TEST (RateSlider, APressInTheSlideRangeAloneChangesNothing)
{
    Slider s;
    s.slider.setValue (300);

    // x 100 maps to 500, yet a press with no drag leaves 300 and sends nothing.
    s.mouse.press (100, 9);
    s.mouse.release (100, 9);
    EXPECT_FLOAT_EQ (s.slider.value, 300.0f);
    EXPECT_EQ (s.changes.deliver(), 0);
}

TEST (RateSlider, HeldArrowStepsEveryTickAndKeepsSendingAtTheLimit)
{
    Slider s;
    s.slider.setValue (998);

    // x 190 is right of the slide range, on the right arrow.
    s.mouse.press (190, 9);
    EXPECT_TRUE (s.slider.rightPressed);
    EXPECT_TRUE (s.slider.isTimerRunning());
    EXPECT_EQ (s.slider.getTimerInterval(), 100);
    EXPECT_FLOAT_EQ (s.slider.value, 998.0f);   // the first step comes with the first tick

    s.slider.timerCallback();
    EXPECT_FLOAT_EQ (s.slider.value, 999.0f);
    EXPECT_EQ (s.changes.deliver(), 1);

    s.slider.timerCallback();
    EXPECT_FLOAT_EQ (s.slider.value, 1000.0f);
    EXPECT_EQ (s.changes.deliver(), 2);

    // At 1000 the tick changes nothing but still sends, so the count reaches 3.
    s.slider.timerCallback();
    EXPECT_FLOAT_EQ (s.slider.value, 1000.0f);
    EXPECT_EQ (s.changes.deliver(), 3);

    s.mouse.release (190, 9);
    EXPECT_FALSE (s.slider.isTimerRunning());
    EXPECT_FALSE (s.slider.rightPressed);
}

TEST (RateSlider, LeftArrowStepsDownAndStopsAtZero)
{
    Slider s;
    s.slider.setValue (1);

    s.mouse.press (5, 9);
    EXPECT_TRUE (s.slider.leftPressed);
    // 350 ms of messages let about three 100 ms ticks run; the first takes 1 to 0 and later ones
    // stay at zero.
    WidgetTest::pumpMessages (350);
    s.mouse.release (5, 9);

    EXPECT_FLOAT_EQ (s.slider.value, 0.0f);
    EXPECT_GE (s.changes.deliver(), 1);
}

TEST (RateSlider, ADragThatStartsOnAnArrowDoesNotSlide)
{
    Slider s;
    s.slider.setValue (500);

    // x 183 is just past the slide range, so the press counts as on the arrow and the drag to 60
    // moves nothing.
    s.mouse.press (183, 9);
    s.mouse.drag (60, 9);
    s.mouse.release (60, 9);

    EXPECT_FLOAT_EQ (s.slider.value, 500.0f);
    EXPECT_FALSE (s.slider.dragging);
}
