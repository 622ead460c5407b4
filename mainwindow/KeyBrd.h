#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "KeyPlayClass.h"

class MidiCntrState;
class OctaveKeyClass;
class PianoPad;
class VelIndClass;
class WheelCnt;

/**
    The on-screen keyboard drawer along the bottom of the editor. Closed, only its top
    strip shows; pulled up by the strip (or by the note player's status line in it), it
    shows the keys, the pitch and modulation wheels, the velocity bar and the octave strip.

    Released, the drawer snaps closed when it was pulled up by less than half its height,
    open when it is within half its height of the open position, and stays elsewhere.
    After every mouse-up on itself and every drag through the note player it sends a
    change message, on which the owner brings it to the front.

    Every note its keys or its note player started gets its note-off, also when the
    drawer is closed by a layout, hidden or destroyed.

    Message thread only.
*/
class KeyBrd final : public juce::Component,
                     public juce::ChangeListener,
                     public KeyPlayListener,
                     public juce::ChangeBroadcaster
{
public:
    static constexpr int designWidth = 1148;
    static constexpr int designHeight = 172;
    static constexpr int closedTop = 680;
    static constexpr int openTop = 528;
    static constexpr int stripHeight = 20;
    static constexpr int topBarHeight = 23;

    /** The engine must outlive the drawer. */
    explicit KeyBrd (MidiCntrState* engine);
    ~KeyBrd() override;

    /** Places the drawer closed for the UI scale and lays out its children. Closed, its
        strip reaches the bottom edge of the window (the parent) where rounding would leave
        a row of the keys below it; open, the drawer reaches it too.
    */
    void setScale (float scale);

    /** The highest the drawer may be pulled: the bottom of the top bar (23 until set). */
    void setTopLimit (int y) noexcept               { topLimit = y; }

    /** Sends the note-off of every note the keys and the note player hold. */
    void releaseAllNotes();

    float getScale() const noexcept                 { return scale; }
    int getClosedTop() const noexcept               { return (int) ((float) closedTop * scale); }
    int getOpenTop() const noexcept                 { return (int) ((float) openTop * scale); }
    int getStripHeight() const noexcept             { return stripPixels; }

    PianoPad& getPad() const noexcept               { return *pad; }
    WheelCnt& getPitchWheel() const noexcept        { return *pitchWheel; }
    WheelCnt& getModWheel() const noexcept          { return *modWheel; }
    VelIndClass& getVelocityBar() const noexcept    { return *velocityBar; }
    OctaveKeyClass& getOctaveStrip() const noexcept { return *octaveStrip; }
    KeyPlayClass& getNotePlayer() const noexcept    { return *notePlayer; }

    //==============================================================================
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void keyPlayEvent (int x, int y) override;
    void keyPlayMouseDown (int x, int y) override;
    void keyPlayMouseUp (int x, int y) override;
    void keyPlayMouseDrag (int x, int y) override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;

private:
    void bringToFront();
    void startDrawerDrag (int y);
    void dragDrawerTo (int y);
    void snapDrawer();
    void placeNotePlayer();

    MidiCntrState* engine = nullptr;
    float scale = 1.0f;
    int stripPixels = stripHeight;
    int topLimit = topBarHeight;

    int dragStartY = 0;
    bool dragging = false;

    juce::Image stripPicture, housingPicture;

    std::unique_ptr<VelIndClass> velocityBar;
    std::unique_ptr<PianoPad> pad;
    std::unique_ptr<WheelCnt> pitchWheel, modWheel;
    std::unique_ptr<OctaveKeyClass> octaveStrip;
    std::unique_ptr<KeyPlayClass> notePlayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyBrd)
};
