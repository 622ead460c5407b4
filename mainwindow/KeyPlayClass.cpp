/*
 * Turns computer-keyboard presses into note-on and note-off messages through the engine. For each
 * of the twelve keys it records the note that key started, and for each note its on flag and its
 * channel, so every note-off reaches the note and channel that were actually started. Key-ups are
 * found by keyStateChanged and modifierKeysChanged polling isKeyDown for every held key; a
 * modifier marks the held keys whose release may go unseen. Mouse events go to the listeners as
 * coordinates in the parent, and status texts fade out via the timer after statusTimeMs.
 */
#include "KeyPlayClass.h"

#include "controls/TavrelLookAndFeel.h"
#include "engine/MidiCntrState.h"

#include <utility>

namespace
{
    // The twelve note keys in semitone order.
    constexpr char noteKeys[12] { 'Z', 'S', 'X', 'D', 'C', 'V', 'G', 'B', 'H', 'N', 'J', 'M' };

    const char* const noteNames[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // A linear search; any key outside the twelve gives -1.
    int getSemitoneForKey (int upperKeyCode)
    {
        for (int k = 0; k < 12; ++k)
            if (noteKeys[k] == upperKeyCode)
                return k;

        return -1;
    }

    juce::String getOctaveText (int baseNote)
    {
        // baseNote 36 shows as "Octave 1", and 0 as "Octave -2".
        return "Octave " + juce::String (baseNote / 12 - 2);
    }

    // Keys held with these are the host's shortcuts.
    bool isShortcut (const juce::ModifierKeys& mods) noexcept
    {
        return mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown();
    }
}

KeyPlayClass::KeyPlayClass (MidiCntrState* engineToUse, int modeToUse)
    : engine (engineToUse), mode (modeToUse)
{
    heldNotes.fill (-1);
    setWantsKeyboardFocus (true);
    setSize (10, 10);
}

KeyPlayClass::~KeyPlayClass()
{
    stopTimer();
    releaseHeldNotes();
}

void KeyPlayClass::addListener (KeyPlayListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void KeyPlayClass::removeListener (KeyPlayListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.removeAllInstancesOf (listener);
}

void KeyPlayClass::setKeyDownQuery (std::function<bool (int)> query)
{
    keyDownQuery = std::move (query);
}

bool KeyPlayClass::isKeyDown (int keyCode) const
{
    if (keyDownQuery != nullptr)
        return keyDownQuery (keyCode);

    // Both the upper-case code and its lower-case form are checked, since noteKeys holds
    // upper-case letters.
    return juce::KeyPress::isKeyCurrentlyDown (keyCode)
        || juce::KeyPress::isKeyCurrentlyDown ((int) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) keyCode));
}

//==============================================================================
template <typename Callback>
void KeyPlayClass::callListeners (Callback&& callback)
{
    juce::Array<KeyPlayListener*> copy;

    {
        const juce::ScopedLock sl (listenerLock);
        copy = listeners;
    }

    // A listener may delete this player (closing its window).
    juce::Component::SafePointer<KeyPlayClass> self (this);

    // Last to first over the copy, stopping at once if a callback deleted this player.
    for (int i = copy.size(); --i >= 0;)
    {
        callback (*copy.getUnchecked (i));

        if (self == nullptr)
            return;
    }
}

void KeyPlayClass::mouseDown (const juce::MouseEvent& event)
{
    // Event coordinates are shifted by the player's position into the parent's pixels.
    const auto x = event.x + getX(), y = event.y + getY();
    callListeners ([x, y] (KeyPlayListener& l) { l.keyPlayMouseDown (x, y); });
}

void KeyPlayClass::mouseDrag (const juce::MouseEvent& event)
{
    const auto x = event.x + getX(), y = event.y + getY();
    callListeners ([x, y] (KeyPlayListener& l) { l.keyPlayMouseDrag (x, y); });
}

