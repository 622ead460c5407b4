#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class TavrelAudioProcessor;

/** Told by a sequencer track that it wants to be shown alone (code 69). Message thread only. */
class SeqClassListener
{
public:
    virtual ~SeqClassListener() = default;
    virtual void seqClassEvent (int code, int track, int extra) = 0;
};

/**
    The editor of one track of the synthesizer's four-track, sixteen-step sequencer: the
    step values are program bytes 120 + 16 track + step.

    A click in a step's top cell cycles value -> "RST" (126) -> "OFF" (127) -> the saved
    value; a drag below it sets the value under the pointer (0..125), sent whenever the
    edit buffer or the synthesizer may hold another; the wheel steps the value by one (two
    with quantize). Clicks and drags hand the value to the processor and show it only
    when the edit comes back (setStepValue); wheel edits show at once.
    In a thumbnail (view mode 2) a click only asks for the one-track view.

    Message thread only.
*/
class SeqClass final : public juce::Component
{
public:
    static constexpr int askForTrackView = 69;
    static constexpr int resetCode = 126;
    static constexpr int offCode = 127;
    static constexpr int firstStepByte = 120;

    enum ViewMode { overviewRow = 0, trackView = 1, thumbnail = 2 };
    enum DrawMode { sliders = 0, pen = 1 };

    SeqClass (TavrelAudioProcessor* processor, int trackNumber);
    ~SeqClass() override;

    void addListener (SeqClassListener* listener);

    /** Places the track: its design rectangle (in the page's design units) and the scale. */
    void place (juce::Rectangle<int> designRectangle, float scale);
    void setScale (float scale);

    /** The step s with s * stepWidth < x < (s + 1) * stepWidth, or -1. */
    static int getStepAt (int stepWidth, int x) noexcept;

    /** The value last painted, sent and saved (clamped, quantized when on). */
    void setShownValue (int step, int value);
    void setSentValue (int step, int value);

    /** One step as the edit buffer now holds it (clamped to 0..127). */
    void setStepValue (int step, int value);

    /** All sixteen steps from the track's bytes; missing bytes count as 0, bytes above
        126 as "OFF".
    */
    void setAllSteps (const juce::uint8* bytes, int numBytes);

    /** "C0", "C+0", ... : 24 names an octave, quarter tones marked "+". */
    static juce::String getNoteName (int value);

    int getTrackNumber() const noexcept        { return trackNumber; }
    int getShownValue (int step) const         { return shownValues[(size_t) juce::jlimit (0, 15, step)]; }
    int getSentValue (int step) const          { return sentValues[(size_t) juce::jlimit (0, 15, step)]; }
    int getStepWidth() const noexcept          { return stepWidth; }
    float getVerticalUnit() const noexcept     { return vScale; }
    juce::Rectangle<int> getDesignRectangle() const noexcept   { return designRectangle; }

    /** Set by the page. */
    int viewMode = overviewRow;
    int drawMode = sliders;
    bool quantize = false;
    bool pitchNames = false;

    int currentStep = -1;

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void updateGeometry();
    int getStepByte (int step) const noexcept   { return firstStepByte + 16 * trackNumber + step; }
    void sendStep (int step, int value, bool isFinal);

    /** True when the value is the last one sent for the step's number. */
    bool synthesizerHolds (int step, int value) const;

    void repaintStep (int step);
    int quantized (int value) const noexcept;

    /** Stores value clamped to 0..127 (and quantized when asked) unless it is already
        there; false when nothing changed.
    */
    bool storeClamped (std::array<int, 16>& values, int step, int value, bool quantizing);

    TavrelAudioProcessor* processor = nullptr;
    const int trackNumber;

    std::array<int, 16> shownValues {}, sentValues {}, savedValues {};
    bool dragging = false;

    juce::Rectangle<int> designRectangle { 0, 0, 522, 155 };
    float scale = 1.0f;
    juce::Rectangle<float> scaledRectangle { 0.0f, 0.0f, 522.0f, 155.0f };
    int stepWidth = 32;
    float hScale = 1.0f, vScale = 1.0f;

    juce::Array<SeqClassListener*> listeners;
    juce::CriticalSection listenerLock;

    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqClass)
};
