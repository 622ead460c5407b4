#pragma once

#include "MidiOutputThread.h"
#include "PortDriver.h"
#include "WirePlace.h"

#include <array>
#include <atomic>

/** One MIDI device of one direction, with its open port (if any). */
class MidiDeviceListEntry final : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MidiDeviceListEntry>;

    explicit MidiDeviceListEntry (const juce::MidiDeviceInfo& info) : deviceInfo (info) {}

    ~MidiDeviceListEntry() override
    {
        output.reset();
        input.reset();
    }

    juce::MidiDeviceInfo deviceInfo;
    std::unique_ptr<PortDriver::Input> input;      // input list only
    std::unique_ptr<PortDriver::Output> output;    // output list only

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDeviceListEntry)
};

/**
    The engine's port manager: the device lists of both directions, one open input, one
    open output, and the single way out to the synthesizer (sendBlock).

    Device lists, opening and closing: message thread only. Sends: any thread; they never
    allocate beyond what the driver does and hold a short lock that closing and replacing
    the output also take, so a send either completes on the old output or finds it closed.

    The NRPN send cache lives here too, because it must see every message that moves the
    synthesizer's NRPN registers (controllers 6, 38, 98, 99), every message that gives the
    synthesizer another program (program change, program and edit-buffer dumps) and every
    change of output.
*/
class MIDI_PORTS_Control final
{
public:
    /** onOutputMessagesLost is told, on the MIDI output thread, how many messages the
        output had no room for, once for each burst of such losses (see MidiOutputThread).
    */
    explicit MIDI_PORTS_Control (std::shared_ptr<PortDriver> driver,
                                 std::function<void (int numLost)> onOutputMessagesLost = {});
    ~MIDI_PORTS_Control();

    //==============================================================================
    /** Brings the entry list of that direction up to date with the devices present now.
        Entries still present keep their open ports, and the selection becomes the place
        of the entry whose port is open (-1 when none is); an entry that disappears while
        its port is open has the port closed. Message thread.
    */
    void updateDeviceList (bool isInput);

    /** Opens device index of that direction (the input with the given callback), closing
        the port this direction had open before. An index outside the list, or a device
        that cannot be opened, leaves the direction closed with selection -1. Message thread.
    */
    void openDevice (bool isInput, int index, juce::MidiInputCallback* callback);

    /** Closes the port of entry index (callers pass the selected index). Message thread. */
    void closeDevice (bool isInput, int index);

    /** Stops and closes the open input; when it returns no input callback runs. */
    void closeInput();

    /** Closes the open output, dropping what it still had queued. */
    void closeOutput();

    int getNumDevices (bool isInput) const noexcept;
    juce::MidiDeviceInfo getDeviceInfo (bool isInput, int index) const;
    juce::Array<juce::MidiDeviceInfo> getDevices (bool isInput) const;
    juce::StringArray getDeviceNames (bool isInput) const;

    bool isInputOpen() const noexcept     { return inputOpen.load(); }
    bool isOutputOpen() const noexcept    { return outputOpen.load(); }

    //==============================================================================
    /** The one way out: hands the buffer to the open output, each message due at
        startTimeMs + position * 1000 / samplesPerSecond (the high-resolution millisecond
        counter's time). Does nothing while no output is open. Any thread; allocates
        nothing itself. The product's output takes the buffer whole or loses it whole
        (MidiOutputThread::queue).

        A block that holds controller 6, 38, 98 or 99 is never sent ahead of a cached NRPN
        send still waiting in the output (its start moves up to that send's time), and it
        empties the NRPN cache, because it moves the synthesizer's current NRPN.

        So does a block that gives the synthesizer another program (a program change, or a
        program or edit-buffer dump of the synthesizer's own), because the new program
        changes every value the cache remembers; and no cached send made after it is due
        before it. One the output had no room for gives no program (isProgramGivenAfter).
    */
    void sendBlock (const juce::MidiBuffer& buffer, double startTimeMs, double samplesPerSecond);

