/*
 * One sequencer track of 16 steps, drawn and edited at a scale of its design rectangle.
 * shownValues is what is drawn, sentValues is what the mouse last set, and savedValues keeps a
 * step's value while its top cell cycles through reset and off. Clicks in the top row cycle a
 * step, drags and the wheel set its value, and each change goes out through the processor's
 * setParameterFromEditor; in thumbnail mode a click only asks the listeners for the track view.
 */
#include "SeqClass.h"

#include "SequencerKeyboardPictures.h"
#include "controls/TavrelLookAndFeel.h"
#include "engine/MIDI_PORTS_Control.h"
#include "engine/processor/TavrelAudioProcessor.h"

namespace
{
    // Two values per semitone: 61 gives semitone 6 with "+", octave 2, so "F#+2".
    const char* const twelveNames[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    const juce::Colour guideColour { 0xff404040 };
    const juce::Colour cellOutline { 0xff0d0d0d };
    const juce::Colour cellFrame { 0xff565656 };
    const juce::Colour cellShadow { 0xff4e4e4e };
    const juce::Colour cellFill { 0xff1c1e21 };
    // Dim, yet clear of the cell's fill at every size (a contrast above 5:1); lit stands out further.
    const juce::Colour resetDim { 0xff00a6a6 };
    const juce::Colour resetLit { 0xff00ffff };
    const juce::Colour barFill { 0x252287a0 };
    const juce::Colour labelFrame { 0xff4797ee };
    const juce::Colour labelShadow { 0xff0000ff };
    const juce::Colour labelFill { 0xff133254 };

    /** A framed cell: outline, inner frame, shadow lines along the bottom and right. */
    void drawCell (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour frame, juce::Colour shadow)
    {
        g.setColour (cellOutline);
        g.drawRect (r, 1);

        const auto inner = r.reduced (1);
        g.setColour (frame);
        g.drawRect (inner, 1);

        g.setColour (shadow);
        g.drawHorizontalLine (inner.getBottom() - 2, (float) inner.getX() + 1.0f, (float) inner.getRight() - 1.0f);
        g.drawVerticalLine (inner.getRight() - 2, (float) inner.getY() + 1.0f, (float) inner.getBottom() - 1.0f);
    }
}

// The track number is held within 0 to 3.
SeqClass::SeqClass (TavrelAudioProcessor* processorToUse, int track)
    : processor (processorToUse), trackNumber (juce::jlimit (0, 3, track))
{
    background = SequencerKeyboardPictures::trackBackground();
    setOpaque (true);
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

SeqClass::~SeqClass() = default;

void SeqClass::addListener (SeqClassListener* listener)
{
    // Listeners are added under the lock, and a listener already listed is not added twice.
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

//==============================================================================
void SeqClass::place (juce::Rectangle<int> newDesignRectangle, float newScale)
{
    designRectangle = newDesignRectangle;
    scale = newScale;
    updateGeometry();
}

void SeqClass::setScale (float newScale)
{
    scale = newScale;
    updateGeometry();
}

void SeqClass::updateGeometry()
{
    scaledRectangle = designRectangle.toFloat() * scale;
    // stepWidth is truncated, so 522 pixels give steps 32 wide; hScale and vScale compare the
    // track with its 522 × 155 design size.
    stepWidth = (int) (scaledRectangle.getWidth() / 16.0f);
    hScale = scaledRectangle.getWidth() / 522.0f;
    vScale = scaledRectangle.getHeight() / 155.0f;

    setBounds ((int) ((float) designRectangle.getX() * scale),
               (int) ((float) designRectangle.getY() * scale),
               (int) scaledRectangle.getWidth(),
               (int) ((float) designRectangle.getHeight() * scale));
    repaint();
}

int SeqClass::getStepAt (int width, int x) noexcept
{
    // The inequalities are strict, so an x on a step boundary or past the sixteenth step gives -1;
    // with width 32, x 32 gives -1 and x 33 gives step 1.
    for (int s = 0; s < 16; ++s)
        if (s * width < x && x < (s + 1) * width)
            return s;

    return -1;
}

//==============================================================================
int SeqClass::quantized (int value) const noexcept
{
    // The reset and off codes are not step values: quantize leaves them, so that the
    // top-row cycle still reaches "OFF" with quantize on.
    if (! quantize || value >= resetCode)
        return value;

    // Quantizing keeps even values: 63 becomes 62, and 0 or less becomes 0.
    if (value <= 0)
        return 0;

    return (value & 1) != 0 ? value - 1 : value;
}

bool SeqClass::storeClamped (std::array<int, 16>& values, int step, int value, bool quantizing)
{
    // Steps outside 0 to 15 are rejected; the value is held within 0 to 127, and the change test
    // uses it before any quantizing.
    if (! juce::isPositiveAndBelow (step, 16))
        return false;

    const auto c = juce::jlimit (0, 127, value);

    if (c == values[(size_t) step])
        return false;

    values[(size_t) step] = quantizing ? quantized (c) : c;
    return true;
}

void SeqClass::setShownValue (int step, int value)
{
    if (storeClamped (shownValues, step, value, true))
        repaintStep (step);
}

void SeqClass::setSentValue (int step, int value)
{
    storeClamped (sentValues, step, value, true);
}

void SeqClass::setStepValue (int step, int value)
{
    // Values from outside the track are shown as they come, without quantizing.
    if (storeClamped (shownValues, step, value, false))
        repaintStep (step);
}

void SeqClass::setAllSteps (const juce::uint8* bytes, int numBytes)
{
    for (int s = 0; s < 16; ++s)
    {
        // A null or short buffer reads as 0 for the missing steps, and bytes above the reset code
        // are shown as off.
        const int b = (bytes != nullptr && s < numBytes) ? (int) bytes[s] : 0;
        const auto c = b > resetCode ? offCode : b;
        shownValues[(size_t) s] = c;
    }

    repaint();
}

void SeqClass::repaintStep (int step)
{
    const auto width = (int) (scaledRectangle.getWidth() / 16.0f);
    // Only the step's own column is redrawn.
    repaint (step * width, 0, width, getHeight());
}

void SeqClass::sendStep (int step, int value, bool isFinal)
{
    if (processor != nullptr)
        processor->setParameterFromEditor (getStepByte (step), value, isFinal, true);
}

juce::String SeqClass::getNoteName (int value)
{
    const auto v = juce::jmax (0, value);
    const auto r = v % 24;
    const juce::String name (twelveNames[r / 2]);
    return ((r & 1) != 0 ? name + "+" : name) + juce::String (v / 24);
}

//==============================================================================
void SeqClass::mouseDown (const juce::MouseEvent& event)
{
    dragging = false;

    if (viewMode == thumbnail)
    {
        juce::Array<SeqClassListener*> copy;

        {
            const juce::ScopedLock sl (listenerLock);
            copy = listeners;
        }

        juce::Component::SafePointer<SeqClass> self (this);

        // The listeners are copied under the lock and called without it, from last to first; the
        // loop stops if a listener deletes this track.
        for (int i = copy.size(); --i >= 0 && self != nullptr;)
            copy.getUnchecked (i)->seqClassEvent (askForTrackView, trackNumber, 0);

        return;
    }

    const auto pos = event.getPosition();
    currentStep = getStepAt (stepWidth, pos.x);

    if (currentStep < 0)
        return;

    // The top 15 design units cycle the step: a value of 40 is saved and turns to reset, the next
    // click turns it off, and the next restores 40.
    if ((float) pos.y < 15.0f * vScale)
    {
        const auto s = (size_t) currentStep;
        const auto v = shownValues[s];

        if (v == offCode)
            setSentValue (currentStep, savedValues[s]);
        else if (v == resetCode)
            setSentValue (currentStep, offCode);
        else
        {
            savedValues[s] = v;
            setSentValue (currentStep, resetCode);
        }

        // The cycle's result is sent as a final value.
        sendStep (currentStep, sentValues[s], true);
        return;
    }

    // A press below the top row sends nothing by itself; it only arms the drag.
    dragging = true;
}

void SeqClass::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging)
        return;

    const auto pos = event.getPosition();
    // The value runs from 125 at design y 23 down to 0 at y 148; at vScale 1, y 86 gives 62.
    const auto v = juce::jlimit (0, 125, (int) (125.0f - ((float) pos.y / vScale - 23.0f)));

    // In pen mode the step follows the pointer; in slider mode it stays on the pressed step; other
    // modes ignore the drag.
    if (drawMode == pen)
        currentStep = getStepAt (stepWidth, pos.x);
    else if (drawMode != sliders)
        return;

    if (currentStep < 0)
        return;

    setSentValue (currentStep, v);
    const auto value = sentValues[(size_t) currentStep];

    // Wheel, host and front-panel edits change the step too, so the drag compares with
    // the edit buffer rather than with its own last value; and a program loaded into the
    // editor alone leaves the synthesizer holding another, so it compares with that too.
    if (processor == nullptr
         || (value == processor->getEditBufferByte (getStepByte (currentStep)) && synthesizerHolds (currentStep, value)))
        return;

    sendStep (currentStep, value, false);
}

bool SeqClass::synthesizerHolds (int step, int value) const
{
    // The send cache remembers the last number sent and its value; of any other number
    // the synthesizer may hold anything.
    auto& engine = processor->getEngine();
    // A byte with no NRPN number gives -1, and the step then counts as not held.
    const auto nrpn = engine.paramInfo.getNrpnNumber (getStepByte (step));
    const auto cache = engine.getPorts().getNrpnCacheState();
    // The cached value is msb × 128 + lsb, so msb 0 and lsb 62 match a value of 62.
    return nrpn >= 0 && cache.lastNrpnNumber == nrpn && cache.lastNrpnMsb * 128 + cache.lastNrpnLsb == value;
}

void SeqClass::mouseUp (const juce::MouseEvent&)
{
}

void SeqClass::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    currentStep = getStepAt (stepWidth, event.getPosition().x);

