#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QonsCont;
class Envel;
class TavrelAudioProcessor;

/**
    What the sound editor panel and its zoomed section view do alike with their set of
    115 parameter controls and three envelope graphs: building and configuring the
    controls from the control table, showing a value (with its envelope mirror),
    switching live repaint and turning an envelope drag into parameter edits.

    Message thread only.
*/
namespace EditorControls
{
    /** Envelope graphs per panel: 0 filter, 1 amplifier, 2 envelope 3. */
    constexpr int numEnvelopes = 3;

    /** The control that envelope graph (0..2) shows as stage 0 attack, 1 decay,
        2 sustain or 3 release; -1 for anything else.
    */
    int getEnvelopeControl (int envelope, int stage) noexcept;

    /** The envelope graph mirroring a control, or -1; stage receives 0..3. */
    int findEnvelopeOf (int controlIndex, int& stage) noexcept;

    /** Creates the 115 controls as hidden children of parent, control i at index i. */
    void createControls (juce::Component& parent, juce::OwnedArray<QonsCont>& controls,
                         TavrelAudioProcessor& processor);

    /** Applies the control table: rows 0..110 configured, every control given its
        section (-1 for 101..104 and 109..114) and made visible.
    */
    void configureControls (juce::OwnedArray<QonsCont>& controls);

    /** Gives every control the panels' dark background fill and makes it opaque. */
    void fillControlBackgrounds (juce::OwnedArray<QonsCont>& controls);

    /** Creates the three envelope graphs as visible children, registering listener. */
    void createEnvelopes (juce::Component& parent, juce::OwnedArray<Envel>& envelopes,
                          juce::ChangeListener& listener);

    /** Shows value and its text on a control, and the value on the envelope graph
        that mirrors the control.
    */
    void updateControl (QonsCont& control, int value, juce::OwnedArray<Envel>& envelopes);

    /** Switches live repaint of every control and graph, painting what is pending. */
    void setLiveRepaint (juce::OwnedArray<QonsCont>& controls, juce::OwnedArray<Envel>& envelopes,
                         bool live);

    /** After a handle drag: sends each of the graph's four values that differs from its
        control's current value (truncated and clamped to the control's range).
    */
    void sendEnvelopeDrag (const Envel& envelope, int envelopeIndex,
                           const juce::OwnedArray<QonsCont>& controls,
                           TavrelAudioProcessor& processor);

    /** The background of every section box and control. */
    const juce::Colour sectionColour { 0xff363a3f };
}