void KeyPlayClass::mouseUp (const juce::MouseEvent& event)
{
    const auto x = event.x + getX(), y = event.y + getY();
    callListeners ([x, y] (KeyPlayListener& l) { l.keyPlayMouseUp (x, y); });
}

//==============================================================================
bool KeyPlayClass::keyPressed (const juce::KeyPress& key)
{
    // Returning false passes the shortcut on; the held keys are marked first, since their releases
    // may now go unseen.
    if (isShortcut (key.getModifiers()))
    {
        noteModifierHeld();
        return false;
    }

    auto code = key.getKeyCode();

    // Lower-case letters are raised so they match noteKeys and the command letters.
    if (code >= 'a' && code <= 'z')
        code += 'A' - 'a';

    if (const auto semitone = getSemitoneForKey (code); semitone >= 0)
    {
        // After a modifier the key's release may have gone unseen: this press is a new one.
        if (releaseMayBeMissed[(size_t) semitone] && heldNotes[(size_t) semitone] >= 0)
            sendNoteOff (std::exchange (heldNotes[(size_t) semitone], -1));

        releaseMayBeMissed[(size_t) semitone] = false;
        playNote (semitone);
        return true;
    }

    if (code == juce::KeyPress::spaceKey)
    {
        // Every one of the 128 notes gets a note-off on the engine's current channel, whatever the
        // player holds.
        for (int note = 0; note < 128; ++note)
        {
            noteFlags[(size_t) note] = 0;

            if (engine != nullptr)
                engine->sendNoteOff (engine->getMidiChannel(), note);
        }

        heldNotes.fill (-1);
        releaseMayBeMissed.fill (false);
        showStatus ("All Notes OFF");
        return true;
    }

    switch (code)
    {
        case 'I':
            // From 100, the velocity rises in fives to at most 125 and falls to at least 0.
            if (velocity < 122)
                velocity += 5;

            showStatus ("Note Velocity: " + juce::String (velocity));
            return true;

        case 'U':
            if (velocity > 4)
                velocity -= 5;

            showStatus ("Note Velocity: " + juce::String (velocity));
            return true;

        case 'O':
            // From 36, the base note moves in octaves between 0 and 120; at 120 the upper keys
            // exceed 127 and playNote drops them.
            if (baseNote > 0)
                baseNote -= 12;

            showStatus (getOctaveText (baseNote));
            return true;

        case 'P':
            if (baseNote <= 114)
                baseNote += 12;

            showStatus (getOctaveText (baseNote));
            return true;

        default:
            break;
    }

    if (code == juce::KeyPress::F7Key || code == juce::KeyPress::F8Key || code == juce::KeyPress::F9Key)
    {
        if (engine != nullptr)
            engine->postCommandEvent (code == juce::KeyPress::F7Key ? 624 : code == juce::KeyPress::F8Key ? 625 : 623, 0);

        return true;
    }

    // The arrow keys are consumed without doing anything.
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey
         || code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        return true;

    if (code >= '0' && code <= '9')
    {
        // Digits are consumed in every mode but post command 726 only in the main window.
        if (mode == mainWindowMode && engine != nullptr)
            engine->postCommandEvent (726, code - '0');

        return true;
    }

    // Any other key is passed on to other handlers.
    return false;
}

void KeyPlayClass::playNote (int semitone)
{
    if (! juce::isPositiveAndBelow (semitone, 12))
        return;

    const auto note = baseNote + semitone;

    // Auto-repeat of a held key, even when the octave changed since it went down.
    if (note > 127 || noteFlags[(size_t) note] != 0 || heldNotes[(size_t) semitone] >= 0)
        return;

    // Without an engine, channel 1 is recorded.
    const auto channel = engine != nullptr ? engine->getMidiChannel() : 1;

    noteFlags[(size_t) note] = 1;
    // The channel is stored so the note-off goes to the same channel even if the engine's channel
    // changes meanwhile.
    noteChannels[(size_t) note] = channel;
    heldNotes[(size_t) semitone] = note;

    if (engine != nullptr)
        engine->sendNoteOn (channel, note, velocity);

    // Base 36, key Z, channel 1 and velocity 100 show "Play Chn: 1 Key: C3 Vel: 100".
    showStatus ("Play Chn: " + juce::String (channel) + " Key: " + noteNames[note % 12]
                + juce::String (note / 12) + " Vel: " + juce::String (velocity));
}

