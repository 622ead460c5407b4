/*
 * Shows one section of the editor enlarged over a dimmed view, with its own copy of the controls
 * and envelope graphs. The constructor builds the controls and graphs, stores each control's
 * position relative to its section's box and hides them all. showSection then picks a scale for
 * the box, places and shows that section's controls and graph, and copies the editor's values into
 * them. Envelope drags come back through changeListenerCallback and go to the processor. A click
 * outside the box sends a change message to the owner.
 */
#include "FlashPanel.h"

#include "EditorControls.h"
#include "EditorPanel.h"
#include "Envel.h"
#include "engine/processor/TavrelAudioProcessor.h"

namespace
{
    const juce::Colour dimColour { 0x77000000 };
    const juce::Colour outlineColour { 0xffe4e4e4 };

    // The view's boxes are the editor's, 5 design units larger, and section 6 is titled.
    constexpr int boxGrowth = 5;

    // Where the enlarged box fits, its top lies 100 pixels down; in a smaller window the
    // box, its place and its contents shrink alike, keeping this margin to the edges.
    constexpr int designBoxTop = 100;
    constexpr int windowMargin = 10;
}

FlashPanel::FlashPanel (TavrelAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    setOpaque (false);

    EditorControls::createControls (*this, controls, processor);
    setupControls();

    EditorControls::createEnvelopes (*this, envelopes, *this);

    for (int i = 0; i < ControlTable::numSections; ++i)
    {
        // Copied by value, so the growth and the title change only the view's table and leave the
        // editor's alone.
        auto box = ControlTable::getSections()[(size_t) i];
        box.w += boxGrowth;
        box.h += boxGrowth;

        if (i == 6)
            box.title = "SEQUENCER";

        sections[(size_t) i] = box;
    }

    sectionCount = ControlTable::numSections;
    scale = zoomScale;
    shownSection = 0;
    shownControls.clear();
    boxX = boxY = 10;

    const auto& editorSections = ControlTable::getSections();

    for (int i = 0; i < controls.size(); ++i)
    {
        auto* control = controls.getUnchecked (i);
        control->setVisible (false);

        auto section = control->section;
        // The box's corner minus 4 units across and 2 down is the control's origin; a control with
        // no section (negative) keeps its absolute position.
        auto originX = section >= 0 ? editorSections[(size_t) section].x - 4 : 0;
        auto originY = section >= 0 ? editorSections[(size_t) section].y - 2 : 0;

        // Example: a control at design x 340 in a section whose editor box starts at x 300 gets
        // left = 340 - 296 = 44.
        auto left = (int) (control->designBounds.getX() - (float) originX);
        auto top = (int) (control->designBounds.getY() - (float) originY);
        rebasedPositions[(size_t) i] = { left, top };
        // From here on designBounds holds the rebased position, not the editor's.
        control->designBounds.setPosition ((float) left, (float) top);

        control->scale = scale;
        // These bounds leave out the box offset and are only provisional; the controls stay hidden
        // until showSection places them again.
        control->setBounds ((int) ((float) left * scale), (int) ((float) top * scale),
                            (int) (control->designBounds.getWidth() * scale),
                            (int) (control->designBounds.getHeight() * scale));

        if (section == shownSection)
            shownControls.add (i);
    }

    EditorControls::fillControlBackgrounds (controls);

    setSize (1148, 700);
    setLiveRepaint (false);
}

FlashPanel::~FlashPanel()
{
    // Deletes the controls explicitly, before the envelope graphs are destroyed.
    controls.clear (true);
}

void FlashPanel::setupControls()
{
    EditorControls::configureControls (controls);
}

juce::Point<int> FlashPanel::getRebasedPosition (int index) const
{
    // Out-of-range indices give (0, 0) instead of reading past the array.
    if (! juce::isPositiveAndBelow (index, ControlTable::numControls))
        return {};

    return rebasedPositions[(size_t) index];
}

juce::Rectangle<float> FlashPanel::getBoxArea() const noexcept
{
    // The clamp keeps the index valid even if shownSection was never set by showSection.
    auto& box = sections[(size_t) juce::jlimit (0, sectionCount - 1, shownSection)];
    return { (float) boxX, (float) boxY, (float) box.w * scale, (float) box.h * scale };
}

