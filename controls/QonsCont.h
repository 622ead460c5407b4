#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "TavrelLookAndFeel.h"

class TavrelAudioProcessor;

/** Told of a popup click on a parameter control (code 100). Message thread only. */
class QonsContListener
{
public:
    virtual ~QonsContListener() = default;
    virtual void qonsContEvent (int code, int controlIndex, int section) = 0;
};

/**
    The parameter control: a knob, a value box with a menu of all value texts, or an
    LED switch, editing one program byte (its control index).

    A control never changes its own value: mouse, wheel and menu hand the wanted value
    to TavrelAudioProcessor::setParameterFromEditor, and the owner passes the value
    that comes back to setValue. A popup click is reported to the listeners.

    Message thread only.
*/
class QonsCont final : public juce::Component
{
public:
    /** Styles: value box, LED switch with the name to its right, knob, LED switch
        centred above its name.
    */
    enum ControlStyle
    {
        valueBoxStyle = 0,
        ledStyle = 1,
        knobStyle = 3,
        centredLedStyle = 101
    };

    /** The only code that listeners receive: a popup click on the control. */
    static constexpr int popupClickCode = 100;

    /** Knob filmstrip layout. */
    static constexpr int knobFrameCount = 55;
    static constexpr int knobFramePitch = 58;
    static constexpr int knobFrameSize = 56;

    explicit QonsCont (TavrelAudioProcessor* processor);
    ~QonsCont() override;

    /** Stores index, name, range, style and display code, places the control at
        (x, y - 16, w, h), sets value 0 and loads the style's pictures.
    */
    void configure (int index, const juce::String& name, int x, int y, int w, int h,
                    int minimum, int maximum, int style, int displayCode);

    /** The same, keeping an extra width for the owner; the geometry does not use it. */
    void configure (int index, const juce::String& name, int x, int y, int w, int h,
                    int minimum, int maximum, int style, int displayCode, int extraWidth);

    /** Shows a value (clamped to the range) and its text; a value equal to the one
        shown changes nothing, not even the text.
    */
    void setValue (int newValue, const juce::String& text);

    /** Adds a listener unless it is already there; there is no removal. */
    void addListener (QonsContListener* listener);

    /** The knob frame (0..54) that shows a value of a range. */
    static int computeKnobFrame (int value, int minimum, int maximum);

    /** True for a range whose middle value reads "0" and whose minimum reads negative
        (the amounts centred on zero): such a knob lights its arc from the top.
    */
    static bool isCentredOnZero (int displayCode, int minimum, int maximum);

    /** Texts are grown to this height in pixels when the display scale makes them
        smaller, as far as they fit in their place inside the control.
    */
    static constexpr float legibleTextHeight = TavrelLookAndFeel::legibleTextHeight;

    /** A text as paint draws it, in pixels of the control. */
    struct PlacedText
    {
        juce::GlyphArrangement glyphs;
        float fontHeight = 0.0f;

        /** The line boxes of the glyphs (full font height); empty when nothing is drawn. */
        juce::Rectangle<float> getBounds() const;
    };

    /** Where the value text and the name are drawn at the current scale. */
    PlacedText placeValueText() const;
    PlacedText placeName() const;

    /** The value box's arrow in pixels of the control; empty for other styles. */
    juce::Rectangle<int> getArrowArea() const;

    /** Receives the edits instead of the processor when set (used by tests). */
    using EditHandler = std::function<void (int index, int value, bool isFinal, bool sendToSynth)>;
    void setEditHandler (EditHandler handler) { editHandler = std::move (handler); }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    TavrelAudioProcessor* processor = nullptr;

    int displayCode = 0;
    /** The value shown; -1 means unset, so that the next setValue applies. */
    int value = -1;
    int controlIndex = -1;
    int minimum = 0;
    int maximum = 0;
    /** The section this control belongs to, or -1. */
    int section = -1;

    bool fillBackground = false;
    juce::Colour backgroundColour { 0xff363a3f };

    juce::String name;

    /** The bounds at scale 1 in design units. */
    juce::Rectangle<float> designBounds;

    bool liveRepaint = true;
    bool repaintPending = false;

    juce::Image knobStrip, boxImage, arrowImage, frameImage, ledImage;

    int dragStartValue = 0;
    int width = 0;
    int height = 0;
    int style = -1;
    juce::String valueText;
    bool dragging = false;
    bool menuArmed = false;
    int knobFrame = 0;
    int mouseDownX = 0;
    int mouseDownY = 0;
    int valueRange = 0;
    int extraWidth = 0;
    /** A knob whose arc starts at the top (see isCentredOnZero). */
    bool centredArc = false;

    float scale = 1.0f;

private:
    PlacedText placeText (const juce::String& text, float designHeight, juce::Rectangle<float> area,
                          juce::Rectangle<float> room, juce::Justification justification, bool shortenToFit) const;

    void sendEdit (int newValue, bool isFinal);
    void toggle();
    void runValueMenu();

    EditHandler editHandler;
    juce::Array<QonsContListener*> listeners;
    juce::CriticalSection listenerLock;

    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QonsCont)
};
