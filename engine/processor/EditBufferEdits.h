#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <limits>

class MidiCntrState;

/**
    The processor's edits of the edit buffer, made on any thread.

    The edit buffer lives in the engine's preset bank under the bank lock, which other
    threads may hold for a while. On the message thread an edit waits for the lock and is
    applied at once. Anywhere else the lock is only tried: when it is taken, or earlier
    edits still wait, the edit waits too, and the next holder of the lock applies it (the
    message thread's drain at the latest). While the engine loads a program (see
    MidiCntrState::ProgramLoad) every edit waits, on every thread, and the load keeps those
    made since it began. Nothing that waits is dropped but by a newer program: what waits
    is at most one load of a whole program, which supersedes every edit before it, and the
    latest value of each byte edited after that load, each with the number of program
    loads begun when it was made.

    A copy of the edit buffer, with the waiting byte edits on top, answers readers off the
    message thread while the lock is taken or edits wait.

    Any thread may edit and read; neither allocates, and neither waits for the bank lock
    off the message thread (only for a spin lock held while 256 values are copied).
*/
class EditBufferEdits final
{
public:
    /** The engine's count of program loads (MidiCntrState::LoadNumber). */
    using LoadNumber = juce::uint64;

    /** An edit as one word: a byte, or a whole program taken from a synthesizer bank mirror
        or from a preset slot.
    */
    struct Edit
    {
        enum Kind : juce::uint32 { setByte = 1, loadSynthProgram = 2, loadPreset = 3 };

        static constexpr juce::uint32 make (Kind kind, int first, int second) noexcept
        {
            return (juce::uint32) kind << 24 | (juce::uint32) (first & 0xff) << 8 | (juce::uint32) (second & 0xff);
        }

        static constexpr juce::uint32 getKind (juce::uint32 edit) noexcept   { return edit >> 24; }
        static constexpr int getFirst (juce::uint32 edit) noexcept            { return (int) ((edit >> 8) & 0xff); }
        static constexpr int getSecond (juce::uint32 edit) noexcept           { return (int) (edit & 0xff); }
    };

    static constexpr int numBytes = 256;

    explicit EditBufferEdits (MidiCntrState& engineToUse) noexcept;

    /** Applies an edit, or leaves it waiting when the bank lock is taken off the message
        thread. Any thread.
    */
    void apply (juce::uint32 edit) noexcept;

    /** The same, but never waiting for the bank lock, on the message thread too: when the
        lock is taken the edit waits (applyWaiting applies it). Any thread.
    */
    void applyWithoutWaiting (juce::uint32 edit) noexcept;

    /** Applies an edit read when the engine's count of program replacements
        (MidiCntrState::getProgramReplacements) stood at replacements, unless a program has
        begun to replace the edit buffer since: that program replaces the edit. Returns
        whether it was applied (or waits for the load under way, which keeps it). Any thread
        but the audio thread: it waits for the bank lock.
    */
    bool applyUnlessReplaced (juce::uint32 edit, juce::uint32 replacements) noexcept;

    /** Applies every waiting edit and refreshes the copy. Any thread but the audio thread:
        it waits for the bank lock.
    */
    void applyWaiting() noexcept;

    /** Drops every waiting edit: the edit buffer is being replaced by something newer (a
        restored state, a loaded preset). Under the bank lock; refreshCopy once replaced.
    */
    void discardWaiting() noexcept;

    /** The engine has just put a whole program into the edit buffer: the waiting edits made
        before engine load number firstEditKept began are dropped, those made since are
        applied on top of the program, and the copy follows. Under the bank lock; any thread.
    */
    void programLoaded (LoadNumber firstEditKept) noexcept;

    /** The copy := the edit buffer, with the waiting byte edits on top. Under the bank lock. */
    void refreshCopy() noexcept;

    /** Edit-buffer byte 0..255 (0 outside). Any thread; off the message thread the copy
        answers while the lock is taken or edits wait.
    */
    int getByte (int index) const noexcept;

    /** The same; isKnown is false for a byte that a waiting or engine program load will
        replace (the copy still shows its value from before the load).
    */
    int getByte (int index, bool& isKnown) const noexcept;

    /** Bytes 0..count-1 into dest, as getByte reads each, under one taking of the lock. */
    void getBytes (int* dest, int count) const noexcept;

    bool isWaiting() const noexcept   { return waiting.load(); }

private:
    /** What waits: a program load (0 for none) and a value per byte (-1 for none), each
        with the number of engine program loads begun when it was made.
    */
    struct Waiting
    {
        Waiting() noexcept
        {
            bytes.fill (-1);
            bytesMadeAt.fill (0);
        }

        juce::uint32 load = 0;
        LoadNumber loadMadeAt = 0;
        std::array<juce::int16, numBytes> bytes;
        std::array<LoadNumber, numBytes> bytesMadeAt;
    };

    void wait (juce::uint32 edit, LoadNumber madeAt) noexcept;
    void apply (juce::uint32 edit, bool mayWaitForLock) noexcept;

    /** Takes the waiting edits made before load number madeBefore began; the others wait on. */
    Waiting takeWaiting (LoadNumber madeBefore) noexcept;
    static constexpr LoadNumber noneLeft = std::numeric_limits<LoadNumber>::max();

    /** Under the bank lock. */
    bool applyWaitingLocked() noexcept;   // whether anything waited
    void applyToBuffer (juce::uint32 edit) noexcept;

    /** The taken edits made since load number firstKept began, in order. */
    void applyToBuffer (const Waiting& taken, LoadNumber firstKept) noexcept;
    int readBufferLocked (int index) const noexcept;

    MidiCntrState& engine;

    mutable juce::SpinLock waitingLock;
    Waiting waitingEdits;
    std::atomic<bool> waiting { false };

    std::array<std::atomic<juce::uint8>, numBytes> copy {};

    JUCE_DECLARE_NON_COPYABLE (EditBufferEdits)
};