    if (currentStep < 0)
        return;

    // With quantize on the wheel moves by 2, keeping values even, and only when the result stays
    // within 0 to 127.
    const auto n = quantize ? 2 : 1;
    const auto shown = shownValues[(size_t) currentStep];

    if (wheel.deltaY > 0.0f && shown + n <= 127)
        setShownValue (currentStep, shown + n);
    else if (wheel.deltaY < 0.0f && shown - n >= 0)
        setShownValue (currentStep, shown - n);
    else
        return;

    // Wheel changes go out as non-final values.
    sendStep (currentStep, shownValues[(size_t) currentStep], false);
}

void SeqClass::resized()
{
}

//==============================================================================
void SeqClass::paint (juce::Graphics& g)
{
    const auto width = scaledRectangle.getWidth();
    const auto height = scaledRectangle.getHeight();

    if (background.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImage (background, juce::Rectangle<float> (0.0f, 0.0f, width, height), juce::RectanglePlacement::stretchToFit);
    }
    else
    {
        g.fillAll (juce::Colour (0xff17191c));
    }

    g.setColour (guideColour);
    const auto lineX = (int) (3.0f * hScale);
    const auto lineLength = (int) (width - 9.0f * hScale);

    if (viewMode == trackView)
    {
        // The track view draws a guide every 3 design units and a vertical line through each
        // step's centre; the thumbnail only draws one every 24.
        for (int k = 12; k <= 177; k += 3)
            g.fillRect (lineX, (int) ((float) (k + 4) * vScale), lineLength, 1);

        const auto top = (int) (30.0f * hScale);

        for (int s = 0; s < 16; ++s)
            g.fillRect ((int) ((float) (s * stepWidth + stepWidth / 2) + 2.0f * hScale), top, 1, (int) height - top);
    }
    else
    {
        for (int k = 24; k <= 144; k += 24)
            g.fillRect (lineX, (int) ((float) (k + 4) * vScale), lineLength, 1);
    }

    const auto cw = (int) (width / 16.0f - 2.0f * hScale);
    const auto ch = (int) (13.0f * vScale);
    // unit is the pixels per value over the height left below the top 30 design units.
    const auto unit = (height - 30.0f * vScale) / 125.0f;
    const auto font = TavrelLookAndFeel::arial (11.0f * hScale);

    for (int s = 0; s < 16; ++s)
    {
        const auto v = shownValues[(size_t) s];

        const juce::Rectangle<int> topCell (s * stepWidth + 1, (int) (2.0f * vScale), cw, ch);
        g.setColour (cellFill);
        g.fillRect (topCell.reduced (1));
        drawCell (g, topCell, cellFrame, cellShadow);

        g.setFont (font);
        // Values up to 125 get the dim colour and the reset and off codes the lit one; the cell
        // reads "OFF" only for the off code.
        g.setColour (v <= 125 ? resetDim : resetLit);
        g.drawText (v == offCode ? "OFF" : "RST", topCell, juce::Justification::centred, false);

        // Reset and off steps get no bar or label.
        if (v >= resetCode)
            continue;

        // A value of 125 puts the label at 17 design units down; lower values move it down by unit
        // per step.
        const auto labelTop = (int) (17.0f * vScale + (float) (int) ((float) (125 - v) * unit));
        const auto x0 = (int) ((float) (s * stepWidth) + hScale);

        const juce::Rectangle<int> bar (x0, labelTop + ch, cw, (int) height - (labelTop + ch) - (int) (5.0f * vScale));
        g.setColour (barFill);
        g.fillRect (bar);
        g.setColour (juce::Colours::black);
        g.drawRect (bar, 1);

        const juce::Rectangle<int> label (x0, labelTop, cw, ch);

        // Below hScale 0.2, in small thumbnails, the label is a plain filled box with no text.
        if (hScale < 0.2f)
        {
            g.setColour (labelFrame);
            g.fillRect (label);
            continue;
        }

        drawCell (g, label, labelFrame, labelShadow);
        g.setColour (labelFill);
        g.fillRect (label.reduced (2));

        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText (pitchNames ? getNoteName (v) : juce::String (v), label, juce::Justification::centred, false);
    }
}
