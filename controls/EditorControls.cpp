/*
 * Helpers that build and drive a sound editor's parameter controls and envelope graphs. Controls
 * are created hidden, then configured from the control table and shown. Values come in through
 * updateControl, which also copies a value into the graph that mirrors its control. Graph drags go
 * out to the processor through sendEnvelopeDrag. The envelopeMirror table links each graph's four
 * stages to control indexes in both directions, and configureControls needs createControls to have
 * filled the array first.
 */
#include "EditorControls.h"

#include "ControlTable.h"
#include "Envel.h"
#include "QonsCont.h"
#include "engine/processor/TavrelAudioProcessor.h"
#include "model/ParDes.h"

namespace
{
    // One row per graph and one column per stage (attack, decay, sustain, release), each holding
    // the control index for that stage. For example, graph 1's sustain is control 38.
    constexpr int envelopeMirror[EditorControls::numEnvelopes][4]
    {
        { 28, 29, 30, 31 },
        { 36, 37, 38, 39 },
        { 65, 66, 67, 68 }
    };

    float getStageValue (const Envel& envelope, int stage) noexcept
    {
        switch (stage)
        {
            case 0:  return envelope.attack;
            case 1:  return envelope.decay;
            case 2:  return envelope.sustain;
            // Any stage past 2 falls through to release.
            default: return envelope.release;
        }
    }

    void setStageValue (Envel& envelope, int stage, float value) noexcept
    {
        switch (stage)
        {
            case 0:  envelope.attack = value;  break;
            case 1:  envelope.decay = value;   break;
            case 2:  envelope.sustain = value; break;
            default: envelope.release = value; break;
        }
    }
}

int EditorControls::getEnvelopeControl (int envelope, int stage) noexcept
{
    if (envelope < 0 || envelope >= numEnvelopes || stage < 0 || stage > 3)
        return -1;

    return envelopeMirror[envelope][stage];
}

int EditorControls::findEnvelopeOf (int controlIndex, int& stage) noexcept
{
    // A linear search over the twelve table entries. On a miss, stage is set to -1 so the caller
    // never reads a leftover value.
    for (int envelope = 0; envelope < numEnvelopes; ++envelope)
        for (int s = 0; s < 4; ++s)
            if (envelopeMirror[envelope][s] == controlIndex)
            {
                stage = s;
                return envelope;
            }

    stage = -1;
    return -1;
}

void EditorControls::createControls (juce::Component& parent, juce::OwnedArray<QonsCont>& controls,
                                     TavrelAudioProcessor& processor)
{
    for (int i = 0; i < ControlTable::numControls; ++i)
    {
        // Each control gets the processor. Adding them in order puts control i at index i,
        // provided the array starts empty.
        auto* control = controls.add (new QonsCont (&processor));
        control->setVisible (false);
        parent.addChildComponent (control);
    }
}

void EditorControls::configureControls (juce::OwnedArray<QonsCont>& controls)
{
    for (auto& row : ControlTable::getRows())
        if (auto* control = controls[row.index])
            control->configure (row.index, row.name, row.x, row.y, row.w, row.h,
                                row.minimum, row.maximum, row.style, row.displayCode);

    for (int i = 0; i < controls.size(); ++i)
    {
        controls.getUnchecked (i)->section = ControlTable::getSectionOf (i);
        controls.getUnchecked (i)->setVisible (true);
    }

    // Controls are opaque: a later control that reaches into a value box (the push-it
    // note box beside its velocity knob) goes behind it, so the box is seen whole.
    for (int i = 0; i < controls.size(); ++i)
    {
        auto* box = controls.getUnchecked (i);

        // Only value boxes push later overlapping siblings behind them. Unparented controls are
        // skipped, because toBehind needs a shared parent.
        if (box->style != QonsCont::valueBoxStyle || box->getParentComponent() == nullptr)
            continue;

        for (int j = i + 1; j < controls.size(); ++j)
        {
            auto* other = controls.getUnchecked (j);

            if (other->getParentComponent() == box->getParentComponent()
                 && other->getBounds().intersects (box->getBounds()))
                other->toBehind (box);
        }
    }
}

void EditorControls::fillControlBackgrounds (juce::OwnedArray<QonsCont>& controls)
{
    for (auto* control : controls)
    {
        control->fillBackground = true;
        control->backgroundColour = sectionColour;
        control->setOpaque (true);
    }
}

void EditorControls::createEnvelopes (juce::Component& parent, juce::OwnedArray<Envel>& envelopes,
                                      juce::ChangeListener& listener)
{
    for (int i = 0; i < numEnvelopes; ++i)
    {
        auto* envelope = envelopes.add (new Envel());
        envelope->envelopeIndex = i;
        envelope->setBounds (340, 170 + 163 * i, 226, 82);
        parent.addAndMakeVisible (envelope);
        envelope->addChangeListener (&listener);
    }
}

void EditorControls::updateControl (QonsCont& control, int value, juce::OwnedArray<Envel>& envelopes)
{
    control.setValue (value, ParDes::getValueText (control.displayCode, value));

    int stage = -1;
    // A control without a mirror gives -1, and the array yields nullptr for it, so most of the 115
    // controls stop here.
    auto* envelope = envelopes[findEnvelopeOf (control.controlIndex, stage)];

    if (envelope == nullptr)
        return;

    // The path is rebuilt at once. Painting is deferred while live repaint is off, and
    // setLiveRepaint draws it later.
    setStageValue (*envelope, stage, (float) value);
    envelope->updatePath();

    if (envelope->liveRepaint)
        envelope->repaint();
    else
        envelope->repaintPending = true;
}

void EditorControls::setLiveRepaint (juce::OwnedArray<QonsCont>& controls, juce::OwnedArray<Envel>& envelopes,
                                     bool live)
{
    for (auto* control : controls)
    {
        control->liveRepaint = live;

        // Pending repaints are flushed whichever way the flag switches.
        if (control->repaintPending)
        {
            control->repaintPending = false;
            control->repaint();
        }
    }

    for (auto* envelope : envelopes)
    {
        envelope->liveRepaint = live;

        if (envelope->repaintPending)
        {
            envelope->repaintPending = false;
            envelope->repaint();
        }
    }
}

void EditorControls::sendEnvelopeDrag (const Envel& envelope, int envelopeIndex,
                                       const juce::OwnedArray<QonsCont>& controls,
                                       TavrelAudioProcessor& processor)
{
    for (int stage = 0; stage < 4; ++stage)
    {
        auto* control = controls[getEnvelopeControl (envelopeIndex, stage)];

        if (control == nullptr)
            continue;

        // Graph values are floats in 0..127. They are truncated and clamped, so 42.0 on a 0..31
        // control sends 31.
        auto value = juce::jlimit (control->minimum, control->maximum,
                                   (int) getStageValue (envelope, stage));

        // Stages that already match the control's value are skipped, so untouched stages send
        // nothing.
        if (value != control->value)
            processor.setParameterFromEditor (control->controlIndex, value, false, true);
    }
}