bool KeyPlayClass::keyStateChanged (bool)
{
    if (isShortcut (juce::ModifierKeys::currentModifiers))
        noteModifierHeld();

    // Reports the key change as used only when some note was released.
    return releaseKeysGoneUp();
}

void KeyPlayClass::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    if (isShortcut (mods))
        noteModifierHeld();
    else
        releaseKeysGoneUp();

    juce::Component::modifierKeysChanged (mods);
}

void KeyPlayClass::noteModifierHeld()
{
    // Some systems deliver no key-up while Cmd is held; each held key is looked at again
    // when the modifier goes up and at its next press.
    for (int k = 0; k < 12; ++k)
        if (heldNotes[(size_t) k] >= 0)
            releaseMayBeMissed[(size_t) k] = true;
}

bool KeyPlayClass::releaseKeysGoneUp()
{
    // Each released key gets the note-off of the note it started, whatever the base note
    // is now; all released keys are handled at once, so none waits for a later call.
    bool released = false;

    for (int k = 0; k < 12; ++k)
    {
        const auto note = heldNotes[(size_t) k];

        // Keys that hold no note, or are still down, are skipped.
        if (note < 0 || isKeyDown (noteKeys[k]))
            continue;

        heldNotes[(size_t) k] = -1;
        releaseMayBeMissed[(size_t) k] = false;
        sendNoteOff (note);
        released = true;
    }

    return released;
}

void KeyPlayClass::sendNoteOff (int note)
{
    // Out-of-range values such as -1 send nothing.
    if (! juce::isPositiveAndBelow (note, 128))
        return;

    noteFlags[(size_t) note] = 0;

    if (engine != nullptr)
        engine->sendNoteOff (noteChannels[(size_t) note], note);
}

void KeyPlayClass::releaseHeldNotes()
{
    // Releases the keys' notes first, then sweeps noteFlags so no note still marked on is left
    // sounding.
    releaseMayBeMissed.fill (false);

    for (int k = 0; k < 12; ++k)
    {
        const auto note = std::exchange (heldNotes[(size_t) k], -1);

        if (note >= 0)
            sendNoteOff (note);
    }

    for (int note = 0; note < 128; ++note)
        if (noteFlags[(size_t) note] != 0)
            sendNoteOff (note);
}

bool KeyPlayClass::isHoldingNotes() const noexcept
{
    for (auto note : heldNotes)
        if (note >= 0)
            return true;

    return false;
}

// Key-ups go elsewhere once the focus has gone, so held notes end here.
void KeyPlayClass::focusLost (FocusChangeType)
{
    releaseHeldNotes();
}

void KeyPlayClass::visibilityChanged()
{
    if (! isVisible())
        releaseHeldNotes();
}

void KeyPlayClass::parentHierarchyChanged()
{
    if (getParentComponent() == nullptr)
        releaseHeldNotes();
}

//==============================================================================
void KeyPlayClass::showStatus (const juce::String& text)
{
    statusText = text;
    repaint();
    // Each status restarts the timer, so the line clears 750 ms after the latest message.
    startTimer (statusTimeMs);
}

void KeyPlayClass::timerCallback()
{
    stopTimer();
    statusText.clear();
    repaint();
}

void KeyPlayClass::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (textColour);
    g.setFont (TavrelLookAndFeel::arial (textHeight));
    // The text is drawn left-aligned in a 400-pixel box across the full height, clipped to fit.
    g.drawText (statusText, 0, 0, 400, getHeight(), juce::Justification::centredLeft, true);
}
