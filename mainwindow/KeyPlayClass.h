#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class MidiCntrState;

/** Told of the mouse on a KeyPlayClass, which its owners use as a drag handle. The
    coordinates are in the player's parent. Message thread only.
*/
class KeyPlayListener
{
public:
    virtual ~KeyPlayListener() = default;

    /** Never called; kept for owners that want every notification in one place. */
    virtual void keyPlayEvent (int x, int y) = 0;
    virtual void keyPlayMouseDown (int x, int y) = 0;
    virtual void keyPlayMouseUp (int x, int y) = 0;
    virtual void keyPlayMouseDrag (int x, int y) = 0;
};

/**
    The computer keyboard as a one-octave note keyboard for the synthesizer, with a short
    status line of what it did.

    Keys Z S X D C V G B H N J M play the twelve semitones from the base note; I and U
    change the velocity by 5, O and P the octave; space sends note-off for every note; F7,
    F8 and F9 post the commands 624, 625 and 623; in mode 100 a digit posts 726 + digit,
    in the other modes digits are swallowed.

    A key pressed with Cmd, Ctrl or Alt is the host's shortcut: it is neither played nor
    used.

    Every note the player starts gets its note-off: when its key goes up (even after the
    octave changed meanwhile), when the player loses the keyboard focus, is hidden, or is
    destroyed. A key-up that a held modifier kept from the player ends the note when the
    modifier goes up, or at the key's next press.

    Message thread only.
*/
class KeyPlayClass final : public juce::Component,
                           private juce::Timer
{
public:
    /** Main window: digit keys post commands. */
    static constexpr int mainWindowMode = 100;
    /** Library window: digit keys are swallowed. */
    static constexpr int libraryMode = 101;

    static constexpr int statusTimeMs = 750;

    /** The engine must outlive the player. */
    KeyPlayClass (MidiCntrState* engine, int mode);

    /** Sends the note-off of every note still held. */
    ~KeyPlayClass() override;

    /** Appends a listener unless it is already there. */
    void addListener (KeyPlayListener* listener);
    void removeListener (KeyPlayListener* listener);

    /** Plays semitone 0..11 above the base note unless its key already holds a note. */
    void playNote (int semitone);

    /** Sends note-off for every note this player holds and forgets them. */
    void releaseHeldNotes();

    /** True while some note key holds a note. */
    bool isHoldingNotes() const noexcept;

    int getVelocity() const noexcept             { return velocity; }
    int getBaseNote() const noexcept             { return baseNote; }
    const juce::String& getStatusText() const noexcept   { return statusText; }

    /** Whether a key code is held down; the framework's keyboard state by default.
        Tests replace it, since synthesised key presses leave that state alone.
    */
    void setKeyDownQuery (std::function<bool (int keyCode)> query);

    juce::Colour backgroundColour { juce::Colours::transparentBlack };
    juce::Colour textColour { juce::Colours::white };
    float textHeight = 12.0f;

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    void focusLost (FocusChangeType cause) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;
    void showStatus (const juce::String& text);
    void sendNoteOff (int note);
    void noteModifierHeld();
    bool releaseKeysGoneUp();
    bool isKeyDown (int keyCode) const;

    template <typename Callback>
    void callListeners (Callback&& callback);

    MidiCntrState* engine = nullptr;
    const int mode;

    int velocity = 100;
    int baseNote = 36;

    /** 1 while the note is held by this player. */
    std::array<juce::uint8, 128> noteFlags {};

    /** The note each of the twelve keys started, -1 while the key holds none. */
    std::array<int, 12> heldNotes;

    /** Set for a key that held its note while a modifier went down. */
    std::array<bool, 12> releaseMayBeMissed {};

    /** The channel each held note was started on, so its note-off goes there too. */
    std::array<int, 128> noteChannels {};

    juce::String statusText;

    juce::Array<KeyPlayListener*> listeners;
    juce::CriticalSection listenerLock;

    std::function<bool (int)> keyDownQuery;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyPlayClass)
};
