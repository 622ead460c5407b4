#pragma once

#include "FakePortDriver.h"

#include <array>
#include <mutex>
#include <vector>

/**
    A simulated synthesizer on two fake devices of a FakePortDriver, for tests.

    It listens on the driver's output device `toSynth` (what the engine sends) and talks
    through the input device `fromSynth` (what the engine receives); both are added to the
    driver when missing. It runs its own thread: it takes messages off the output's wire
    when they fall due, acts on them, and delivers its answers and front-panel actions into
    the input from that thread, never from inside the engine's calls.

    It keeps three banks of 128 programs, an edit buffer and 100 global bytes. It answers
      F0 01 25 0E F7           with a global dump of numGlobalValues values (nibbles, low first)
      F0 01 25 05 bank prog F7 with the 300-byte program dump of that slot (bank 0..2)
      F0 01 25 06 F7           with the 298-byte edit-buffer dump
    and takes a 300-byte program dump (F0 01 25 02 bank prog ...) into that slot of its
    banks, without answer.
    packing records with its own packer (pack / unpack below, written apart from the
    product's). It takes a 298-byte edit-buffer dump (F0 01 25 03 ...) into its edit
    buffer. It applies controllers 99, 98, 6 and 38 with its own registers: controller
    38 applies the value (6 as high part, 38 as low part) to the number 99/98 name, and the
    (number, value) pair is logged, so a test sees which parameter a value landed on.
    NRPN 384..406 also change its global bytes. Bank select and program change make a slot
    current and load it into the edit buffer. It keeps the notes that sound, the last value
    of each controller, the pitch bend and the pressures.

    Everything is thread-safe. Call waitUntilIdle() before looking at the results.

    Typical use:

        auto driver = std::make_shared<FakePortDriver>();
        SimulatedSynth synth (*driver);                 // adds "Sim Synth In" / "Sim Synth Out"
        MidiCntrState::Options options;
        options.portDriver = driver;
        MidiCntrState engine (options);
        // ... open the two devices by name with engine.openPort, act on the engine ...
        synth.editParameter (29, 77);                   // a front-panel edit
        ASSERT_TRUE (synth.waitUntilIdle());
        // ... look at synth.getAppliedNrpns(), driver->getSentMessages(), the engine ...
*/
class SimulatedSynth final : private juce::Thread
{
public:
    using Record = std::array<juce::uint8, 256>;

    static constexpr const char* defaultToSynthName = "Sim Synth In";
    static constexpr const char* defaultFromSynthName = "Sim Synth Out";

    SimulatedSynth (FakePortDriver& driver,
                    const juce::String& toSynthName = defaultToSynthName,
                    const juce::String& fromSynthName = defaultFromSynthName);
    ~SimulatedSynth() override;

    //==============================================================================
    // State

    Record getProgram (int bank, int program) const;
    void setProgram (int bank, int program, const Record& record);
    Record getEditBuffer() const;
    void setEditBuffer (const Record& record);
    std::array<juce::uint8, 100> getGlobals() const;
    void setGlobal (int index, juce::uint8 value);
    int getCurrentBank() const;
    int getCurrentProgram() const;

    /** Fills all 384 slots with distinct pseudo-random records (bytes 0..199 and a name;
        bytes 200..255 random too, so that every byte travels) from the seed.
    */
    void fillWithTestPrograms (juce::uint32 seed);

    /** One pseudo-random record named name. */
    static Record makeTestRecord (juce::Random& random, const juce::String& name);

    /** The program byte each NRPN number changes (the vector's index is the number; -1 for
        none). Once given, an NRPN that names a byte writes its value into the edit buffer,
        as the synthesizer applies an edit to the sound being played.
    */
    void setNrpnTargets (const std::vector<int>& byteOfNrpn);

    /** 0: listen on every channel (the default); 1..16: only that channel. */
    void setReceiveChannel (int channel);

    /** Number of values in a global dump (default 32). */
    void setNumGlobalValues (int numValues);

    //==============================================================================
    // Behaviour

    /** A silent synthesizer answers no request. */
    void setSilent (bool shouldBeSilent);

    /** Answers every program request with this slot (its own bank and program bytes) instead
        of the one asked for; bank -1 returns to normal.
    */
    void setAnswerWithProgram (int bank, int program);

    enum class Fault
    {
        none,
        wrongMaker,       // byte 1 is not 01
        wrongModel,       // byte 2 is not 25
        truncated,        // ten bytes short, still ending in F7
        unterminated,     // the final F7 left out
        identityReply     // a universal identity reply instead of the answer
    };

    /** How the next answers are spoiled (Fault::none: answers are correct). */
    void setAnswerFault (Fault fault);

    /** Answers wait this long after the request was taken off the wire. */
    void setReplyDelayMs (int delayMs);