    /** One message, due now. Any thread. */
    void sendMessageNow (const juce::MidiMessage& message);

    /** Control change B0 + channel - 1, controller & 7F, value & 7F; channel outside 0..16
        sends nothing, 0 sends on channel 1. Any thread.
    */
    void sendController (int channel, int controller, int value);

    /** Bank select (controller 32, when the channel is 0..16, as sendController) and
        program change (for a program up to 127) in one block, due now or behind what
        waits, as sendBlock places a program: the output takes both or neither. Any thread.
    */
    void sendProgramSelection (int channel, int bank, int program);

    /** Pitch bend E0 + channel - 1 from a 14-bit value; channel as sendController. */
    void sendPitchBend (int channel, int value);

    /** One system-exclusive message holding the whole message from F0 to F7. */
    void sendSysex (const void* data, int size);

    /** Sends a request to the synthesizer (one system-exclusive message from F0 to F7) and
        returns its place on the wire (see WirePlace). It is due now, and never before a
        request sent earlier; behindWhatWaits: neither before the NRPN groups and programs
        already waiting in the output (the MIDI delay's included), so that the answer holds
        them. Any thread; allocates nothing itself.
    */
    WirePlace sendRequest (const void* data, int size, bool behindWhatWaits);

    /** Whether a block that gives the synthesizer another program (see sendBlock) is
        written after place, written by now or not: what the synthesizer answered to a
        request at place is no longer what it plays. Any thread; allocates nothing.
    */
    bool isProgramGivenAfter (const WirePlace& place) const noexcept;

    /** Sends a program parameter as NRPN on the channel, leaving out what the synthesizer
        already has: a new number sends 99, 98, 6, 38; the same number with a new high part
        6 and 38; only a new low part 38; an unchanged value nothing. delayMs > 0 makes the
        messages due that many milliseconds from now (buffer rate samplesPerSecond);
        otherwise they are due now, or with a program still waiting in the output, as it
        falls due. Delayed groups go out in due order and in full, and an undelayed send
        made while one waits goes out at once in full, so every value lands on its own
        parameter whatever the mix. Nothing happens (and the cache stays) while the output
        is closed; a group the output has no room for is lost whole, and the cache stays
        and nothing is followed (getNrpnsOnTheirWay) as if it had not been sent. Message
        thread and audio thread.
    */
    void sendNrpnCached (int channel, int nrpn, int value, int delayMs, double samplesPerSecond);

    /** Forgets what the synthesizer's NRPN registers and values hold: the next cached send
        is full. Any thread; allocates nothing and holds the send lock only for the moment.
    */
    void resetNrpnCache() noexcept;

    struct NrpnCacheState
    {
        int lastNrpnNumber = -1, lastNrpnMsb = 0, lastNrpnLsb = 0;
    };

    /** NRPN numbers below this are followed on their way to the synthesizer. */
    static constexpr int numFollowedNrpns = 256;

    /** A value per NRPN number, -1 for none. */
    using NrpnValues = std::array<juce::int16, (size_t) numFollowedNrpns>;

    /** For each NRPN number below numFollowedNrpns, the value of the cached send that will
        reach the synthesizer last, while the output thread has not yet written it (-1 when
        there is none, or the output keeps time itself and no write is seen). Whatever the
        synthesizer does before that write, the value lands on top of it. Any thread;
        allocates nothing.
    */
    void getNrpnsOnTheirWay (NrpnValues& values) const noexcept;

    /** For each NRPN number below numFollowedNrpns, the value of its cached send that
        reaches the synthesizer last, when that send is written after the request at place
        (see sendRequest), written by now or not; -1 otherwise. What the synthesizer answers
        to the request is what it had before those sends, and its sound ends with them on
        top. Any thread; allocates nothing.
    */
    void getNrpnsSentAfter (const WirePlace& place, NrpnValues& values) const noexcept;

