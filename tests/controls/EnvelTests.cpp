/*
 * Tests the envelope graph: where its five points sit for given attack, decay, sustain and release
 * values and scale, which handle a pointer position hits, how drags change values and send change
 * messages, and which cursor shows. Graph builds an envelope 226 by 82 units times the scale,
 * recomputing its path after each value change, with a change counter and a mouse driver bound to
 * it. Handle 0 is the attack peak, 1 the sustain segment and 2 the release end.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "controls/Envel.h"

using WidgetTest::Mouse;

namespace
{
    struct Graph
    {
        explicit Graph (float scale = 1.0f)
        {
            envelope.scale = scale;
            // The points and path are read only after updatePath, so it runs once the scale and
            // bounds are set, and again after every value change.
            envelope.setBounds (0, 0, (int) (226 * scale), (int) (82 * scale));
            envelope.updatePath();
        }

        void setValues (float a, float d, float s, float r)
        {
            envelope.attack = a;
            envelope.decay = d;
            envelope.sustain = s;
            envelope.release = r;
            envelope.updatePath();
        }

        Envel envelope;
        // Declared after the envelope, the counter and mouse are built once it exists and
        // destroyed before it.
        WidgetTest::ChangeCounter changes { envelope };
        Mouse mouse { envelope };
    };
}

TEST (Envel, StartsWithDefinedValues)
{
    Envel envelope;

    EXPECT_FLOAT_EQ (envelope.attack, 30.0f);
    EXPECT_FLOAT_EQ (envelope.release, 30.0f);
    EXPECT_FLOAT_EQ (envelope.scale, 1.0f);
    EXPECT_EQ (envelope.grabbedHandle, -1);
    EXPECT_EQ (envelope.lastMouseX, 0);
    EXPECT_EQ (envelope.lastMouseY, 0);
    EXPECT_FALSE (envelope.dragging);
    EXPECT_TRUE (envelope.isOpaque());
    EXPECT_TRUE (envelope.backgroundImage.isValid());
    EXPECT_TRUE (envelope.glassImage.isValid());
}

TEST (Envel, PointsOfTheDefaultShape)
{
    Graph graph;
    const float xs[] { 16.0f, 27.34f, 38.68f, 76.47f, 87.81f };
    const float ys[] { 70.0f, 16.0f, 58.66f, 58.66f, 70.0f };

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR (graph.envelope.pointX[i], xs[i], 0.01f) << i;
        EXPECT_NEAR (graph.envelope.pointY[i], ys[i], 0.01f) << i;
    }

    // Full sustain stays six units below the peak.
    graph.setValues (0, 0, 127, 0);
    // 127 steps of 48/127 raise the level 48 units, from 70 to 22.
    EXPECT_NEAR (graph.envelope.pointY[2], 22.0f, 0.001f);
}

TEST (Envel, PathFollowsTheScale)
{
    Graph graph (1.5f);
    const auto bounds = graph.envelope.path.getBounds();

    EXPECT_NEAR (bounds.getX(), 16.0f * 1.5f, 0.01f);
    EXPECT_NEAR (bounds.getBottom(), 70.0f * 1.5f, 0.01f);
    EXPECT_NEAR (bounds.getRight(), 87.81f * 1.5f, 0.02f);
}

struct HitCase { float scale; int x, y, handle; };

class EnvelHit : public ::testing::TestWithParam<HitCase> {};

TEST_P (EnvelHit, AttackPeakHasASevenUnitZone)
{
    // Default shape: the attack peak at (27.34, 16), its zone 7 units to each side.
    const auto c = GetParam();
    Graph graph (c.scale);

    EXPECT_EQ (graph.envelope.hitTestHandle (c.x, c.y), c.handle)
        << "scale " << c.scale << " at " << c.x << ", " << c.y;
}

// At scale 1 the zone covers x 20.34 to 34.34 and y 9 to 23, ends open, so 21 and 34 hit while 20,
// 35, 9 and 23 miss. At 1.5 the peak is at (41.01, 24) and the zone is 10.5: x 30.51 to 51.51, y
// 13.5 to 34.5.
INSTANTIATE_TEST_SUITE_P (Zones, EnvelHit, ::testing::Values (
    HitCase { 1.0f, 27, 16, 0 }, HitCase { 1.0f, 34, 16, 0 }, HitCase { 1.0f, 35, 16, -1 },
    HitCase { 1.0f, 21, 22, 0 }, HitCase { 1.0f, 20, 16, -1 }, HitCase { 1.0f, 27, 10, 0 },
    HitCase { 1.0f, 27, 9, -1 }, HitCase { 1.0f, 27, 23, -1 },
    HitCase { 1.5f, 51, 34, 0 }, HitCase { 1.5f, 52, 20, -1 }, HitCase { 1.5f, 31, 14, 0 },
    HitCase { 1.5f, 30, 20, -1 }, HitCase { 1.5f, 40, 13, -1 }));

TEST (Envel, ZonesAtAnExactSevenUnitDistanceMiss)
{
    Graph graph;
    graph.setValues (40, 30, 30, 30);   // attack peak at x 16 + 40 * 48/127

    const auto peakX = graph.envelope.pointX[1];
    // The peak's y truncates to 16, so ±7 lands exactly on the zone's open ends.
    const auto peakY = (int) graph.envelope.pointY[1];

    // y 16 +- 7 are outside the open interval, y 16 +- 6 inside.
    EXPECT_EQ (graph.envelope.hitTestHandle ((int) peakX, peakY - 7), -1);
    EXPECT_EQ (graph.envelope.hitTestHandle ((int) peakX, peakY + 7), -1);
    EXPECT_EQ (graph.envelope.hitTestHandle ((int) peakX, peakY + 6), 0);
    EXPECT_EQ (graph.envelope.hitTestHandle ((int) peakX, peakY - 6), 0);
}

TEST (Envel, ReleaseEndAndSustainSegment)
{
    Graph graph;
    const auto& e = graph.envelope;

    // Handle 2 hits one pixel above the release end; the sustain segment hits at its middle and 6
    // units past its right end.
    EXPECT_EQ (e.hitTestHandle ((int) e.pointX[4], 69), 2);
    EXPECT_EQ (e.hitTestHandle ((int) ((e.pointX[2] + e.pointX[3]) / 2), (int) e.pointY[2]), 1);
    EXPECT_EQ (e.hitTestHandle ((int) e.pointX[3] + 6, (int) e.pointY[2]), 1);
    EXPECT_EQ (e.hitTestHandle (200, 40), -1);

    // At scale 1.5 the release end's zone is 1.5 times as far out.
    Graph big (1.5f);
    // Release end (87.81, 70): x from 80.81 s to 94.81 s, y from 63 s to 77 s.
    EXPECT_EQ (big.envelope.hitTestHandle (131, 103), 2);
    EXPECT_EQ (big.envelope.hitTestHandle (142, 115), 2);
    EXPECT_EQ (big.envelope.hitTestHandle (143, 105), -1);
    EXPECT_EQ (big.envelope.hitTestHandle (130, 116), -1);
    EXPECT_EQ (graph.envelope.hitTestHandle (94, 76), 2);
    EXPECT_EQ (graph.envelope.hitTestHandle (95, 70), -1);
}

TEST (Envel, WhereZonesOverlapTheAttackPeakWins)
{
    Graph graph;
    graph.setValues (0, 0, 127, 0);

    // Squeeze the shape so that the peak's and the release end's zones overlap.
    graph.envelope.unitSize = 0.01f;
    graph.envelope.graphHeight = 5.0f;
    graph.envelope.updatePath();
    // (17, 18) lies in both overlapping zones, and the attack peak is expected.
    EXPECT_EQ (graph.envelope.hitTestHandle (17, 18), 0);
}

struct DragCase { int dx; float attack; };

class EnvelAttackDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P (EnvelAttackDrag, OneAndAHalfPixelsPerStep)
{
    const auto c = GetParam();
    Graph graph;
    const int x = (int) graph.envelope.pointX[1], y = 16;

    graph.mouse.press (x, y);
    ASSERT_TRUE (graph.envelope.dragging);
    graph.mouse.drag (x + c.dx, y);

    EXPECT_FLOAT_EQ (graph.envelope.attack, c.attack);
    EXPECT_EQ (graph.changes.deliver(), 1);
    EXPECT_EQ (graph.envelope.eventCode, 1);
    EXPECT_EQ (graph.envelope.dragText, juce::String ((int) c.attack));
}

// A drag of dx pixels adds dx / 1.5 rounded to the nearest step: 1 and 2 give +1, 3 gives +2, -3
// gives -2, and 150 would give +100 but stops at 127.
INSTANTIATE_TEST_SUITE_P (Steps, EnvelAttackDrag, ::testing::Values (
    DragCase { 1, 31.0f }, DragCase { 2, 31.0f }, DragCase { 3, 32.0f }, DragCase { -3, 28.0f }, DragCase { 150, 127.0f }));

TEST (Envel, SustainHandleMovesDecayAndSustainInOneEvent)
{
    Graph graph;
    const int x = (int) ((graph.envelope.pointX[2] + graph.envelope.pointX[3]) / 2);
    const int y = (int) graph.envelope.pointY[2];

    graph.mouse.press (x, y);
    ASSERT_EQ (graph.envelope.grabbedHandle, 1);

    // 15 pixels up adds 15 / 1.5 = 10 to sustain, 30 to 40; decay, unchanged, is blank in the drag
    // text.
    graph.mouse.drag (x, y - 15);
    EXPECT_FLOAT_EQ (graph.envelope.sustain, 40.0f);
    EXPECT_FLOAT_EQ (graph.envelope.decay, 30.0f);
    EXPECT_EQ (graph.envelope.dragText, "  , 40");

    // Both offsets count from the press: 15 right gives decay 30 + 10 = 40, 51 up gives sustain 30
    // + 34 = 64.
    graph.mouse.drag (x + 15, y - 51);
    EXPECT_FLOAT_EQ (graph.envelope.decay, 40.0f);
    EXPECT_FLOAT_EQ (graph.envelope.sustain, 64.0f);
    EXPECT_EQ (graph.envelope.dragText, "40 , 64");
    EXPECT_EQ (graph.changes.deliver(), 1);   // two sends, one delivery
}

TEST (Envel, DragStopsAtTheLimitsAndThenSendsNothing)
{
    Graph graph;
    graph.setValues (120, 30, 30, 30);
    const int x = (int) graph.envelope.pointX[1];

    graph.mouse.press (x, 16);
    // 30 pixels would add 20 to 120; the value stops at 127.
    graph.mouse.drag (x + 30, 16);
    EXPECT_FLOAT_EQ (graph.envelope.attack, 127.0f);
    EXPECT_EQ (graph.changes.deliver(), 1);

    // Once at the limit, further drags send nothing, so the count stays 1, and the drag text is a
    // single space.
    graph.mouse.drag (x + 60, 16);
    graph.mouse.drag (x + 90, 17);
    EXPECT_EQ (graph.changes.deliver(), 1);
    EXPECT_EQ (graph.envelope.dragText, " ");
}

TEST (Envel, ADragStartsFromItsPressNotFromThePreviousDrag)
{
    Graph graph;

    graph.mouse.press (27, 16);
    graph.mouse.drag (57, 16);                  // 30 pixels: attack 30 + 20
    graph.mouse.release (57, 16);
    ASSERT_FLOAT_EQ (graph.envelope.attack, 50.0f);

    // The peak is now at x 34.9. Dragging from there to x 57, where the last drag
    // ended, moves the handle by 23 pixels.
    graph.mouse.press (34, 16);
    ASSERT_TRUE (graph.envelope.dragging);
    graph.mouse.drag (57, 16);
    // 23 / 1.5 ≈ 15.3 rounds to 15, so 50 + 15 = 65.
    EXPECT_FLOAT_EQ (graph.envelope.attack, 65.0f);
}

TEST (Envel, PopupClickLeavesCode100AndStartsNoDrag)
{
    Graph graph;
    const int x = (int) graph.envelope.pointX[1];

    graph.mouse.press (x, 16, WidgetTest::rightButton);
    EXPECT_FALSE (graph.envelope.dragging);
    // The right-button press sends one change with event code 100 but grabs no handle, so the
    // later drag leaves attack at 30.
    EXPECT_EQ (graph.envelope.eventCode, 100);
    EXPECT_EQ (graph.changes.deliver(), 1);

    graph.mouse.drag (x + 30, 16, WidgetTest::rightButton);
    EXPECT_FLOAT_EQ (graph.envelope.attack, 30.0f);
}

TEST (Envel, PressOutsideTheHandlesStartsNoDrag)
{
    Graph graph;

    graph.mouse.press (200, 40);
    graph.mouse.drag (220, 10);
    EXPECT_FALSE (graph.envelope.dragging);
    EXPECT_EQ (graph.changes.deliver(), 0);
    EXPECT_FLOAT_EQ (graph.envelope.attack, 30.0f);
}

TEST (Envel, CursorIsACrosshairOverAHandle)
{
    Graph graph;

    graph.mouse.move ((int) graph.envelope.pointX[1], 16);
    // The cursor follows the pointer's hit test: a crosshair over the peak, the normal cursor away
    // from every handle.
    EXPECT_EQ (graph.envelope.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));

    graph.mouse.move (200, 40);
    EXPECT_EQ (graph.envelope.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}