    /** While held, the synthesizer takes requests and keeps their answers; released, it
        sends every answer it kept, in the order of the requests, and answers again.
        waitUntilIdle() does not wait for answers that are held.
    */
    void holdAnswers (bool shouldHold);

    /** Each answer leaves at least this long after the answer before it, as dumps follow
        each other over a MIDI cable (default 0: no pace).
    */
    void setAnswerPaceMs (int paceMs);

    //==============================================================================
    // Front-panel actions: sent to the engine from the synthesizer's thread

    /** Turns a parameter: the synthesizer's own NRPN (99, 98, 6, 38) on its channel; with
        NRPN targets given, the edit buffer takes the value too.
    */
    void editParameter (int nrpn, int value);

    void playNote (int note, int velocity);
    void releaseNote (int note);
    /** Moves the pitch wheel: the synthesizer bends and sends it. */
    void bend (int value14);

    /** Moves a controller (the modulation wheel): the synthesizer takes it and sends it. */
    void sendController (int controller, int value);

    /** Bank select and program change; the slot becomes current. */
    void changeProgram (int bank, int program);

    /** Any message, as it stands. */
    void sendRaw (const juce::MidiMessage& message);

    /** Any bytes as one raw message (need not be valid MIDI). */
    void sendRawBytes (const std::vector<juce::uint8>& bytes);

    void sendGlobalDump();
    void sendEditBufferDump();
    void sendProgramDump (int bank, int program);

    /** The channel the synthesizer sends on (1..16, default 1). */
    void setSendChannel (int channel);

    //==============================================================================
    // Observation

    /** Waits until the wire holds nothing for the synthesizer and every answer and action
        has been delivered. False on time-out.
    */
    bool waitUntilIdle (int timeoutMs = 5000);

    struct AppliedNrpn
    {
        int number = 0, value = 0;
        bool operator== (const AppliedNrpn& other) const noexcept   { return number == other.number && value == other.value; }
    };

    std::vector<AppliedNrpn> getAppliedNrpns() const;

    /** The notes sounding now: switched on and not yet off (all-notes-off and all-sound-off
        end every note).
    */
    std::vector<int> getSoundingNotes() const;

    /** The last value received of a controller, the pitch bend (0..16383), the channel
        pressure and a key's poly pressure; -1 for none received.
    */
    int getController (int controller) const;
    int getPitchBend() const;
    int getChannelPressure() const;
    int getPolyPressure (int note) const;

    std::vector<std::vector<juce::uint8>> getReceivedSysex() const;
    std::vector<juce::MidiMessage> getReceivedMessages() const;
    void clearLog();

    //==============================================================================
    // The synthesizer's own dump format

    static std::array<juce::uint8, 293> pack (const Record& record);
    static Record unpack (const juce::uint8* packed);
    static std::vector<juce::uint8> makeProgramDump (int bank, int program, const Record& record);
    static std::vector<juce::uint8> makeEditBufferDump (const Record& record);
    static std::vector<juce::uint8> makeGlobalDump (const juce::uint8* values, int numValues);

private:
    void run() override;
    void receive (const juce::MidiMessage& message);
    void receiveSysex (const juce::uint8* data, int size);
    void answer (std::vector<juce::uint8> bytes);
    void queueOutgoing (const juce::MidiMessage& message, double dueMs);
    void queueAnswerLocked (const juce::MidiMessage& message, double earliestMs);
    void queueOutgoingNow (const juce::MidiMessage& message);

    FakePortDriver& driver;
    const juce::String toSynthName, fromSynthName;

    mutable std::mutex lock;
    std::array<Record, 384> banks {};
    Record editBuffer {};
    std::array<juce::uint8, 100> globals {};
    int currentBank = 0, currentProgram = 0;
    int receiveChannel = 0, sendChannel = 1, numGlobalValues = 32;
    int pendingBank = 0;
    int reg99 = 0, reg98 = 0, reg6 = 0;
    bool silent = false;
    int redirectBank = -1, redirectProgram = 0;
    Fault fault = Fault::none;
    int replyDelayMs = 0;
    bool holding = false;
    int answerPaceMs = 0;
    double lastAnswerDueMs = 0.0;
    std::vector<juce::MidiMessage> heldAnswers;

    struct Outgoing
    {
        juce::MidiMessage message;
        double dueMs = 0.0;
    };

    std::vector<Outgoing> outgoing;
    bool busy = false;

    std::vector<int> byteOfNrpn;
    std::array<bool, 128> sounding {};
    std::array<int, 128> controllers, polyPressures;
    int pitchBend = -1, channelPressure = -1;

    std::vector<AppliedNrpn> appliedNrpns;
    std::vector<std::vector<juce::uint8>> receivedSysex;
    std::vector<juce::MidiMessage> receivedMessages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimulatedSynth)
};
