/*
 * Builds and paints the sound editor panel. The constructor creates the controls, graphs,
 * SEQUENCER button and program display, copies the section boxes from the control table, and
 * listens to every control and graph. setScale re-places the children from their design bounds,
 * and paint draws rings, boxes, titles and logos at that scale. A popup click on a section, a
 * control's zoom event and a graph's popup click all end in requestZoom.
 */
#include "EditorPanel.h"

#include <cmath>

#include "EditorControls.h"
#include "EditorPictures.h"
#include "Envel.h"
#include "LCD_Comp.h"
#include "QonsBut.h"
#include "TavrelLookAndFeel.h"
#include "engine/processor/TavrelAudioProcessor.h"

namespace
{
    const juce::Colour panelColour { 0xffd27b08 };
    const juce::Colour ringColour { 0xffd69000 };
    const juce::Colour outlineColour { 0xffe4e4e4 };

    // The same rectangles createEnvelopes uses (x 340, y 170 + 163 i), kept so that setScale can
    // scale them.
    const juce::Rectangle<int> envelopeBounds[EditorControls::numEnvelopes]
    {
        { 340, 170, 226, 82 },
        { 340, 333, 226, 82 },
        { 340, 496, 226, 82 }
    };

    const juce::Rectangle<int> sequencerButtonBounds { 910, 20, 96, 24 };
    const juce::Rectangle<int> programDisplayBounds { 674, 90, 180, 43 };
    const juce::Rectangle<int> topLogoBounds { 662, 13, 200, 65 };
    const juce::Rectangle<int> bottomLogoBounds { 365, 580, 179, 52 };

    // Each field is scaled and truncated on its own. At s = 0.5, {340, 333, 226, 82} becomes {170,
    // 166, 113, 41}.
    juce::Rectangle<int> scaled (juce::Rectangle<int> r, float s) noexcept
    {
        return { (int) ((float) r.getX() * s), (int) ((float) r.getY() * s),
                 (int) ((float) r.getWidth() * s), (int) ((float) r.getHeight() * s) };
    }

    bool isPopupClick (const juce::ModifierKeys& mods) noexcept
    {
        // Either the right button or Ctrl held with any button counts as a popup click.
        return mods.isRightButtonDown() || mods.isCtrlDown();
    }
}

EditorPanel::EditorPanel (TavrelAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    setOpaque (true);

    topLogo = EditorPictures::getTopLogo();
    bottomLogo = EditorPictures::getBottomLogo();

    EditorControls::createControls (*this, controls, processor);
    setupControls();

    // The panel listens to its own graphs, and changeListenerCallback routes their messages to
    // envelopeChanged.
    EditorControls::createEnvelopes (*this, envelopes, *this);

    sequencerButton = std::make_unique<QonsBut> ("SEQUENCER", 98, 5);
    addAndMakeVisible (*sequencerButton);
    sequencerButton->configure (sequencerButtonBounds.getX(), sequencerButtonBounds.getY(),
                                sequencerButtonBounds.getWidth(), sequencerButtonBounds.getHeight(), true);

    programDisplay = std::make_unique<LCD_Comp> (&processor.getEngine());
    addAndMakeVisible (*programDisplay);
    programDisplay->setTopLeftPosition (programDisplayBounds.getPosition());

    for (auto* control : controls)
        control->addListener (this);

    // paint, mouseDown and placeTitle read these copies, and each of their loops stops at
    // sectionCount.
    for (int i = 0; i < ControlTable::numSections; ++i)
        sections[(size_t) i] = ControlTable::getSections()[(size_t) i];

    sectionCount = ControlTable::numSections;

    EditorControls::fillControlBackgrounds (controls);

    setSize (1148, 700);
}

EditorPanel::~EditorPanel()
{
    // The controls are deleted here, while the panel and its other children still exist.
    controls.clear (true);
}

void EditorPanel::setupControls()
{
    EditorControls::configureControls (controls);
}

void EditorPanel::setScale (float newScale)
{
    scale = newScale;

    // jmin keeps the loop inside the array. Truncation puts a control at design x 101 at pixel 50
    // for scale 0.5.
    for (int i = 0; i < juce::jmin (ControlTable::numScaledControls, controls.size()); ++i)
    {
        auto* control = controls.getUnchecked (i);
        control->scale = scale;
        control->setBounds ((int) (control->designBounds.getX() * scale),
                            (int) (control->designBounds.getY() * scale),
                            (int) (control->designBounds.getWidth() * scale),
                            (int) (control->designBounds.getHeight() * scale));
    }

    for (int i = 0; i < envelopes.size(); ++i)
    {
        envelopes.getUnchecked (i)->scale = scale;
        envelopes.getUnchecked (i)->setBounds (scaled (envelopeBounds[i], scale));
    }

    // The caption keeps a margin of 3 units at each end and a fifth of the height.
    sequencerButton->fontHeight = TavrelLookAndFeel::fitTextHeight (sequencerButton->caption, 12.0f * scale,
                                                                    90.0f * scale, 19.2f * scale);
    sequencerButton->setBounds (scaled (sequencerButtonBounds, scale));

    // The display gets its new scale before the explicit repaint, so it redraws at that scale.
    programDisplay->setBounds (scaled (programDisplayBounds, scale));
    programDisplay->scale = scale;
    programDisplay->repaint();

    repaint();
}

void EditorPanel::updateControl (QonsCont& control, int value)
{
    EditorControls::updateControl (control, value, envelopes);
}

void EditorPanel::setLiveRepaint (bool live)
{
    EditorControls::setLiveRepaint (controls, envelopes, live);
}

void EditorPanel::qonsContEvent (int code, int, int section)
{
    // Only code 100 with a real section asks for zoom, so controls of section -1 never zoom.
    if (code == 100 && section >= 0)
        requestZoom (section);
}

void EditorPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (auto* envelope : envelopes)
        if (source == envelope)
            envelopeChanged (*envelope);
}

void EditorPanel::envelopeChanged (Envel& envelope)
{
    auto index = envelope.envelopeIndex;

    if (index < 0 || index >= EditorControls::numEnvelopes)
        return;

    // Code 1 follows a handle drag and code 100 a popup click. The graph index also serves as the
    // section to zoom.
    if (envelope.eventCode == 1)
        EditorControls::sendEnvelopeDrag (envelope, index, controls, processor);
    else if (envelope.eventCode == 100)
        requestZoom (index);
}

void EditorPanel::requestZoom (int section)
{
    // Section 3 gives 103. Change messages arrive later and can coalesce, so two requests before
    // delivery leave only the last code.
    zoomCode = ControlTable::zoomCodeBase + section;
    sendChangeMessage();
}

void EditorPanel::mouseDown (const juce::MouseEvent& event)
{
    if (! isPopupClick (event.mods))
        return;

    auto position = event.getPosition();
    auto mx = (float) position.x;
    auto my = (float) position.y;

    // Boxes are scaled into panel pixels and edges don't count. The first box containing the point
    // wins.
    for (int i = 0; i < sectionCount; ++i)
    {
        auto& box = sections[(size_t) i];

        if ((float) box.x * scale < mx && mx < (float) (box.x + box.w) * scale
             && (float) box.y * scale < my && my < (float) (box.y + box.h) * scale)
        {
            requestZoom (i);
            return;
        }
    }
}

juce::GlyphArrangement EditorPanel::placeTitle (int section) const
{
    juce::GlyphArrangement glyphs;

    if (! juce::isPositiveAndBelow (section, sectionCount))
        return glyphs;

    const auto& box = sections[(size_t) section];
    const juce::String title (box.title);
    const auto s = scale;
    const auto preferred = 14.0f * s;

    // The strip above the section's controls, up to the first control on the title's line.
    const auto left = (float) (box.x + 8);
    const auto top = (float) (box.y + 2), bottom = (float) (box.y + 20);
    auto right = (float) (box.x + box.w - 8);

    // The strip's right edge shrinks to 4 units left of any visible control of this section that
    // overlaps the strip vertically and starts at or past left. A control at x 200 caps it at 196.
    for (auto* control : controls)
    {
        const auto& area = control->designBounds;

        if (control->section == section && control->isVisible() && area.getY() < bottom
             && area.getBottom() > top && area.getX() >= left)
            right = juce::jmin (right, area.getX() - 4.0f);
    }

    // Whole pixels, so that the room never reaches into a control's truncated bounds.
    const auto roomBottom = std::floor (bottom * s);
    const juce::Rectangle<float> room (left * s, top * s, (right - left) * s, roomBottom - top * s);
    const auto height = TavrelLookAndFeel::fitTextHeight (title, preferred, room.getWidth(), room.getHeight(),
                                                          juce::Font::bold);

    // If the fitted height equals the preferred 14 s, the title sits on the fixed baseline box.y +
    // 16, snapped to whole pixels. Otherwise it is shrunk into the strip.
    if (std::abs (height - preferred) < 0.01f)
    {
        glyphs.addLineOfText (TavrelLookAndFeel::arial (preferred, juce::Font::bold), title,
                              (float) (int) ((float) (box.x + 8) * s), (float) (int) ((float) (box.y + 16) * s));
        return glyphs;
    }

    // Glyphs past the room's width plus one pixel are cut. The line is then moved into the room,
    // left-aligned and vertically centred.
    glyphs.addCurtailedLineOfText (TavrelLookAndFeel::arial (height, juce::Font::bold), title, 0.0f, 0.0f,
                                   room.getWidth() + 1.0f, false);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), room.getX(), room.getY(), room.getWidth(), room.getHeight(),
                          juce::Justification::centredLeft);
    return glyphs;
}

void EditorPanel::paint (juce::Graphics& g)
{
    const auto s = scale;

    g.fillAll (panelColour);

    g.setColour (ringColour);

    for (int k = 0; k < 5; ++k)
    {
        // Diameters grow by 1.7 each step (204, 346.8, 589.56, …) around design point (740, 500).
        // Each ring is stroked an eighth of its diameter wide.
        auto d = 204.0f * std::pow (1.7f, (float) k);
        g.drawEllipse ((740.0f - d / 2.0f) * s, (500.0f - d / 2.0f) * s, d * s, d * s, d / 8.0f * s);
    }

    // Every box is filled before any outline is stroked, so no neighbouring fill covers part of an
    // outline.
    for (int i = 0; i < sectionCount; ++i)
    {
        auto& box = sections[(size_t) i];
        juce::Rectangle<float> area ((float) box.x * s, (float) box.y * s, (float) box.w * s, (float) box.h * s);

        g.setColour (EditorControls::sectionColour);
        g.fillRoundedRectangle (area, 10.0f * s);
    }

    g.setColour (outlineColour);

    for (int i = 0; i < sectionCount; ++i)
    {
        auto& box = sections[(size_t) i];
        g.drawRoundedRectangle ((float) box.x * s, (float) box.y * s, (float) box.w * s, (float) box.h * s,
                                10.0f * s, 2.0f * s);
    }

    g.setColour (juce::Colours::white);

    for (int i = 0; i < sectionCount; ++i)
        placeTitle (i).draw (g);

    if (topLogo.isValid())
        g.drawImage (topLogo, scaled (topLogoBounds, s).toFloat());

    if (bottomLogo.isValid())
        g.drawImage (bottomLogo, scaled (bottomLogoBounds, s).toFloat());
}
