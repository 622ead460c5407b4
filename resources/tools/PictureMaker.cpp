/*
    Draws every picture of the editor's widgets and writes them as PNG files.

    Usage: tavrel_picture_maker [output folder] [--preview sheet.png]

    The output folder defaults to resources/images below the current folder.
    With --preview, a contact sheet of all pictures at the scales 0.5, 1 and 1.5
    is written as well, for a person to look at.
*/

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace
{
    //==============================================================================
    // One palette for every picture, built from the editor's own colours.
    namespace Palette
    {
        const juce::Colour panelOrange   { 0xffd27b08 };
        const juce::Colour amber         { 0xfff0a020 };
        const juce::Colour amberBright   { 0xffffc24d };
        const juce::Colour amberDeep     { 0xffc9910e };
        const juce::Colour sectionGrey   { 0xff363a3f };
        const juce::Colour graphite      { 0xff24272b };
        const juce::Colour graphiteDark  { 0xff16181b };
        const juce::Colour graphiteBlack { 0xff0b0c0e };
        const juce::Colour metalLight    { 0xff8a9098 };
        const juce::Colour metalMid      { 0xff4b5058 };
        const juce::Colour metalDark     { 0xff1d2024 };
        const juce::Colour edgeLight     { 0xffe4e4e4 };
        const juce::Colour cyan          { 0xff37a6c8 };
        const juce::Colour cyanDeep      { 0xff1b6078 };
        const juce::Colour cyanPale      { 0xffb6fffd };
        const juce::Colour ledRed        { 0xffff3826 };
        const juce::Colour ledRedDeep    { 0xffb3140c };
        const juce::Colour ledRedOff     { 0xff3c0f0d };
        const juce::Colour lcdTop        { 0xffc4e8e1 };
        const juce::Colour lcdBottom     { 0xff93c9c0 };
    }

    // Images are cleared when created, so ARGB pictures start fully transparent and RGB ones start
    // black. Pictures made with withAlpha false are opaque, so they paint their own background
    // first, as makeLcd and makeOctaveStrip do with fillAll.
    juce::Image makeImage (int width, int height, bool withAlpha = true)
    {
        return juce::Image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
    }

    // Both points sit at x 0, so the colour changes only with y and is the same along every row.
    // Beyond y1 and y2 the end colours carry on unchanged, which lets a caller fade a layer out
    // over a few rows, as the value box's top shadow does by row 5.
    juce::ColourGradient verticalGradient (juce::Colour top, float y1, juce::Colour bottom, float y2)
    {
        return juce::ColourGradient (top, 0.0f, y1, bottom, 0.0f, y2, false);
    }

    // The pictures' lettering uses this one face, so the logos, the about panel and the desktop
    // module's display share a typeface. Only the height and the kerning each caller adds vary.
    juce::Font boldFont (float height)
    {
        return juce::Font ("Liberation Sans", height, juce::Font::bold);
    }

    //==============================================================================
    // Knob: 55 frames of 56 x 56 at a pitch of 58. The control draws a frame
    // into 50 x 50 pixels starting 15 units left of its centre, so the knob is
    // centred at x 17.5 of the frame to sit over the control's texts, and high
    // enough that the arc's ends stay clear of the value text below them.
    // A second strip lights the arc from the top for amounts centred on zero:
    // its middle frame (27) shows no arc.
    constexpr int knobFrames = 55;
    // Frames are 56 wide but placed every 58 pixels, which leaves a 2-pixel gap between
    // neighbours. The strip is 58 × 54 + 56 = 3188 pixels wide, and frame n starts at x 58n.
    constexpr int knobSize = 56;
    constexpr int knobPitch = 58;

    // position runs from 0 to 1 across a 270-degree sweep from -0.75π to +0.75π. Angles are
    // measured clockwise from straight up, as JUCE's arcs measure them, so position 0.5 gives
    // angle 0 and points up. With fromCentre the lit arc runs from that top point to the pointer
    // instead of from the start of the sweep.
    void drawKnob (juce::Graphics& g, float position, bool fromCentre)
    {
        const float cx = 17.5f, cy = 22.5f;
        const float arcRadius = 15.0f;
        const float startAngle = juce::MathConstants<float>::pi * -0.75f;
        const float endAngle = juce::MathConstants<float>::pi * 0.75f;
        // Worked example: frame 10 of the plain strip has position 10 / 54 ≈ 0.185, so angle ≈
        // -2.356 + 0.185 × 4.712 ≈ -1.484 radians, just short of pointing left.
        const float angle = startAngle + position * (endAngle - startAngle);
        const float originAngle = fromCentre ? 0.0f : startAngle;
        // Neighbouring frames differ by 1.5π / 54 ≈ 0.087 radians, far more than the 0.01
        // tolerance. Only frame 0 of the plain strip and frame 27 of the centred strip therefore
        // count as at their origin; the tolerance only absorbs float rounding in the angle sum.
        const bool atOrigin = std::abs (angle - originAngle) < 0.01f;

        // Track of the value arc.
        {
            // The same path is stroked twice, first wide and near-black and then narrower and
            // lighter, so the track reads as a groove with dark edges.
            juce::Path track;
            track.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
            g.setColour (Palette::graphiteBlack);
            g.strokePath (track, juce::PathStrokeType (4.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (juce::Colour (0xff2a2d31));
            g.strokePath (track, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        // Value arc with a soft glow below it; at its origin only a mark.
        if (! atOrigin)
        {
            juce::Path value;
            // jmin and jmax put the smaller angle first, so the arc works on both sides of the
            // origin. For a centred knob below the middle the pointer angle is negative: position
            // 0.25 gives -0.375π, and the arc runs from -0.375π up to 0.
            value.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, juce::jmin (originAngle, angle),
                                 juce::jmax (originAngle, angle), true);
            // The wide translucent stroke laid down first shows as a glow around the narrower
            // gradient stroke drawn over it. That gradient runs from the lower left to the upper
            // right of the arc's box, so the arc brightens as it climbs.
            g.setColour (Palette::amber.withAlpha (0.28f));
            g.strokePath (value, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setGradientFill (juce::ColourGradient (Palette::amberDeep, cx - arcRadius, cy + arcRadius,
                                                     Palette::amberBright, cx + arcRadius, cy - arcRadius, false));
            g.strokePath (value, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        else
        {
            // The zero of a centred amount is marked unlit, so it never reads as "on".
            g.setColour (fromCentre ? Palette::metalLight : Palette::amber);
            // The dot sits on the track at the origin angle. For a centred knob, angle 0 puts it
            // at (17.5, 7.5), straight above the centre. For a plain knob, -0.75π puts it near
            // (6.9, 33.1), at the lower-left end of the track.
            g.fillEllipse (cx + arcRadius * std::sin (originAngle) - 1.2f,
                           cy - arcRadius * std::cos (originAngle) - 1.2f, 2.4f, 2.4f);
        }

        // Shadow, body and cap.
        const float bodyRadius = 11.0f;
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        // The shadow disc has a radius 0.5 larger than the body and is shifted 1.2 down, so only a
        // rim of it shows, mostly below the body.
        g.fillEllipse (cx - bodyRadius - 0.5f, cy - bodyRadius + 1.2f, (bodyRadius + 0.5f) * 2.0f, (bodyRadius + 0.5f) * 2.0f);

        // The linear gradient runs from the body's upper-left corner to a point past its centre
        // towards the lower right, which lights the metal from the upper left.
        g.setGradientFill (juce::ColourGradient (Palette::metalLight, cx - bodyRadius, cy - bodyRadius,
                                                 Palette::metalDark, cx + bodyRadius * 0.6f, cy + bodyRadius, false));
        g.fillEllipse (cx - bodyRadius, cy - bodyRadius, bodyRadius * 2.0f, bodyRadius * 2.0f);

        const float capRadius = 8.6f;
        // The last argument makes this gradient radial. It is centred 2 left of and 4 above the
        // knob's centre, so the cap's brightest spot sits up and to the left and its edge falls to
        // the darker colour.
        juce::ColourGradient cap (juce::Colour (0xff3c4148), cx - 2.0f, cy - 4.0f,
                                  juce::Colour (0xff191b1e), cx + capRadius, cy + capRadius, true);
        g.setGradientFill (cap);
        g.fillEllipse (cx - capRadius, cy - capRadius, capRadius * 2.0f, capRadius * 2.0f);

        // A faint light ring just inside the cap and a dark ring on the body's outline below
        // separate the cap, body and track visually.
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.drawEllipse (cx - capRadius + 0.5f, cy - capRadius + 0.5f, capRadius * 2.0f - 1.0f, capRadius * 2.0f - 1.0f, 0.8f);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawEllipse (cx - bodyRadius, cy - bodyRadius, bodyRadius * 2.0f, bodyRadius * 2.0f, 0.8f);

        // Pointer: a bright line from near the centre to the rim.
        const float sinA = std::sin (angle), cosA = std::cos (angle);
        // The pointer uses the same angle convention as the arc: x grows with sin and y shrinks
        // with cos. It runs from radius 2.5 out to 9.8, which stays inside the 11-unit body, so it
        // never touches the arc.
        juce::Line<float> pointer (cx + sinA * 2.5f, cy - cosA * 2.5f, cx + sinA * 9.8f, cy - cosA * 9.8f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // A wider translucent black line goes down first and the light stroke over it, which gives
        // the pointer a dark outline against the cap.
        g.drawLine (pointer.withShortenedStart (0.0f), 3.4f);
        g.setColour (juce::Colour (0xfff7f3ea));
        juce::Path pointerPath;
        pointerPath.startNewSubPath (pointer.getStart());
        pointerPath.lineTo (pointer.getEnd());
        g.strokePath (pointerPath, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Each frame's position is its index over 54, so frames 0, 27 and 54 show the start, the
    // middle and the end of the sweep. The image keeps alpha, so the gaps between frames stay
    // transparent.
    juce::Image makeKnobStrip (bool fromCentre)
    {
        auto image = makeImage (knobPitch * (knobFrames - 1) + knobSize, knobSize);
        juce::Graphics g (image);

        for (int frame = 0; frame < knobFrames; ++frame)
        {
            // ScopedSaveState restores the clip and the origin after each frame. setOrigin moves
            // relative to the current origin, so without the restore frame n would land at the sum
            // of all earlier offsets instead of at 58n.
            juce::Graphics::ScopedSaveState state (g);
            // The clip keeps each frame's glow and shadow inside its own 56-pixel cell, so nothing
            // spills into the gap or onto the next frame.
            g.reduceClipRegion (frame * knobPitch, 0, knobSize, knobSize);
            g.setOrigin (frame * knobPitch, 0);
            drawKnob (g, (float) frame / (float) (knobFrames - 1), fromCentre);
        }

        return image;
    }

    //==============================================================================
    // Value box: field, arrow and frame.
    juce::Image makeValueBox()
    {
        // Three layers cover the same field: a dark base gradient, a top shadow that is gone by
        // row 5, and a cyan tint that grows from row 6 to row 17. The last two are inset by 1, so
        // the outermost pixel keeps the base colour.
        auto image = makeImage (200, 18);
        juce::Graphics g (image);
        juce::Rectangle<float> field (0.0f, 0.0f, 200.0f, 18.0f);

        g.setGradientFill (verticalGradient (juce::Colour (0xff08090a), 0.0f, juce::Colour (0xff1a1d20), 18.0f));
        g.fillRoundedRectangle (field, 3.0f);

        // A faint inner shadow along the top and a cyan tint like a lit display.
        g.setGradientFill (verticalGradient (juce::Colours::black.withAlpha (0.6f), 0.0f,
                                             juce::Colours::transparentBlack, 5.0f));
        g.fillRoundedRectangle (field.reduced (1.0f), 2.5f);
        g.setGradientFill (verticalGradient (Palette::cyan.withAlpha (0.0f), 6.0f,
                                             Palette::cyan.withAlpha (0.10f), 17.0f));
        g.fillRoundedRectangle (field.reduced (1.0f), 2.5f);
        return image;
    }

    juce::Image makeValueArrow()
    {
        auto image = makeImage (14, 18);
        juce::Graphics g (image);

        juce::Path body;
        // The four flags round only the top-right and bottom-right corners. The left edge stays
        // square where the arrow meets the field.
        body.addRoundedRectangle (0.0f, 0.0f, 14.0f, 18.0f, 3.0f, 3.0f, false, true, false, true);
        g.setGradientFill (verticalGradient (juce::Colour (0xff3a3f46), 0.0f, juce::Colour (0xff1f2226), 18.0f));
        g.fillPath (body);

        // A dark column at x 0 next to a light one at x 1 forms the divider between the field and
        // the arrow.
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillRect (0.0f, 1.0f, 1.0f, 16.0f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.fillRect (1.0f, 1.0f, 1.0f, 16.0f);

        juce::Path arrow;
        // The triangle points down. It is filled once 0.8 lower in translucent black as a drop
        // shadow, then in amber at its true place.
        arrow.addTriangle (3.6f, 7.0f, 10.4f, 7.0f, 7.0f, 11.6f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillPath (arrow, juce::AffineTransform::translation (0.0f, 0.8f));
        g.setColour (Palette::amber);
        g.fillPath (arrow);
        return image;
    }

    juce::Image makeValueFrame()
    {
        // Only the left 100 x 17 are used, stretched over the box.
        auto image = makeImage (113, 17);
        juce::Graphics g (image);

        // Each area is drawn under its own clip, so neither rounded outline spills into the other.
        // The left 100 columns and the right 13 each hold a complete frame with its own corners.
        for (auto area : { juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 17.0f),
                           juce::Rectangle<float> (100.0f, 0.0f, 13.0f, 17.0f) })
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (area.toNearestInt());
            g.setColour (juce::Colours::black.withAlpha (0.9f));
            g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);
            // The inner outline's gradient stays transparent down to 8 rows below the area's top
            // and reaches 35% white at its bottom. Only the lower half of the inner line catches
            // light, which makes the field look recessed.
            g.setGradientFill (verticalGradient (juce::Colours::white.withAlpha (0.0f), area.getY() + 8.0f,
                                                 juce::Colours::white.withAlpha (0.35f), area.getBottom()));
            g.drawRoundedRectangle (area.reduced (1.5f, 1.0f), 2.5f, 0.8f);
        }

        return image;
    }

    //==============================================================================
    // LEDs. The control's LED: off at x 0, on at x 36, each 37 x 20.
    void drawLed (juce::Graphics& g, juce::Rectangle<float> lens, bool on)
    {
        // A corner radius of half the height makes the lens a pill. The bezel grows by 1.6 and
        // gets 1.6 more radius, so its corners stay concentric with the lens.
        const auto corner = lens.getHeight() * 0.5f;

        if (on)
        {
            // The halo is a radial gradient from the lens centre that reaches zero alpha 0.8 lens
            // widths away. It fills an ellipse grown by 30% of the width and 55% of the height on
            // each side; for the 20 × 9 control lens that ellipse is 32 × about 18.9.
            juce::ColourGradient halo (Palette::ledRed.withAlpha (0.45f), lens.getCentreX(), lens.getCentreY(),
                                       Palette::ledRed.withAlpha (0.0f), lens.getCentreX() + lens.getWidth() * 0.8f,
                                       lens.getCentreY(), true);
            g.setGradientFill (halo);
            g.fillEllipse (lens.expanded (lens.getWidth() * 0.3f, lens.getHeight() * 0.55f));
        }

        // The halo is drawn before the bezel, so the bezel and lens sit on top of it and the glow
        // shows only around them.
        auto bezel = lens.expanded (1.6f);
        g.setGradientFill (verticalGradient (juce::Colour (0xff0a0a0b), bezel.getY(), juce::Colour (0xff5a5f66), bezel.getBottom()));
        g.fillRoundedRectangle (bezel, corner + 1.6f);

        if (on)
        {
            // When lit, the lens is a radial gradient from a pale centre to deep red at its
            // lower-right corner, with the plain LED red at 35% of the way out.
            juce::ColourGradient body (juce::Colour (0xffffd0b8), lens.getCentreX(), lens.getCentreY(),
                                       Palette::ledRedDeep, lens.getRight(), lens.getBottom(), true);
            body.addColour (0.35, Palette::ledRed);
            g.setGradientFill (body);
        }
        else
        {
            g.setGradientFill (verticalGradient (juce::Colour (0xff220807), lens.getY(), Palette::ledRedOff, lens.getBottom()));
        }

        g.fillRoundedRectangle (lens, corner);

        // Specular highlight on the upper half of the lens.
        auto shine = lens.reduced (lens.getWidth() * 0.18f, lens.getHeight() * 0.16f)
                         .withHeight (lens.getHeight() * 0.32f);
        g.setGradientFill (verticalGradient (juce::Colours::white.withAlpha (on ? 0.75f : 0.28f), shine.getY(),
                                             juce::Colours::white.withAlpha (0.0f), shine.getBottom()));
        g.fillRoundedRectangle (shine, shine.getHeight() * 0.5f);
    }

    juce::Image makeControlLed()
    {
        // Two 37-wide cells at x 0 and 36 share column 36 of the 74-pixel image. In each cell the
        // 20-wide lens is centred, since 8.5 + 20 + 8.5 = 37.
        auto image = makeImage (74, 20);
        juce::Graphics g (image);

        for (int frame = 0; frame < 2; ++frame)
        {
            juce::Graphics::ScopedSaveState state (g);
            const float x = frame * 36.0f;
            g.reduceClipRegion (juce::Rectangle<float> (x, 0.0f, 37.0f, 20.0f).toNearestInt());
            // Frame 1 is drawn lit and frame 0 unlit, matching the off and on positions in the
            // comment above.
            drawLed (g, { x + 8.5f, 4.5f, 20.0f, 9.0f }, frame == 1);
        }

        return image;
    }

    // The small switch LED: off at x 0, on at x 15, each 14 x 9.
    juce::Image makeSwitchLed()
    {
        // Cells start at x 0 and 15, and each is clipped to 13 columns. The 7 × 5 lens sits at x 3
        // and y 2 inside its cell, which leaves room for the 1.6 bezel and most of the halo.
        auto image = makeImage (28, 9);
        juce::Graphics g (image);

        for (int frame = 0; frame < 2; ++frame)
        {
            juce::Graphics::ScopedSaveState state (g);
            const float x = frame * 15.0f;
            g.reduceClipRegion (juce::Rectangle<int> ((int) x, 0, 13, 9));
            drawLed (g, { x + 3.0f, 2.0f, 7.0f, 5.0f }, frame == 1);
        }

        return image;
    }

    //==============================================================================
    // Envelope screen, glass and program display.
    juce::Image makeEnvelopeBackground()
    {
        auto image = makeImage (218, 73);
        juce::Graphics g (image);
        juce::Rectangle<float> screen (0.0f, 0.0f, 218.0f, 73.0f);

        g.setGradientFill (verticalGradient (juce::Colour (0xff1b1f23), 0.0f, juce::Colour (0xff0c0e10), 73.0f));
        g.fillRoundedRectangle (screen, 5.0f);

        // Grid of the graph: the shape starts at x 12 and sits on y 65.
        {
            juce::Graphics::ScopedSaveState state (g);
            // The clip is inset by 2, so the grid stops short of the rounded corners and the
            // recessed edge drawn afterwards.
            g.reduceClipRegion (screen.reduced (2.0f).toNearestInt());

            g.setColour (Palette::cyan.withAlpha (0.10f));
            // Vertical lines start at the graph's origin, x 12, and repeat every 18.14 pixels.
            // Each is floored to a whole column so it stays one pixel sharp: 12, 30, 48, 66 and so
            // on up to 211, twelve lines in all.
            for (float x = 12.0f; x < 216.0f; x += 18.14f)
                g.fillRect (std::floor (x), 3.0f, 1.0f, 67.0f);

            // Rows 11, 24.5, 38, 51.5 and 65 floor to 11, 24, 38, 51 and 65. The last one
            // coincides with the baseline, which is then drawn again over it at 22%.
            for (float y = 11.0f; y < 66.0f; y += 13.5f)
                g.fillRect (3.0f, std::floor (y), 212.0f, 1.0f);

            g.setColour (Palette::cyan.withAlpha (0.22f));
            g.fillRect (3.0f, 65.0f, 212.0f, 1.0f);
        }

        // Recessed edge.
        g.setColour (juce::Colours::black.withAlpha (0.85f));
        g.drawRoundedRectangle (screen.reduced (0.5f), 5.0f, 1.0f);
        // The inner outline is lit only on its lower half, from transparent at row 36 to 22% white
        // at the bottom, the same recessed look as the value frame.
        g.setGradientFill (verticalGradient (juce::Colours::white.withAlpha (0.0f), 36.0f,
                                             juce::Colours::white.withAlpha (0.22f), 73.0f));
        g.drawRoundedRectangle (screen.reduced (1.2f), 4.5f, 0.8f);
        return image;
    }

    juce::Image makeGlass()
    {
        auto image = makeImage (210, 66);
        juce::Graphics g (image);
        const float w = 210.0f, h = 66.0f;

        // A curved gloss over the upper part; it fades out towards the right and
        // bottom edges, which the envelope screen extends past.
        juce::Path gloss;
        // The gloss is a band across the top, inset 4 on each side. Its lower edge curves from 26%
        // of the height at the right down to 56% at the left, bending through a control point 55%
        // across.
        gloss.startNewSubPath (4.0f, 3.0f);
        gloss.lineTo (w - 4.0f, 3.0f);
        gloss.lineTo (w - 4.0f, h * 0.26f);
        gloss.quadraticTo (w * 0.55f, h * 0.42f, 4.0f, h * 0.56f);
        gloss.closeSubPath();

        g.setGradientFill (verticalGradient (juce::Colours::white.withAlpha (0.60f), 3.0f,
                                             juce::Colours::white.withAlpha (0.08f), h * 0.55f));
        g.fillPath (gloss);

        // Thin highlight along the top edge.
        juce::ColourGradient edge (juce::Colours::white.withAlpha (0.0f), 6.0f, 0.0f,
                                   juce::Colours::white.withAlpha (0.0f), w - 6.0f, 0.0f, false);
        // The highlight's gradient runs from x 6 to x 204. Its stops at 30% and 70% (about x 65
        // and x 145) hold it at 90% white across the middle, and it fades to nothing towards both
        // ends.
        edge.addColour (0.3, juce::Colours::white.withAlpha (0.9f));
        edge.addColour (0.7, juce::Colours::white.withAlpha (0.9f));
        g.setGradientFill (edge);
        g.fillRect (6.0f, 1.0f, w - 12.0f, 1.0f);

        // Faint diagonal sheen across the lower part.
        juce::Path sheen;
        sheen.startNewSubPath (w * 0.58f, h);
        sheen.lineTo (w * 0.70f, h * 0.36f);
        sheen.lineTo (w * 0.78f, h * 0.36f);
        sheen.lineTo (w * 0.66f, h);
        sheen.closeSubPath();
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillPath (sheen);

        // The envelope screen reaches 8 pixels past the glass on the right and at the
        // bottom: fade the glass out before its edges so that no seam shows.
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto fadeX = juce::jlimit (0.0f, 1.0f, (w - 2.0f - (float) x) / 40.0f);
                const auto fadeY = juce::jlimit (0.0f, 1.0f, (h - 2.0f - (float) y) / 12.0f);
                const auto pixel = image.getPixelAt (x, y);
                image.setPixelAt (x, y, pixel.withMultipliedAlpha (fadeX * fadeY));
            }
        }

        return image;
    }

    juce::Image makeLcd()
    {
        // The image is opaque, so fillAll gives the 2-pixel surround its dark colour before the
        // screen is drawn inside it at (2, 2).
        auto image = makeImage (164, 43, false);
        juce::Graphics g (image);

        g.fillAll (juce::Colour (0xff101214));
        juce::Rectangle<float> screen (2.0f, 2.0f, 160.0f, 39.0f);
        g.setGradientFill (verticalGradient (Palette::lcdTop, screen.getY(), Palette::lcdBottom, screen.getBottom()));
        g.fillRoundedRectangle (screen, 3.0f);

        // Even backlight that falls off towards the edges.
        juce::ColourGradient vignette (juce::Colours::white.withAlpha (0.18f), 82.0f, 18.0f,
                                       juce::Colours::black.withAlpha (0.10f), 0.0f, 43.0f, true);
        g.setGradientFill (vignette);
        g.fillRoundedRectangle (screen, 3.0f);

        // Inner shadow along the top and left.
        g.setGradientFill (verticalGradient (juce::Colours::black.withAlpha (0.35f), screen.getY(),
                                             juce::Colours::transparentBlack, screen.getY() + 4.0f));
        g.fillRoundedRectangle (screen, 3.0f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawRoundedRectangle (screen, 3.0f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        // A faint light ring 1 pixel outside the screen sits on the dark surround, as the lit lip
        // of the bezel.
        g.drawRoundedRectangle (screen.expanded (1.0f), 4.0f, 0.8f);
        return image;
    }

    //==============================================================================
    // Program list.
    juce::Image makeGridBackground()
    {
        auto image = makeImage (246, 360);
        juce::Graphics g (image);
        const float w = 246.0f, h = 360.0f;

        // The points share x 0, so this is a vertical gradient: translucent cyan at the top,
        // deeper cyan at 45% and translucent black at the bottom. The image keeps alpha, so
        // whatever lies behind the list shows through.
        juce::ColourGradient body (Palette::cyan.withAlpha (0.30f), 0.0f, 0.0f,
                                   Palette::graphiteBlack.withAlpha (0.55f), 0.0f, h, false);
        body.addColour (0.45, Palette::cyanDeep.withAlpha (0.18f));
        g.setGradientFill (body);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

        // The sheen fades diagonally from the top-left corner to nothing by (147.6, 126). It is
        // filled only over the top 45% of the height.
        juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.35f), 0.0f, 0.0f,
                                    juce::Colours::white.withAlpha (0.0f), w * 0.6f, h * 0.35f, false);
        g.setGradientFill (sheen);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h * 0.45f, 6.0f);

        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 6.0f, 1.0f);
        return image;
    }

    juce::Image makeGridThumb()
    {
        auto image = makeImage (25, 43);
        juce::Graphics g (image);
        // The thumb is inset 1 pixel from the 25 × 43 image, so its outline and its 0.8-pixel
        // shadow stay inside the picture.
        juce::Rectangle<float> thumb (1.0f, 1.0f, 23.0f, 41.0f);

        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRoundedRectangle (thumb.translated (0.0f, 0.8f), 4.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a717a), thumb.getX(), thumb.getY(),
                                                 juce::Colour (0xff2a2e33), thumb.getRight(), thumb.getBottom(), false));
        g.fillRoundedRectangle (thumb, 4.0f);
        g.setColour (juce::Colours::black.withAlpha (0.9f));
        g.drawRoundedRectangle (thumb, 4.0f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.drawRoundedRectangle (thumb.reduced (1.2f), 3.0f, 0.7f);

        // There are three grip lines at y 16, 21 and 26 (21 ± 5). Each is an amber bar with a dark
        // copy 1.2 lower as its shadow.
        for (int i = -1; i <= 1; ++i)
        {
            const float y = 21.0f + (float) i * 5.0f;
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.fillRoundedRectangle (6.0f, y + 0.8f, 13.0f, 1.6f, 0.8f);
            g.setColour (Palette::amber);
            g.fillRoundedRectangle (6.0f, y - 0.4f, 13.0f, 1.6f, 0.8f);
        }

        return image;
    }

    //==============================================================================
    // Check box states: a small toggle, 20 x 11 each.
    juce::Image makeCheckBox (float knobPosition, bool lit, bool pressed)
    {
        // knobPosition slides the knob from x 1.5 to 10.5 (1.5 + 9 × position), so 0.5 puts it in
        // the middle at 6. lit picks the amber track, and pressed darkens the track and the knob.
        // The 8-wide knob at 10.5 ends at 18.5, inside the track's right end at 19.5.
        auto image = makeImage (20, 11);
        juce::Graphics g (image);
        juce::Rectangle<float> track (0.5f, 0.5f, 19.0f, 10.0f);

        if (lit)
            g.setGradientFill (verticalGradient (pressed ? Palette::amberDeep.darker (0.5f) : Palette::amberDeep, 0.0f,
                                                 pressed ? Palette::amber.darker (0.4f) : Palette::amberBright, 11.0f));
        else
            g.setGradientFill (verticalGradient (juce::Colour (0xff08090a), 0.0f, juce::Colour (0xff2a2e33), 11.0f));

        g.fillRoundedRectangle (track, 5.0f);
        g.setColour (juce::Colours::black.withAlpha (0.85f));
        g.drawRoundedRectangle (track, 5.0f, 1.0f);

        const float knobX = 1.5f + knobPosition * 9.0f;
        juce::Rectangle<float> knob (knobX, 1.5f, 8.0f, 8.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillEllipse (knob.translated (0.0f, 0.6f));
        g.setGradientFill (verticalGradient (pressed ? juce::Colour (0xff9aa0a8) : juce::Colour (0xfff2f2f2), knob.getY(),
                                             pressed ? juce::Colour (0xff4b5058) : juce::Colour (0xff8a9098), knob.getBottom()));
        g.fillEllipse (knob);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawEllipse (knob, 0.6f);
        return image;
    }

    //==============================================================================
    // Keyboard drawer: velocity frame and octave strip.
    juce::Image makeVelocityFrame()
    {
        auto image = makeImage (27, 13);
        juce::Graphics g (image);
        juce::Rectangle<float> field (0.0f, 0.0f, 27.0f, 13.0f);

        // The velocity frame uses the same recipe as the value box and value frame: a dark field,
        // a black outline, and an inner outline lit only below row 6.
        g.setGradientFill (verticalGradient (juce::Colour (0xff07080a), 0.0f, juce::Colour (0xff1c2024), 13.0f));
        g.fillRoundedRectangle (field, 2.5f);
        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (field.reduced (0.5f), 2.5f, 1.0f);
        g.setGradientFill (verticalGradient (juce::Colours::white.withAlpha (0.0f), 6.0f,
                                             juce::Colours::white.withAlpha (0.3f), 13.0f));
        g.drawRoundedRectangle (field.reduced (1.2f), 2.0f, 0.7f);
        return image;
    }

    juce::Image makeOctaveStrip()
    {
        // The strip is opaque and 269 × 18. The white keys span 75 × 25/7 ≈ 267.9 pixels, so the
        // last column or so keeps the dark background.
        auto image = makeImage (269, 18, false);
        juce::Graphics g (image);
        // Each white key is 25/7 ≈ 3.571 pixels wide, so an octave of seven white keys takes
        // exactly 25 pixels.
        const float whiteWidth = 25.0f / 7.0f;
        // 75 is 10 full octaves of 7 white keys for notes 0 to 119, plus the 5 white keys among
        // notes 120 to 127.
        const int whiteKeys = 75; // notes 0..127

        g.fillAll (Palette::graphiteBlack);
        g.setGradientFill (verticalGradient (juce::Colour (0xffdcdcdc), 1.0f, juce::Colour (0xfffbfbfb), 17.0f));
        g.fillRect (0.0f, 1.0f, whiteWidth * (float) whiteKeys, 16.0f);

        for (int key = 1; key < whiteKeys; ++key)
        {
            // A divider sits on each key boundary. Every seventh one, where an octave starts, is
            // darker: key 7 at x 25, key 14 at x 50, and so on.
            const float x = (float) key * whiteWidth;
            g.setColour (key % 7 == 0 ? juce::Colour (0xff3a3d42) : juce::Colour (0xff9a9ea4));
            g.fillRect (x - 0.35f, 1.0f, 0.7f, 16.0f);
        }

        // Black keys sit between white keys 0-1, 1-2, 3-4, 4-5 and 5-6 of each octave.
        const int blackAfter[] = { 0, 1, 3, 4, 5 };
        const int lastNote = 127;

        for (int octave = 0; octave <= 10; ++octave)
        {
            for (int i = 0; i < 5; ++i)
            {
                // This maps the white key a black key follows to its semitone in the octave. After
                // keys 0 and 1 come semitones 1 and 3; after keys 3, 4 and 5 come 6, 8 and 10,
                // because there is no black key between the third and fourth white keys.
                const int semitone = blackAfter[i] < 3 ? blackAfter[i] * 2 + 1 : blackAfter[i] * 2;
                // In octave 10 the semitones 1, 3 and 6 give notes 121, 123 and 126. Semitones 8
                // and 10 would give 128 and 130, past the last note, so those two keys are
                // skipped.
                if (octave * 12 + semitone > lastNote)
                    continue;

                // The key is centred on the boundary after its white key. Octave 1's first black
                // key follows white key 7, so its centre is 8 × 25/7 ≈ 28.57 and it spans about
                // 27.42 to 29.72.
                const float centre = ((float) (octave * 7 + blackAfter[i]) + 1.0f) * whiteWidth;
                juce::Rectangle<float> key (centre - 1.15f, 1.0f, 2.3f, 10.5f);
                g.setGradientFill (verticalGradient (juce::Colour (0xff2c2f33), key.getY(), juce::Colour (0xff050506), key.getBottom()));
                g.fillRect (key);
            }
        }

        // The amber line along the top ties the strip to the drawer.
        g.setColour (Palette::amber);
        // The amber line is drawn last, on row 0. The keys start at row 1, so it sits just above
        // them.
        g.fillRect (0.0f, 0.0f, 269.0f, 1.0f);
        return image;
    }

    //==============================================================================
    // Wheel: 35 frames of 55 x 200 at a pitch of 54, frame 17 at the centre.
    constexpr int wheelFrames = 35;
    constexpr int wheelPitch = 54;
    constexpr int wheelFrameWidth = 55;
    constexpr int wheelHeight = 200;

    // Frame 17 is the rest position. turn moves in 17 equal steps of about 3.65 degrees to -62
    // degrees at frame 0 and +62 degrees at frame 34.
    void drawWheel (juce::Graphics& g, int frame)
    {
        const float w = (float) wheelFrameWidth, h = (float) wheelHeight;
        const float cy = h * 0.5f;
        const float radius = 92.0f;
        const float maxTurn = juce::degreesToRadians (62.0f);
        const float turn = maxTurn * (float) (frame - 17) / 17.0f;

        // Housing slot.
        g.fillAll (Palette::graphiteBlack);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff000000), 0.0f, 0.0f,
                                                 juce::Colour (0xff000000), w, 0.0f, false));
        juce::Rectangle<float> slot (3.0f, 2.0f, w - 6.0f, h - 4.0f);
        g.setColour (juce::Colour (0xff050506));
        g.fillRoundedRectangle (slot, 6.0f);

        // The wheel's rubber face, shaded like a cylinder on both axes.
        juce::Rectangle<float> face (7.0f, cy - radius, w - 14.0f, radius * 2.0f);
        // The horizontal gradient is dark at both edges, lightest at 30% and slightly darker at
        // 55%. The highlight therefore sits left of centre, like light falling on a cylinder from
        // the left.
        juce::ColourGradient across (juce::Colour (0xff15171a), face.getX(), 0.0f,
                                     juce::Colour (0xff15171a), face.getRight(), 0.0f, false);
        across.addColour (0.3, juce::Colour (0xff4a5058));
        across.addColour (0.55, juce::Colour (0xff3a3f46));
        g.setGradientFill (across);
        g.fillRoundedRectangle (face, 5.0f);

        // Ridges at fixed angles on the wheel, turning with it.
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (face.toNearestInt());

            const float ridgeStep = juce::degreesToRadians (9.0f);
            // k from -20 to 20 spans ±180 degrees before the turn is added, so ridges still cover
            // the front even at the full ±62-degree turn. Ridges at or past 87.3 degrees (97% of a
            // quarter turn) from the front are skipped, since they would sit edge-on at the face's
            // ends or face away.
            for (int k = -20; k <= 20; ++k)
            {
                const float a = (float) k * ridgeStep + turn;
                if (std::abs (a) >= juce::MathConstants<float>::halfPi * 0.97f)
                    continue;

                // Each ridge's angle is projected onto the flat face as y = 100 - 92 sin a, so
                // ridges crowd together near the ends where the cylinder turns away. Thickness is
                // 2.6 cos a + 0.4, which is 3.0 at the front. For example, a = 45 degrees gives y
                // ≈ 34.9 and a thickness of about 2.24.
                const float y = cy - radius * std::sin (a);
                const float depth = std::cos (a);
                const float thickness = 2.6f * depth + 0.4f;
                g.setColour (juce::Colours::black.withAlpha (0.75f));
                g.fillRect (face.getX(), y - thickness * 0.5f, face.getWidth(), thickness);
                g.setColour (juce::Colours::white.withAlpha (0.10f * depth));
                // The one-pixel highlight under each ridge also fades with depth, so ridges near
                // the ends lose their lit edge.
                g.fillRect (face.getX(), y + thickness * 0.5f, face.getWidth(), 0.9f);
            }

            // The position mark.
            const float markY = cy - radius * std::sin (turn);
            const float markThickness = 7.0f * std::cos (turn);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            // This dark band is 1.5 larger than the mark above and below it and serves as its
            // outline.
            g.fillRect (face.getX(), markY - markThickness * 0.5f - 1.5f, face.getWidth(), markThickness + 3.0f);
            g.setGradientFill (juce::ColourGradient (Palette::amberDeep, face.getX(), 0.0f,
                                                     Palette::amberDeep, face.getRight(), 0.0f, false));
            // The mark's gradient darkens at both sides and is brightest at 35% across, matching
            // the face's left-of-centre light.
            juce::ColourGradient mark (Palette::amberDeep.darker (0.3f), face.getX(), 0.0f,
                                       Palette::amberDeep.darker (0.3f), face.getRight(), 0.0f, false);
            mark.addColour (0.35, Palette::amberBright);
            g.setGradientFill (mark);
            g.fillRect (face.getX(), markY - markThickness * 0.5f, face.getWidth(), markThickness);
        }

        // Curvature: darker towards the top and bottom of the wheel.
        juce::ColourGradient curve (juce::Colours::black.withAlpha (0.92f), 0.0f, face.getY(),
                                    juce::Colours::black.withAlpha (0.92f), 0.0f, face.getBottom(), false);
        curve.addColour (0.22, juce::Colours::black.withAlpha (0.35f));
        curve.addColour (0.5, juce::Colours::black.withAlpha (0.0f));
        curve.addColour (0.78, juce::Colours::black.withAlpha (0.35f));
        g.setGradientFill (curve);
        g.fillRoundedRectangle (face, 5.0f);

        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawRoundedRectangle (slot.reduced (0.5f), 6.0f, 1.0f);

        // Frame edges are the same in every frame: neighbouring frames share a column.
        g.setColour (Palette::graphiteBlack);
        // With a pitch of 54 and a width of 55, column 54 of frame n is column 0 of frame n + 1.
        // Both are painted the same colour, so the later frame overwrites that column with an
        // identical value.
        g.fillRect (0.0f, 0.0f, 1.0f, h);
        g.fillRect (w - 1.0f, 0.0f, 1.0f, h);
    }

    juce::Image makeWheelStrip()
    {
        // The strip is opaque because each frame paints its whole cell.
        auto image = makeImage (1888, wheelHeight, false);
        juce::Graphics g (image);

        for (int frame = 0; frame < wheelFrames; ++frame)
        {
            juce::Graphics::ScopedSaveState state (g);
            // As with the knob strip, the saved state undoes this frame's clip and its relative
            // origin before the next frame is drawn.
            g.reduceClipRegion (frame * wheelPitch, 0, wheelFrameWidth, wheelHeight);
            g.setOrigin (frame * wheelPitch, 0);
            drawWheel (g, frame);
        }

        return image;
    }

    //==============================================================================
    // Millisecond slider: the track at rest and with its arrows held.
    juce::Image makeSlider (bool pressed)
    {
        // The bar spans x 18 to 182, between two 18-pixel arrow cells at x 0 and 182. The pressed
        // version darkens the cells, lights the arrows, and shifts the arrows half a pixel down
        // and right, as if pushed in.
        auto image = makeImage (200, 18);
        juce::Graphics g (image);

        g.fillAll (Palette::graphiteBlack);

        // The value bar, which the slider covers with black past the value.
        juce::Rectangle<float> bar (18.0f, 1.0f, 164.0f, 16.0f);
        // The points share x 0, so the bar's cyan gradient runs top to bottom. A one-pixel light
        // row on top of it gives the bar a lit edge.
        juce::ColourGradient fill (Palette::cyan.brighter (0.25f), 0.0f, bar.getY(),
                                   Palette::cyanDeep, 0.0f, bar.getBottom(), false);
        g.setGradientFill (fill);
        g.fillRect (bar);
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.fillRect (bar.getX(), bar.getY(), bar.getWidth(), 1.0f);

        for (int side = 0; side < 2; ++side)
        {
            juce::Rectangle<float> cell (side == 0 ? 0.0f : 182.0f, 0.0f, 18.0f, 18.0f);
            auto body = cell.reduced (1.0f);

            if (pressed)
                g.setGradientFill (verticalGradient (juce::Colour (0xff0d0e10), body.getY(), juce::Colour (0xff2a2d31), body.getBottom()));
            else
                g.setGradientFill (verticalGradient (juce::Colour (0xff5a6067), body.getY(), juce::Colour (0xff25282c), body.getBottom()));

            g.fillRoundedRectangle (body, 2.5f);
            g.setColour (juce::Colours::black);
            g.drawRoundedRectangle (body, 2.5f, 1.0f);

            const float cx = cell.getCentreX() + (pressed ? 0.5f : 0.0f);
            const float cy = cell.getCentreY() + (pressed ? 0.5f : 0.0f);
            // dir flips the triangle. On the left (dir -1) the tip is at cx - 3.2 and the base at
            // cx + 2.4, so it points left; on the right it points right.
            const float dir = side == 0 ? -1.0f : 1.0f;
            juce::Path arrow;
            arrow.addTriangle (cx + dir * 3.2f, cy, cx - dir * 2.4f, cy - 4.0f, cx - dir * 2.4f, cy + 4.0f);
            g.setColour (pressed ? Palette::amberBright : Palette::edgeLight);
            g.fillPath (arrow);
        }

        return image;
    }

    //==============================================================================
    // Sound editor logos.
    juce::Image makeTopLogo()
    {
        // Each shadowed text is drawn twice: first a translucent black copy offset by (1, 1.5),
        // then the face colour at the true position.
        auto image = makeImage (200, 65);
        juce::Graphics g (image);

        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.setFont (boldFont (44.0f).withExtraKerningFactor (0.06f));
        g.drawText ("TAVREL", juce::Rectangle<float> (2.0f, 10.0f, 196.0f, 44.0f).translated (1.0f, 1.5f),
                    juce::Justification::centred, false);
        g.setColour (Palette::graphiteDark);
        g.drawText ("TAVREL", juce::Rectangle<float> (2.0f, 10.0f, 196.0f, 44.0f), juce::Justification::centred, false);

        g.setColour (juce::Colours::white.withAlpha (0.95f));
        // The white line across the top 12 rows is spread wide with 0.45 extra kerning.
        g.setFont (boldFont (11.0f).withExtraKerningFactor (0.45f));
        g.drawText ("RIZED DSK", juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 12.0f), juce::Justification::centred, false);

        g.setColour (Palette::graphiteDark);
        // A dark rule at row 55 separates the name from the subtitle drawn in rows 57 to 64.
        g.fillRect (22.0f, 55.0f, 156.0f, 2.0f);
        g.setFont (boldFont (8.5f).withExtraKerningFactor (0.35f));
        g.drawText ("SOUND EDITOR", juce::Rectangle<float> (0.0f, 57.0f, 200.0f, 8.0f), juce::Justification::centred, false);
        return image;
    }

    juce::Image makeBottomLogo()
    {
        auto image = makeImage (179, 52);
        juce::Graphics g (image);

        // A waveform swoosh behind the name.
        juce::Path wave;
        // There is one point per column from x 0 to 179. The sine has a period of 2π / 0.07 ≈ 90
        // pixels and is damped by exp(-|x - 90| / 70). It swings ±9 around row 34 at x 90 and
        // about ±2.5 at the ends, since exp(-90/70) ≈ 0.28.
        for (int i = 0; i <= 179; ++i)
        {
            const float x = (float) i;
            const float y = 34.0f + 9.0f * std::sin (x * 0.07f) * std::exp (-std::abs (x - 90.0f) / 70.0f);
            if (i == 0)
                wave.startNewSubPath (x, y);
            else
                wave.lineTo (x, y);
        }

        // The same path is stroked wide and translucent first and then thin and solid, so the line
        // glows.
        g.setColour (Palette::amber.withAlpha (0.25f));
        g.strokePath (wave, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (Palette::amber);
        g.strokePath (wave, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        g.setFont (boldFont (24.0f).withExtraKerningFactor (0.12f));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawText ("RIZED DSK", juce::Rectangle<float> (0.0f, 3.0f, 179.0f, 26.0f).translated (1.0f, 1.0f),
                    juce::Justification::centred, false);
        g.setColour (Palette::edgeLight);
        g.drawText ("RIZED DSK", juce::Rectangle<float> (0.0f, 3.0f, 179.0f, 26.0f), juce::Justification::centred, false);
        return image;
    }

    //==============================================================================
    // Window buttons of the library window's title strip: 53 x 17, three cells of
    // 16 x 17 at x 0, 18 and 36 (close, minimise, move); the close cell is the one used.
    juce::Image makeWindowButtons (bool lit)
    {
        // Cells are 15 × 16 at x 0.5, 18.5 and 36.5. The half-pixel offsets put the 1-pixel
        // outlines on whole pixels. lit swaps the metal body for amber and the light glyph for a
        // dark one.
        auto image = makeImage (53, 17);
        juce::Graphics g (image);

        for (int cell = 0; cell < 3; ++cell)
        {
            juce::Rectangle<float> body ((float) cell * 18.0f + 0.5f, 0.5f, 15.0f, 16.0f);
            g.setGradientFill (lit ? verticalGradient (Palette::amberBright, body.getY(), Palette::amberDeep, body.getBottom())
                                   : verticalGradient (Palette::metalMid, body.getY(), Palette::metalDark, body.getBottom()));
            g.fillRoundedRectangle (body, 3.0f);
            g.setColour (juce::Colours::black);
            g.drawRoundedRectangle (body, 3.0f, 1.0f);

            const auto c = body.getCentre();
            g.setColour (lit ? Palette::graphiteBlack : Palette::edgeLight);

            // Cell 0 gets a cross, cell 1 a low bar, and cell 2 three stacked bars, following the
            // close, minimise and move order above.
            if (cell == 0)
            {
                juce::Path cross;
                cross.startNewSubPath (c.x - 3.5f, c.y - 3.5f);
                cross.lineTo (c.x + 3.5f, c.y + 3.5f);
                cross.startNewSubPath (c.x + 3.5f, c.y - 3.5f);
                cross.lineTo (c.x - 3.5f, c.y + 3.5f);
                g.strokePath (cross, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
            }
            else if (cell == 1)
            {
                g.fillRect (c.x - 4.0f, c.y + 2.0f, 8.0f, 1.8f);
            }
            else
            {
                // The three bars sit at c.y - 3, c.y and c.y + 3, each 1.4 high and 8 wide.
                for (int i = -1; i <= 1; ++i)
                    g.fillRect (c.x - 4.0f, c.y + (float) i * 3.0f - 0.7f, 8.0f, 1.4f);
            }
        }

        return image;
    }

    //==============================================================================
    // On-screen keyboard keys, scaled by the drawer, and the engine's keyboard strip.
    // White keys are opaque; black keys carry alpha so that the white keys show
    // past their rounded ends.
    juce::Image makeWhiteKey (bool pressed)
    {
        // The key is opaque. Its rectangle starts at y -4, so the top corners fall above the image
        // and only the bottom corners are rounded. The surround colour shows past those corners
        // and along the half-pixel sides.
        auto image = makeImage (25, 152, false);
        juce::Graphics g (image);
        const float w = 25.0f, h = 152.0f;

        g.fillAll (juce::Colour (0xff1a1c1f));
        juce::Rectangle<float> key (0.5f, -4.0f, w - 1.0f, h + 3.5f);

        g.setGradientFill (verticalGradient (pressed ? juce::Colour (0xffc9ced6) : juce::Colour (0xffe9e9e4), 0.0f,
                                             pressed ? juce::Colour (0xffe2e5ea) : juce::Colour (0xfffdfdfb), h));
        g.fillRoundedRectangle (key, 3.0f);

        // Shadow under the drawer's edge, deeper while the key is down.
        g.setGradientFill (verticalGradient (juce::Colours::black.withAlpha (pressed ? 0.45f : 0.3f), 0.0f,
                                             juce::Colours::transparentBlack, pressed ? 14.0f : 9.0f));
        g.fillRect (key.withHeight (16.0f));

        // Lit front edge at the bottom.
        const float frontHeight = pressed ? 4.0f : 7.0f;
        g.setGradientFill (verticalGradient (juce::Colour (0xffd4d4cf), h - frontHeight - 1.0f,
                                             juce::Colour (0xffb8b8b2), h - 1.0f));
        g.fillRoundedRectangle (key.getX() + 1.0f, h - frontHeight - 1.0f, key.getWidth() - 2.0f, frontHeight, 2.0f);

        if (pressed)
        {
            g.setColour (Palette::amber.withAlpha (0.55f));
            g.fillRect (key.getX() + 3.0f, h - 3.0f, key.getWidth() - 6.0f, 1.5f);
        }

        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawRoundedRectangle (key, 3.0f, 1.0f);
        return image;
    }

    juce::Image makeBlackKey (bool pressed)
    {
        // The black key keeps alpha, so the pixels outside its rounded bottom corners stay
        // transparent and the white keys show there. The body starts at y -3, so its top corners
        // fall outside the image.
        auto image = makeImage (16, 100);
        juce::Graphics g (image);
        const float w = 16.0f, h = 100.0f;

        juce::Rectangle<float> body (0.5f, -3.0f, w - 1.0f, h + 2.5f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0c0d0f), 0.0f, 0.0f,
                                                 juce::Colour (0xff0c0d0f), w, 0.0f, false));
        g.fillRoundedRectangle (body, 2.0f);

        // The top face, shorter at the bottom while the key is down.
        const float faceBottom = pressed ? h - 5.0f : h - 10.0f;
        juce::Rectangle<float> face (2.5f, 0.0f, w - 5.0f, faceBottom);
        g.setGradientFill (verticalGradient (pressed ? juce::Colour (0xff2e3238) : juce::Colour (0xff202226), 0.0f,
                                             pressed ? juce::Colour (0xff4a5058) : juce::Colour (0xff3a3e44), faceBottom));
        g.fillRoundedRectangle (face, 1.5f);

        // Gloss down the face.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.0f), face.getX(), 0.0f,
                                                 juce::Colours::white.withAlpha (pressed ? 0.10f : 0.18f), face.getCentreX(), 0.0f, true));
        g.fillRect (face.reduced (1.0f, 2.0f));

        if (pressed)
        {
            g.setColour (Palette::amber.withAlpha (0.6f));
            g.fillRect (face.getX() + 1.0f, faceBottom - 2.0f, face.getWidth() - 2.0f, 1.2f);
        }

        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (body, 2.0f, 1.0f);
        return image;
    }

    juce::Image makeKeyboardStrip()
    {
        // The strip is 1440 × 78. It has a 2-row amber top and 240 faint one-pixel lines every 6
        // columns from x 0 to 1434, over rows 6 to 71.
        auto image = makeImage (1440, 78);
        juce::Graphics g (image);

        g.setGradientFill (verticalGradient (juce::Colour (0xff2a2d31), 0.0f, juce::Colour (0xff121315), 78.0f));
        g.fillAll();
        g.setColour (Palette::amber);
        g.fillRect (0, 0, 1440, 2);
        g.setColour (juce::Colours::white.withAlpha (0.06f));

        for (int x = 0; x < 1440; x += 6)
            g.fillRect (x, 6, 1, 66);

        return image;
    }

    //==============================================================================
    // The sequencer page and the on-screen keyboard drawer.

    // A sequencer track: stretched to each track's size, so it holds only shading that
    // survives stretching; the top 15 rows carry the reset cells.
    juce::Image makeSequencerTrack()
    {
        // The track is opaque. It has a header gradient over rows 0 to 15, a dark separator at row
        // 16, a bevel on all four sides, and a cyan glow filling the rest.
        constexpr int w = 458, h = 155;
        auto image = makeImage (w, h, false);
        juce::Graphics g (image);

        g.setGradientFill (verticalGradient (juce::Colour (0xff1f2226), 0.0f, juce::Colour (0xff101214), (float) h));
        g.fillAll();

        g.setGradientFill (verticalGradient (juce::Colour (0xff2b2f34), 0.0f, juce::Colour (0xff1a1c20), 16.0f));
        g.fillRect (0, 0, w, 16);
        g.setColour (juce::Colour (0xff070809));
        g.fillRect (0, 16, w, 1);

        // Bevel: light along the top and left, dark along the bottom and right.
        g.setColour (Palette::metalMid);
        // The bevel is drawn after the header, so row 0 and column 0 take the light metal colour
        // over the header too.
        g.fillRect (0, 0, w, 1);
        g.fillRect (0, 0, 1, h);
        g.setColour (Palette::graphiteBlack);
        g.fillRect (0, h - 1, w, 1);
        g.fillRect (w - 1, 0, 1, h);

        // A faint glow of the editor's cyan rising from the floor of the track.
        g.setGradientFill (verticalGradient (Palette::cyanDeep.withAlpha (0.0f), (float) h * 0.55f,
                                             Palette::cyanDeep.withAlpha (0.28f), (float) h));
        // The glow covers x 1 to w - 2 and rows 17 to h - 2, which leaves the bevel and the
        // separator row untouched.
        g.fillRect (1, 17, w - 2, h - 18);
        return image;
    }

    // The drawer's top strip: stretched along the whole window, so only its rows vary.
    juce::Image makeDrawerStrip()
    {
        // From the top, the rows are: amber at rows 0 and 1, half-bright amber at row 2, faint
        // light lines at rows 8 and 12, and black at row 19. The gradient starts at row 2, below
        // the amber band.
        constexpr int w = 100, h = 20;
        auto image = makeImage (w, h, false);
        juce::Graphics g (image);

        g.setGradientFill (verticalGradient (juce::Colour (0xff3b3f45), 2.0f, juce::Colour (0xff17191c), (float) h));
        g.fillAll();
        g.setColour (Palette::amber);
        g.fillRect (0, 0, w, 2);
        g.setColour (Palette::amberBright.withAlpha (0.5f));
        g.fillRect (0, 2, w, 1);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRect (0, 8, w, 1);
        g.fillRect (0, 12, w, 1);
        g.setColour (juce::Colours::black);
        g.fillRect (0, h - 1, w, 1);
        return image;
    }

    // The housing behind a wheel, drawn at 43 x 116 units with the wheel over its left
    // part (1..32 across, 2..114 down); a scale of ticks runs down its right part.
    juce::Image makeWheelHousing()
    {
        // The housing is drawn at 81 × 206 pixels. The slot at x 1 to 61 and y 3 to 203 takes the
        // wheel, and the tick scale starts at x 66.
        constexpr float w = 81.0f, h = 206.0f;
        auto image = makeImage ((int) w, (int) h);
        juce::Graphics g (image);

        const juce::Rectangle<float> body (0.5f, 0.5f, w - 1.0f, h - 1.0f);
        // The metal gradient runs across the width, from dark at the left through mid metal at 45%
        // to near black at the right.
        juce::ColourGradient metal (Palette::metalDark, 0.0f, 0.0f, Palette::graphiteBlack, w, 0.0f, false);
        metal.addColour (0.45, Palette::metalMid);
        g.setGradientFill (metal);
        g.fillRoundedRectangle (body, 7.0f);
        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (body, 7.0f, 1.0f);

        const juce::Rectangle<float> slot (1.0f, 3.0f, 60.0f, 200.0f);
        g.setColour (Palette::graphiteBlack);
        g.fillRoundedRectangle (slot, 5.0f);
        g.setColour (Palette::metalLight.withAlpha (0.35f));
        g.drawRoundedRectangle (slot.expanded (0.5f), 5.0f, 1.0f);

        // There are 13 ticks at y 12, 27, and so on to 192. The seventh (i = 6, y 102) is the
        // centre mark: amber, 11 wide and 2 high. The others are 7 × 1 at 70% alpha.
        for (int i = 0; i <= 12; ++i)
        {
            const float y = 12.0f + (float) i * 15.0f;
            const bool centre = i == 6;
            g.setColour (centre ? Palette::amber : Palette::metalLight.withAlpha (0.7f));
            g.fillRect (66.0f, y - (centre ? 1.0f : 0.5f), centre ? 11.0f : 7.0f, centre ? 2.0f : 1.0f);
        }

        return image;
    }

    // main appends this list after allPictures, so these files are written, printed and previewed
    // last. Each pair is copied into a Picture there.
    std::vector<std::pair<const char*, std::function<juce::Image()>>> sequencerAndDrawerPictures()
    {
        return {
            { "sequencer_track.png", makeSequencerTrack },
            { "drawer_strip.png",    makeDrawerStrip },
            { "wheel_housing.png",   makeWheelHousing },
        };
    }

    //==============================================================================
    // Library window buttons: drawn at twice their size on screen (the body 200 x 48 into
    // 100 x 24, the cap 10 x 48 into 5 x 24). The body is rounded on the left and open on
    // the right, where the cap closes it.
    void drawLibraryButtonFace (juce::Graphics& g, juce::Rectangle<float> face, bool hover)
    {
        // Hover only lifts both gradient colours. The shape, outline and line positions are the
        // same in both states.
        const auto top = hover ? juce::Colour (0xff5a5f68) : juce::Colour (0xff464a52);
        const auto bottom = hover ? juce::Colour (0xff2c2f34) : juce::Colour (0xff1f2125);

        g.setGradientFill (verticalGradient (top, face.getY(), bottom, face.getBottom()));
        g.fillRoundedRectangle (face, 10.0f);

        // Gloss on the upper half.
        g.setGradientFill (verticalGradient (juce::Colours::white.withAlpha (0.16f), face.getY(),
                                             juce::Colours::white.withAlpha (0.0f), face.getCentreY()));
        g.fillRoundedRectangle (face.withHeight (face.getHeight() * 0.5f).reduced (2.0f, 1.0f), 8.0f);

        g.setColour (juce::Colours::black);
        // The outline is 3 pixels wide and the corner radius 10 because the face is drawn at twice
        // its on-screen size; at half size they become 1.5 and 5.
        g.drawRoundedRectangle (face, 10.0f, 3.0f);

        // The amber line along the bottom edge, brighter under the mouse.
        g.setColour (hover ? Palette::amberBright : Palette::amberDeep.withAlpha (0.8f));
        // The amber line starts 8 in from the face's left end, sits 7 above its bottom, and is 3
        // high.
        g.fillRect (face.getX() + 8.0f, face.getBottom() - 7.0f, face.getWidth() - 16.0f, 3.0f);
    }

    juce::Image makeLibraryButton (bool hover)
    {
        auto image = makeImage (200, 48);
        juce::Graphics g (image);
        // Reaching past the right edge leaves that side straight: the cap rounds it off.
        drawLibraryButtonFace (g, { 2.0f, 2.0f, 230.0f, 44.0f }, hover);
        return image;
    }

    juce::Image makeLibraryButtonCap (bool hover)
    {
        auto image = makeImage (10, 48);
        juce::Graphics g (image);
        // The face runs from x -230 to 8, so only its rounded right end and a 2-pixel margin fall
        // inside the 10-wide image. The amber line ends at face.getRight() - 8 = 0, so none of it
        // shows in the cap.
        drawLibraryButtonFace (g, { -230.0f, 2.0f, 238.0f, 44.0f }, hover);
        return image;
    }

    // Category button: only the top 9 rows are drawn, stretched to the button's height;
    // columns 0..1 and 98..99 are its edges.
    juce::Image makeCategoryButton()
    {
        auto image = makeImage (100, 18);
        juce::Graphics g (image);

        // Two gradient halves meet at row 9. Then the edge columns go on top: dark at 0 and 99,
        // amber at 1, grey at 98, and a light row 0 between columns 2 and 97.
        g.setGradientFill (verticalGradient (juce::Colour (0xffd9d6cf), 0.0f, juce::Colour (0xffa9a49a), 9.0f));
        g.fillRect (0, 0, 100, 9);
        g.setGradientFill (verticalGradient (juce::Colour (0xffa9a49a), 9.0f, juce::Colour (0xff7d786f), 18.0f));
        g.fillRect (0, 9, 100, 9);

        g.setColour (juce::Colours::white.withAlpha (0.45f));
        g.fillRect (2, 0, 96, 1);
        g.setColour (Palette::graphiteBlack);
        g.fillRect (0, 0, 1, 18);
        g.fillRect (99, 0, 1, 18);
        g.setColour (Palette::amberDeep);
        g.fillRect (1, 0, 1, 18);
        g.setColour (juce::Colour (0xff5a564f));
        g.fillRect (98, 0, 1, 18);
        return image;
    }

    //==============================================================================
    // About box: the product panel (460 x 260, opaque) with room at the left for the
    // version texts the box draws over it, and the maker's logo (389 x 162).
    void drawDesktopModule (juce::Graphics& g, juce::Rectangle<float> body)
    {
        // The shadow is the same rounded shape offset by (3, 5) and drawn first, so it shows below
        // and to the right of the module.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRoundedRectangle (body.translated (3.0f, 5.0f), 9.0f);

        g.setGradientFill (verticalGradient (Palette::graphite, body.getY(), Palette::graphiteBlack, body.getBottom()));
        g.fillRoundedRectangle (body, 9.0f);
        g.setColour (Palette::metalMid);
        g.drawRoundedRectangle (body.reduced (0.5f), 9.0f, 1.0f);

        // An orange strip along the top.
        g.setColour (Palette::panelOrange);
        g.fillRect (body.getX() + 8.0f, body.getY() + 8.0f, body.getWidth() - 16.0f, 3.0f);

        // The small display sits 14 in and 20 down from the module's corner, with a fixed text
        // drawn left-aligned inside a 4 by 2 margin.
        const auto lcd = juce::Rectangle<float> (body.getX() + 14.0f, body.getY() + 20.0f, 62.0f, 22.0f);
        g.setGradientFill (verticalGradient (Palette::lcdTop, lcd.getY(), Palette::lcdBottom, lcd.getBottom()));
        g.fillRoundedRectangle (lcd, 2.0f);
        g.setColour (Palette::graphiteDark);
        g.setFont (boldFont (9.0f));
        g.drawText ("A 001", lcd.reduced (4.0f, 2.0f), juce::Justification::centredLeft, false);

        // Four LEDs are spaced 14 apart, starting 70 in from the module's right edge. Only the
        // second one, led 1, is lit.
        for (int led = 0; led < 4; ++led)
        {
            g.setColour (led == 1 ? Palette::ledRed : Palette::ledRedOff);
            g.fillEllipse (body.getRight() - 70.0f + 14.0f * (float) led, body.getY() + 28.0f, 6.0f, 6.0f);
        }

        // Three rows of knobs.
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 5; ++column)
            {
                // The five columns are spread so the first and last centres sit 22 in from each
                // side. For the 150-wide body the step is (150 - 44) / 4 = 26.5. The rows are 30
                // apart, starting 62 below the top.
                const auto cx = body.getX() + 22.0f + (float) column * ((body.getWidth() - 44.0f) / 4.0f);
                const auto cy = body.getY() + 62.0f + (float) row * 30.0f;
                const auto radius = 9.0f;

                g.setGradientFill (juce::ColourGradient (Palette::metalLight, cx - radius, cy - radius,
                                                         Palette::metalDark, cx + radius, cy + radius, false));
                g.fillEllipse (cx - radius, cy - radius, radius * 2.0f, radius * 2.0f);
                g.setColour (juce::Colour (0xff1d2024));
                g.fillEllipse (cx - 6.5f, cy - 6.5f, 13.0f, 13.0f);

                // The pointer angles vary with (row × 5 + column × 3) mod 10, giving ten steps of
                // 0.45 radians from -2.2. For example, row 1, column 2 gives 11 mod 10 = 1 and an
                // angle of -1.75.
                const auto angle = -2.2f + 0.45f * (float) ((row * 5 + column * 3) % 10);
                g.setColour (Palette::amberBright);
                g.drawLine (cx + 1.5f * std::sin (angle), cy - 1.5f * std::cos (angle),
                            cx + 6.0f * std::sin (angle), cy - 6.0f * std::cos (angle), 1.6f);
            }
        }
    }

    juce::Image makeAboutPanel()
    {
        // The panel is opaque, so the gradient fill below sets every pixel before anything else is
        // drawn.
        auto image = makeImage (460, 260, false);
        juce::Graphics g (image);

        g.setGradientFill (verticalGradient (juce::Colour (0xfff1ede6), 0.0f, juce::Colour (0xffd8d2c7), 260.0f));
        g.fillAll();

        // Fine brushed lines across the face.
        for (int y = 2; y < 214; y += 3)
        {
            // The lines fall on rows 2, 5, 8 and so on up to 212, just above the orange band.
            // Those rows alternate between even and odd, so the lines alternate between 22% and
            // 10% white.
            g.setColour (juce::Colours::white.withAlpha (y % 2 == 0 ? 0.22f : 0.10f));
            g.fillRect (0, y, 460, 1);
        }

        g.setColour (Palette::amberDeep);
        g.setFont (boldFont (12.0f).withExtraKerningFactor (0.4f));
        g.drawText ("RIZED DSK", juce::Rectangle<float> (38.0f, 24.0f, 220.0f, 14.0f), juce::Justification::centredLeft, false);

        g.setFont (boldFont (48.0f).withExtraKerningFactor (0.05f));
        g.setColour (juce::Colours::black.withAlpha (0.18f));
        g.drawText ("TAVREL", juce::Rectangle<float> (36.0f, 36.0f, 240.0f, 52.0f).translated (1.5f, 2.0f),
                    juce::Justification::centredLeft, false);
        g.setColour (Palette::graphiteDark);
        g.drawText ("TAVREL", juce::Rectangle<float> (36.0f, 36.0f, 240.0f, 52.0f), juce::Justification::centredLeft, false);

        g.setColour (Palette::panelOrange);
        g.fillRect (38.0f, 90.0f, 150.0f, 3.0f);

        // The module spans x 290 to 440 and y 36 to 194, to the right of the name and above the
        // band that starts at row 214.
        drawDesktopModule (g, { 290.0f, 36.0f, 150.0f, 158.0f });

        // The orange band along the bottom.
        g.setGradientFill (verticalGradient (Palette::amber, 214.0f, Palette::panelOrange, 260.0f));
        // The band fills rows 214 to 259. A bright amber row 214 then marks its top edge.
        g.fillRect (0, 214, 460, 46);
        g.setColour (Palette::amberBright);
        g.fillRect (0, 214, 460, 1);
        g.setColour (juce::Colours::white);
        g.setFont (boldFont (12.0f).withExtraKerningFactor (0.3f));
        g.drawText ("SOUND EDITOR  +  LIBRARIAN", juce::Rectangle<float> (36.0f, 214.0f, 400.0f, 46.0f),
                    juce::Justification::centredLeft, false);

        g.setColour (Palette::metalMid);
        g.drawRect (0, 0, 460, 260, 1);
        return image;
    }

    juce::Image makeAboutLogo()
    {
        auto image = makeImage (389, 162);
        juce::Graphics g (image);

        // Emblem: a gate of two amber pillars under an arch, in a dark disc.
        const auto disc = juce::Rectangle<float> (12.0f, 21.0f, 120.0f, 120.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillEllipse (disc.translated (2.0f, 3.0f));
        g.setGradientFill (verticalGradient (Palette::graphite, disc.getY(), Palette::graphiteBlack, disc.getBottom()));
        g.fillEllipse (disc);
        g.setColour (Palette::amber);
        g.drawEllipse (disc.reduced (3.0f), 3.0f);

        juce::Path gate;
        gate.startNewSubPath (46.0f, 112.0f);
        gate.lineTo (46.0f, 72.0f);
        // JUCE measures arc angles clockwise from straight up. This arc around (72, 72) with
        // radius 26 starts at (46, 72), passes over the top at (72, 46) and ends at (98, 72). With
        // startAsNewSubPath false it joins the left pillar, so the gate is a single stroke up,
        // over and down.
        gate.addCentredArc (72.0f, 72.0f, 26.0f, 26.0f, 0.0f, -juce::MathConstants<float>::halfPi,
                            juce::MathConstants<float>::halfPi, false);
        gate.lineTo (98.0f, 112.0f);
        g.setGradientFill (juce::ColourGradient (Palette::amberBright, 40.0f, 50.0f, Palette::amberDeep, 100.0f, 115.0f, false));
        // Butt caps end both pillars flat at y 112, where the base bar filled next (x 36 to 108, y
        // 112 to 118) sits under them.
        g.strokePath (gate, juce::PathStrokeType (9.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        g.fillRect (36.0f, 112.0f, 72.0f, 6.0f);

        g.setFont (boldFont (34.0f).withExtraKerningFactor (0.02f));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawText ("MARLOWGATE", juce::Rectangle<float> (148.0f, 46.0f, 240.0f, 48.0f).translated (1.5f, 2.0f),
                    juce::Justification::centredLeft, false);
        g.setColour (Palette::edgeLight);
        g.drawText ("MARLOWGATE", juce::Rectangle<float> (148.0f, 46.0f, 240.0f, 48.0f), juce::Justification::centredLeft, false);

        g.setColour (Palette::amber);
        g.fillRect (150.0f, 96.0f, 232.0f, 2.0f);
        g.setFont (boldFont (12.0f).withExtraKerningFactor (0.5f));
        g.setColour (Palette::edgeLight.withAlpha (0.85f));
        g.drawText ("AUDIO SOFTWARE", juce::Rectangle<float> (150.0f, 100.0f, 232.0f, 18.0f), juce::Justification::centredLeft, false);
        return image;
    }

    //==============================================================================
    // Global settings panel: the on/off switch (105 x 22; OFF at x 0 and ON at x 36,
    // each 35 x 22) and the panel's close box (30 x 30, drawn at half size).
    juce::Image makeGlobalToggle()
    {
        // Cells start at x 0 and 36. In each, the 32 × 13 track sits at x + 1.5, y 4.5. The 13 ×
        // 17 knob stands taller than the track: it is 1 in from the track's left end when off and
        // 18 in when on, covering the left or right end.
        auto image = makeImage (105, 22);
        juce::Graphics g (image);

        for (int cell = 0; cell < 2; ++cell)
        {
            const bool on = cell == 1;
            juce::Rectangle<float> track ((float) cell * 36.0f + 1.5f, 4.5f, 32.0f, 13.0f);

            if (on)
                g.setGradientFill (verticalGradient (Palette::amberDeep, track.getY(), Palette::amberBright, track.getBottom()));
            else
                g.setGradientFill (verticalGradient (juce::Colour (0xff08090a), track.getY(), juce::Colour (0xff2a2e33), track.getBottom()));

            g.fillRoundedRectangle (track, 6.5f);
            g.setColour (juce::Colours::black.withAlpha (0.85f));
            g.drawRoundedRectangle (track, 6.5f, 1.0f);

            juce::Rectangle<float> knob (track.getX() + (on ? 18.0f : 1.0f), 2.5f, 13.0f, 17.0f);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillRoundedRectangle (knob.translated (0.0f, 0.8f), 3.0f);
            g.setGradientFill (verticalGradient (juce::Colour (0xfff2f2f2), knob.getY(), Palette::metalLight, knob.getBottom()));
            g.fillRoundedRectangle (knob, 3.0f);
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.drawRoundedRectangle (knob, 3.0f, 0.8f);

            // A small LED dot at the knob's centre shows the state: red when on, dark when off.
            g.setColour (on ? Palette::ledRed : Palette::ledRedOff);
            g.fillEllipse (knob.getCentreX() - 2.0f, knob.getCentreY() - 2.0f, 4.0f, 4.0f);
        }

        return image;
    }

    juce::Image makeCloseBox()
    {
        auto image = makeImage (30, 30);
        juce::Graphics g (image);
        // The box is drawn at 30 × 30 for a 15 × 15 box on screen, so the 2-pixel outline and the
        // 3.6-wide cross appear as 1 and 1.8.
        juce::Rectangle<float> body (1.0f, 1.0f, 28.0f, 28.0f);

        g.setGradientFill (verticalGradient (Palette::metalMid, body.getY(), Palette::metalDark, body.getBottom()));
        g.fillRoundedRectangle (body, 6.0f);
        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (body, 6.0f, 2.0f);

        const auto c = body.getCentre();
        juce::Path cross;
        cross.startNewSubPath (c.x - 7.0f, c.y - 7.0f);
        cross.lineTo (c.x + 7.0f, c.y + 7.0f);
        cross.startNewSubPath (c.x + 7.0f, c.y - 7.0f);
        cross.lineTo (c.x - 7.0f, c.y + 7.0f);
        g.setColour (Palette::edgeLight);
        g.strokePath (cross, juce::PathStrokeType (3.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
        return image;
    }

    //==============================================================================
    struct Picture
    {
        // The name of the file written into the output folder. It is also printed and used as the
        // label on the preview sheet.
        const char* fileName;
        // main calls this once per run, in list order, and writes whatever image it returns.
        std::function<juce::Image()> make;
    };

    // The order here is the order in which files are written, printed and stacked on the preview
    // sheet. Pictures that come in variants use lambdas to fix their arguments.
    std::vector<Picture> allPictures()
    {
        return {
            { "knob_strip.png",       [] { return makeKnobStrip (false); } },
            { "knob_strip_centred.png", [] { return makeKnobStrip (true); } },
            { "value_box.png",        makeValueBox },
            { "value_arrow.png",      makeValueArrow },
            { "value_frame.png",      makeValueFrame },
            { "control_led.png",      makeControlLed },
            { "envelope_background.png", makeEnvelopeBackground },
            { "glass.png",            makeGlass },
            { "lcd.png",              makeLcd },
            { "grid_background.png",  makeGridBackground },
            { "grid_thumb.png",       makeGridThumb },
            { "wheel_strip.png",      makeWheelStrip },
            { "switch_led.png",       makeSwitchLed },
            { "check_on.png",         [] { return makeCheckBox (1.0f, true, false); } },
            { "check_off.png",        [] { return makeCheckBox (0.0f, false, false); } },
            { "check_pressed.png",    [] { return makeCheckBox (0.5f, false, true); } },
            { "velocity_frame.png",   makeVelocityFrame },
            { "octave_strip.png",     makeOctaveStrip },
            { "slider_track.png",     [] { return makeSlider (false); } },
            { "slider_pressed.png",   [] { return makeSlider (true); } },
            { "editor_logo_top.png",         makeTopLogo },
            { "editor_logo_bottom.png",      makeBottomLogo },
            { "window_buttons.png",          [] { return makeWindowButtons (false); } },
            { "window_buttons_lit.png",      [] { return makeWindowButtons (true); } },
            { "white_key.png",               [] { return makeWhiteKey (false); } },
            { "white_key_down.png",          [] { return makeWhiteKey (true); } },
            { "black_key.png",               [] { return makeBlackKey (false); } },
            { "black_key_down.png",          [] { return makeBlackKey (true); } },
            { "keyboard_strip.png",          makeKeyboardStrip },
            { "library_button.png",          [] { return makeLibraryButton (false); } },
            { "library_button_hover.png",    [] { return makeLibraryButton (true); } },
            { "library_button_cap.png",      [] { return makeLibraryButtonCap (false); } },
            { "library_button_cap_hover.png", [] { return makeLibraryButtonCap (true); } },
            { "category_button.png",         makeCategoryButton },
            { "about_panel.png",             makeAboutPanel },
            { "about_logo.png",              makeAboutLogo },
            { "global_toggle.png",           makeGlobalToggle },
            { "close_box.png",               makeCloseBox },
        };
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // A juce::FileOutputStream opened on an existing file writes at its end. Deleting the file
        // first makes the PNG start at byte 0 instead of following the old contents.
        file.deleteFile();
        juce::FileOutputStream out (file);

        // On failure main reports the path and stops. Files already written in the run stay in
        // place.
        if (! out.openedOk())
            return false;

        juce::PNGImageFormat png;
        return png.writeImageToStream (image, out);
    }

    // All pictures at the scales 0.5, 1 and 1.5 on the editor's colours.
    juce::Image makePreviewSheet (const std::vector<std::pair<juce::String, juce::Image>>& images)
    {
        const float scales[] = { 0.5f, 1.0f, 1.5f };
        const int sheetWidth = 1700;
        int y = 10;

        juce::Image sheet (juce::Image::RGB, sheetWidth, 2400, true);
        juce::Graphics g (sheet);
        g.fillAll (Palette::sectionGrey);

        for (const auto& [name, image] : images)
        {
            // Pictures wider than 600 are cut to their left 600 columns, so long strips show only
            // their first frames. The knob strip shows frames 0 to 9 whole and part of frame 10.
            const auto shown = image.getWidth() > 600 ? image.getClippedImage ({ 0, 0, 600, image.getHeight() }) : image;
            g.setColour (juce::Colours::white);
            g.setFont (13.0f);
            g.drawText (name, 10, y, 200, 16, juce::Justification::left);

            // The row height starts at 16, the label's height, so a row never gets shorter than
            // its name.
            int x = 220, rowHeight = 16;
            for (auto s : scales)
            {
                // Worked example: the 200 × 18 value box is shown at 100 × 9 at x 220, at 200 × 18
                // at x 340, and at 300 × 27 at x 560. The row height becomes 27, so the next row
                // starts 41 lower.
                const int w = juce::roundToInt ((float) shown.getWidth() * s);
                const int h = juce::roundToInt ((float) shown.getHeight() * s);
                g.setColour (Palette::panelOrange);
                // The orange backing is 2 pixels larger than the picture on each side, so
                // transparent parts show against the editor's orange and each copy has a visible
                // border.
                g.fillRect (x - 2, y - 2, w + 4, h + 4);
                g.setOpacity (1.0f);
                g.drawImage (shown, x, y, w, h, 0, 0, shown.getWidth(), shown.getHeight());
                x += w + 20;
                rowHeight = juce::jmax (rowHeight, h);
            }

            y += rowHeight + 14;
        }

        // The sheet is trimmed to the height actually used, but never taller than the 2400 rows it
        // was created with.
        return sheet.getClippedImage ({ 0, 0, sheetWidth, juce::jmin (y, 2400) });
    }
}

#ifndef TAVREL_PICTURE_MAKER_NO_MAIN
int main (int argc, char** argv)
{
    // This keeps JUCE's GUI subsystem initialised for the whole run, before any image or font is
    // made.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile ("resources/images");
    juce::File preview;

    // Arguments are read left to right. --preview takes the next argument as the sheet's path. Any
    // other argument sets the output folder, so with several the last one wins. A --preview with
    // nothing after it becomes the folder name. Relative paths resolve against the working
    // directory.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--preview" && i + 1 < argc)
            preview = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
    }

    // createDirectory also creates missing parent folders, and an existing folder counts as
    // success. Only a real failure stops the run here.
    if (! folder.createDirectory())
    {
        std::cerr << "Cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    std::vector<std::pair<juce::String, juce::Image>> made;

    // A copy of the list is made so the sequencer and drawer pictures can be appended to it after
    // the main set.
    auto pictures = allPictures();

    for (const auto& [fileName, make] : sequencerAndDrawerPictures())
        pictures.push_back ({ fileName, make });

    // Each picture is made, written and printed as its name and size. The first write that fails
    // ends the run with exit code 1.
    for (const auto& picture : pictures)
    {
        auto image = picture.make();
        const auto file = folder.getChildFile (picture.fileName);

        if (! writePng (image, file))
        {
            std::cerr << "Cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        std::cout << picture.fileName << " " << image.getWidth() << "x" << image.getHeight() << "\n";
        // The images are kept, paired with their names, for the optional preview sheet.
        made.emplace_back (picture.fileName, image);
    }

    // A default juce::File means --preview was not given, so the sheet is only made and written
    // when a path was supplied.
    if (preview != juce::File() && ! writePng (makePreviewSheet (made), preview))
    {
        std::cerr << "Cannot write " << preview.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
#endif