void FlashPanel::showSection (int section, int ownerWidth, EditorPanel& editor)
{
    if (! juce::isPositiveAndBelow (section, sectionCount))
        return;

    // Hidden while the controls are rearranged, and shown again at the end.
    setVisible (false);
    shownSection = section;

    const auto& box = sections[(size_t) section];
    // Example: width 1148 and a box 600 by 100 give across 1.88 and down 4.14, so the scale is
    // clamped to 1.5; boxX = (1148 - 900) / 2 = 124 and boxY = 100.
    scale = getScaleFor (box, ownerWidth, getHeight());
    boxX = (int) (((float) ownerWidth - (float) box.w * scale) / 2.0f);
    boxY = (int) ((float) designBoxTop * scale / zoomScale);

    // Hides the previous section's controls and every graph before the new ones are shown.
    for (auto index : shownControls)
        if (auto* control = controls[index])
            control->setVisible (false);

    for (auto* envelope : envelopes)
        envelope->setVisible (false);

    shownControls.clear();

    for (int i = 0; i < controls.size(); ++i)
    {
        auto* control = controls.getUnchecked (i);

        if (control->section != section)
            continue;

        shownControls.add (i);
        auto position = rebasedPositions[(size_t) i];
        control->scale = scale;
        control->setBounds (boxX + (int) ((float) position.x * scale), boxY + (int) ((float) position.y * scale),
                            (int) (control->designBounds.getWidth() * scale),
                            (int) (control->designBounds.getHeight() * scale));
        control->setVisible (true);
    }

    // OwnedArray's operator[] gives nullptr out of range, so only sections with a graph show one.
    if (auto* envelope = envelopes[section])
    {
        envelope->scale = scale;
        // The graph sits 330 by 4 design units into the box, 226 by 82 units large.
        envelope->setBounds (boxX + (int) (330.0f * scale), boxY + (int) (4.0f * scale),
                             (int) (226.0f * scale), (int) (82.0f * scale));
        envelope->setVisible (true);
    }

    for (int i = 0; i < editor.getNumControls(); ++i)
    {
        auto* editorControl = editor.getControl (i);

        if (editorControl->section != section)
            continue;

        // Assumes the view's controls share the editor's indices. Each one's value is first reset
        // to -1, and the editor's value is then applied to the controls that are shown.
        if (auto* control = controls[i])
        {
            control->value = -1;

            if (shownControls.contains (i))
                updateControl (*control, editorControl->value);
        }
    }

    repaint();
    // Turning always-on-top off and on again raises the view above siblings that are also on top;
    // toFront (false) does not take the keyboard focus.
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    toFront (false);
    setVisible (true);
}

float FlashPanel::getScaleFor (const SectionDesc& box, int width, int height) noexcept
{
    // The vertical fit counts the gap above the box: 100 pixels at 1.5 scale is 66.67 design
    // units, so the top margin shrinks with the box.
    const auto across = (float) (width - 2 * windowMargin) / (float) box.w;
    const auto down = (float) (height - windowMargin) / ((float) box.h + (float) designBoxTop / zoomScale);
    // Never enlarges beyond 1.5 and never shrinks below 0.1, even when the window is tiny.
    return juce::jlimit (0.1f, zoomScale, juce::jmin (across, down));
}

void FlashPanel::updateControl (QonsCont& control, int value)
{
    EditorControls::updateControl (control, value, envelopes);
}

void FlashPanel::setLiveRepaint (bool live)
{
    EditorControls::setLiveRepaint (controls, envelopes, live);
}

void FlashPanel::qonsContEvent (int, int, int)
{
}

void FlashPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (auto* envelope : envelopes)
        if (source == envelope)
            envelopeChanged (*envelope);
}

void FlashPanel::envelopeChanged (Envel& envelope)
{
    auto index = envelope.envelopeIndex;

    // Only drags (eventCode 1) of graphs 0..numEnvelopes-1 are sent; popup clicks (100) are
    // ignored.
    if (envelope.eventCode == 1 && juce::isPositiveAndBelow (index, EditorControls::numEnvelopes))
        EditorControls::sendEnvelopeDrag (envelope, index, controls, processor);
}

void FlashPanel::mouseDown (const juce::MouseEvent& event)
{
    auto& box = sections[(size_t) shownSection];
    auto mx = (float) event.getPosition().x;
    auto my = (float) event.getPosition().y;

    // Clicks inside the box do nothing here; clicks on the controls go to the controls themselves.
    if (mx < (float) boxX || mx > (float) boxX + (float) box.w * scale
         || my < (float) boxY || my > (float) boxY + (float) box.h * scale)
        sendChangeMessage();
}

void FlashPanel::paint (juce::Graphics& g)
{
    g.fillAll (dimColour);

    auto& box = sections[(size_t) shownSection];
    auto area = getBoxArea();

    g.setColour (EditorControls::sectionColour);
    g.fillRoundedRectangle (area, 10.0f * scale);

    g.setColour (outlineColour);
    g.drawRoundedRectangle (area, 10.0f * scale, 2.0f * scale);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ("Arial", 14.0f * scale, juce::Font::bold));
    // The title's baseline is 18 scaled units below the box top, 8 units in from its left edge.
    g.drawSingleLineText (box.title, boxX + (int) (8.0f * scale), boxY + (int) (18.0f * scale));
}