    NrpnCacheState getNrpnCacheState() const noexcept;

    /** Makes the next placed message take a ticket this many later, as if that many had
        been sent already. For tests of a long session; any thread.
    */
    void skipTicketsForTests (juce::uint64 numTickets) noexcept;

    /** The thread that writes each message to the product's output at its due time. */
    const MidiOutputThread& getOutputThread() const noexcept   { return outputThread; }

    /** Counts messages that a sender left out for want of room as lost output messages,
        so that the loss is told as the output thread's own are. Any thread.
    */
    void countLostMessages (int numMessages) noexcept   { outputThread.countLost (numMessages); }

    /** Status byte kind + channel - 1, a channel below 1 taken as 1 and above 16 as 16. */
    static int makeStatus (int kind, int channel) noexcept;

    //==============================================================================
    juce::ReferenceCountedArray<MidiDeviceListEntry> inputEntries, outputEntries;   // message thread
    std::atomic<int> selectedInput { -1 }, selectedOutput { -1 };
    std::atomic<bool> inputOpen { false }, outputOpen { false };

    /** 0 or 1, chosen in the MIDI setup and kept in the port settings; stored and shown only. */
    std::atomic<int> sysexSizeSetting { 0 };

private:
    /** Whether the output took the buffer (see MidiOutputThread::queue). */
    bool sendBlockLocked (const juce::MidiBuffer& buffer, double startTimeMs, double samplesPerSecond,
                          juce::uint64 ticket = 0, int ticketSlot = 0);
    void closeEntryPort (bool isInput, MidiDeviceListEntry& entry);
    void updateSelection (bool isInput);
    static bool touchesNrpnRegisters (const juce::MidiBuffer& buffer) noexcept;
    static bool givesAnotherProgram (const juce::MidiBuffer& buffer) noexcept;

    std::shared_ptr<PortDriver> driver;

    // Knows the active output only while it is open: closing tells it before the output goes.
    MidiOutputThread outputThread;

    // Guards activeOutput and the NRPN cache; held for one hand-over to the driver.
    mutable juce::CriticalSection sendLock;
    PortDriver::Output* activeOutput = nullptr;
    MidiDeviceListEntry::Ptr activeInputEntry;    // message thread

    int lastNrpnNumber = -1, lastNrpnMsb = 0, lastNrpnLsb = 0;
    double lastNrpnDueMs = 0.0;
    double lastProgramDueMs = 0.0;   // when the last block that gave another program falls due
    double lastRequestDueMs = 0.0;

    /** The time placed messages count from: a message due no earlier than this is written
        after everything written so far.
    */
    static double nowMs() noexcept   { return juce::Time::getMillisecondCounterHiRes(); }

    /** The next ticket: tickets follow the order in which messages are queued. Under sendLock. */
    WirePlace place (double dueMs) noexcept   { return { dueMs, nextTicket++ }; }

    // Cached sends followed to the device, delayed or not. Per number, the one that reaches
    // the synthesizer last, with its value and place; tickets before firstLiveTicket went
    // to an output that has gone. 64 bits, compared as they are: a million sends a second
    // would take half a million years to wrap them.
    struct FollowedSend
    {
        WirePlace place;
        juce::int16 value = -1;
    };

    /** Whether the message went to the output open now. Under sendLock. */
    bool isLive (const WirePlace& placed) const noexcept   { return placed.ticket >= firstLiveTicket; }

    std::array<FollowedSend, (size_t) numFollowedNrpns> followedSends {};
    static_assert (numFollowedNrpns <= MidiOutputThread::numTicketSlots);
    WirePlace lastProgramPlace;   // of the block giving another program that is written last
    juce::uint64 nextTicket = 1, firstLiveTicket = 1;

    /** A new output, or none: the cache and the sends' order start afresh. Under sendLock. */
    void startOutputAfreshLocked() noexcept;

    juce::MidiBuffer scratch;   // one-message sends; used under sendLock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_PORTS_Control)
};
