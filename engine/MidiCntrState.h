#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include "model/Bank_Program.h"
#include "model/ParamInfoTable.h"
#include "model/ParDes.h"

#include "AnyThreadTimer.h"
#include "BankTransmitter.h"
#include "BoundedWordQueue.h"
#include "CntrEvent.h"
#include "EngineListeners.h"
#include "MIDI_PORTS_Control.h"
#include "ParamChangeQueue.h"
#include "ProgramRequests.h"
#include "QonsResor.h"
#include "SynthNoteBuffer.h"

#include <array>
#include <atomic>
#include <functional>
#include <limits>

/**
    The MIDI engine: ports, the messages to and from the synthesizer, the mirrors of its
    three banks, the plug-in's preset bank with the edit buffer, the event list and
    parameter-change queue for the editor and the processor, and the engine's files
    (settings "korvadin.dat", port settings "vexqoports.dat", banks "dataDsk.mph").

    Threads. Built and destroyed on any thread; what it does on the message thread runs
    from timers that never make those wait for it. The MIDI input thread runs the
    input callback; the audio thread calls sendNrpnCached, selectProgram, setEditBufferByte,
    postEvent and uses the synthesizer-note buffer and note table under the MIDI lock.
    Shared data is guarded as follows:
      - banks A..C and the preset bank with its edit buffer: getBankLock();
      - the synthesizer-note buffer, the note table and the listener lists: getMidiLock();
      - the settings list: its own lock, through the settings accessors;
      - event list: BoundedWordQueue; parameter-change queue: ParamChangeQueue;
      - single values: std::atomic.

    MIDI arriving before the processor has handed over the preset bank (setPresetBank) is
    dropped; the destructor stops the input before it saves the files and frees the banks.
*/
class MidiCntrState final : public juce::MidiInputCallback
{
public:
    struct Options
    {
        /** The MIDI device access; null means the framework's devices (JucePortDriver). */
        std::shared_ptr<PortDriver> portDriver;

        /** The controller build's variant of the engine (selected at run time). */
        bool controllerBuild = false;

        /** -1 asks the framework's host detection; 0 or 1 forces the host-is-Logic flag. */
        int hostIsLogic = -1;

        /** Opens one of the engine's files for reading; null when it cannot be opened.
            Empty means the framework's file stream. Tests make files unreadable with it.
        */
        std::function<std::unique_ptr<juce::InputStream> (const juce::File&)> openFileForReading;

        /** How long a program request waits for its answer: a dump of that program later
            than this is one that nobody asked for, unless the running receive still waits
            for it. Well past the editor's no-answer warning at 2 s.
        */
        juce::uint32 bankReplyWindowMs = 30000;
    };

    /** Builds the engine with the framework's MIDI devices and runs initialise(). */
    MidiCntrState();

    /** Builds the engine with the given options and runs initialise(). */
    explicit MidiCntrState (Options options);

    /** Stops the MIDI input, saves the settings file, writes the bank-data file, releases
        the banks and closes the ports. Message thread.
    */
    ~MidiCntrState() override;

    bool isControllerBuild() const noexcept   { return controllerBuild; }

    //==============================================================================
    // Banks and the preset bank

    /** Hands over the preset bank "Program Bank" (the processor creates and fills it).
        From now on incoming MIDI is handled. Message thread, once.
    */
    void setPresetBank (std::unique_ptr<Bank_Program> bank);

    /** The preset bank, null until setPresetBank. Hold getBankLock() while using it. */
    Bank_Program* getPresetBank() const noexcept     { return presetBank.get(); }

    /** Bank mirror 0..2 (A, B, C), null for any other index. Hold getBankLock() while using it. */
    Bank_Program* getBank (int bank) const noexcept;

    /** Guards the three bank mirrors and the preset bank with its edit buffer. Held only for
        short copies; the audio thread takes it.
    */
    juce::CriticalSection& getBankLock() const noexcept   { return bankLock; }

    /** Counts program loads (see ProgramLoad); 64 bits, so that no session wraps it. */
    using LoadNumber = juce::uint64;

    /** Called each time the engine puts a whole program into the edit buffer (a program
        selected, received from the synthesizer or stored there, the current preset loaded),
        under the bank lock, once the program is in place: the processor drops there the
        edits the program replaces and keeps those the synthesizer took on top of it, the
        edits of load number firstEditKept onwards (see ProgramLoad; noEditKept for a program
        the synthesizer is sent after it, or not at all). It runs on the thread that loads
        (message or MIDI input thread) and must neither allocate nor wait. Null for none.
        Any thread; takes the bank lock.
    */
    void setEditBufferReplacedCallback (std::function<void (LoadNumber firstEditKept)> callback);

    static constexpr LoadNumber noEditKept = std::numeric_limits<LoadNumber>::max();

    /** A whole program on its way into the edit buffer. It begins where the synthesizer and
        the engine part: just before the engine sends the synthesizer a program, or as soon
        as one arrives from it, before the bank lock is waited for. An edit sent to the
        synthesizer before it is replaced by the program there; one sent after it lands on
        the program. Its number is the count of loads begun, itself included.

        A program from the synthesizer also notes the cached NRPN sends that reach the
        synthesizer after it and land on it in the edit buffer too. For a program it sent
        unasked, those not yet written to it when the program arrived (the MIDI delay
        included). For its answer to a request (Source::answer, with the request's place on
        the wire), every send that reached it after the request, written by now or not: the
        synthesizer answers with what it had when the request arrived.
    */
    class ProgramLoad final
    {
    public:
        enum class Source { engine, synthesizer, answer };

        explicit ProgramLoad (MidiCntrState& e, Source source = Source::engine,
                              const WirePlace& requestPlace = {}) noexcept;
        ~ProgramLoad()   { ++engine.programLoadsEnded; }

        MidiCntrState& engine;
        const LoadNumber number;

        /** The value of each NRPN number that reaches the synthesizer after the program, -1 for none. */
        MIDI_PORTS_Control::NrpnValues sendsAfter;

        JUCE_DECLARE_NON_COPYABLE (ProgramLoad)
    };

    /** How many program loads have begun. Any thread. */
    LoadNumber getProgramLoadsBegun() const noexcept   { return programLoadsBegun.load(); }

    /** Counts this many program loads as begun and ended, as a long session would have.
        For tests; call it while no load is under way.
    */
    void skipProgramLoadsForTests (LoadNumber numLoads) noexcept
    {
        programLoadsEnded += numLoads;
        programLoadsBegun += numLoads;
    }

    /** Whether a program load has begun and not ended. Any thread. */
    bool isProgramLoadUnderWay() const noexcept          { return programLoadsBegun.load() != programLoadsEnded.load(); }

    /** How many programs have begun to replace the synthesizer's: each program load, and
        each program the processor selects itself (countProgramReplacement). A queued
        parameter change carries the count from when it was read. Any thread.
    */
    juce::uint32 getProgramReplacements() const noexcept   { return programReplacements.load(); }

    /** Counts a program of a bank mirror that the processor puts into the edit buffer and
        sends the synthesizer without a program load; called before it does either. Any
        thread; allocates nothing.
    */
    void countProgramReplacement() noexcept   { ++programReplacements; }

    /** A copy of the edit buffer's 256 bytes (zeros when there is no preset bank). Any thread. */
    juce::Array<juce::uint8> getEditBufferCopy() const;

    /** A copy of slot program of bank mirror bank (zeros outside). Any thread. */
    juce::Array<juce::uint8> getProgramCopy (int bank, int program) const;

    //==============================================================================
    // Events and the parameter-change queue

    static constexpr int eventListCapacity = 8192;
    static constexpr int paramChangeListCapacity = ParamChangeQueue::getCapacity();

    /** Queues one CntrEvent and calls every MidiCntrStateListener, last added first, on
        the calling thread. Any thread; never waits for the message thread.
    */
    void postEvent (int type, int b, int c, int d);

    /** Queues a command event for the codes 623, 624, 625 and 726 (+ arg) and calls every
        stateListener; any other code does nothing. Any thread.
    */
    void postCommandEvent (int code, int arg);

    /** Queues a ParamChange, marked with getProgramReplacements(); the processor's
        message-thread timer takes it. MIDI input and message thread.
    */
    void pushParameterChange (int index, int value);

    /** Posted, not yet drained events. The editor drains with eventList.takeAll(). */
    BoundedWordQueue<CntrEvent, eventListCapacity> eventList;

    /** Queued host-parameter changes, each marked with the count of program replacements
        when it was read: a program byte changed before a program began to replace the
        synthesizer's is replaced by that program. The processor drains with
        paramChangeList.takeAll().
    */
    ParamChangeQueue paramChangeList;

    /** Listener registration; each takes the MIDI lock and refuses duplicates. After a
        remove returns, the listener is never called again. Message thread.
    */
    void addCntrStateListener (MidiCntrStateListener* listener);
    void removeCntrStateListener (MidiCntrStateListener* listener);
    void addStateListener (stateListener* listener);
    void removeStateListener (stateListener* listener);

    /** How many listeners of each kind are registered (an editor leaves none behind). */
    int getNumCntrStateListeners() const;
    int getNumStateListeners() const;

    /** The engine's MIDI lock (re-entrant): the synthesizer-note buffer, the note table,
        the processor's host-MIDI section and listener registration.
    */
    juce::CriticalSection& getMidiLock() const noexcept   { return midiLock; }

    //==============================================================================
    // Messages to the synthesizer

    /** One program parameter as NRPN on the MIDI channel, with the send cache (see
        MIDI_PORTS_Control::sendNrpnCached). delayMs > 0 delays it (host automation); the
        controller build applies no delay and always sends at once.
        Message and audio thread; allocates nothing.
    */
    void sendNrpnCached (int nrpn, int value, int delayMs, double samplesPerSecond);

    /** One NRPN always in full, due now (global settings). The cache then starts afresh. */
    void sendNrpn (int nrpn, int value);

    /** Makes slot program of bank mirror bank current: synthBank and synthProgram take the
        numbers, the edit buffer takes the slot and event 33 is posted; pushParams queues
        ParamChange 217 (bank) and 184 (program); sendMidi sends bank select and, for a
        program up to 127, program change. A bank outside 0..2 or a program outside 0..127
        names no slot: the edit buffer stays and no event 33 is posted. Any thread;
        allocates nothing.
    */
    void selectProgram (int bank, int program, bool sendMidi, bool pushParams);

    void sendNoteOn (int channel, int note, int velocity);
    void sendNoteOff (int channel, int note);

    /** Clears globalsReceived, posts event 35 and sends F0 01 25 0E F7. */
    void requestGlobalDump();

    /** Makes the NRPN receiver forget the parameter number it is assembling, so that a
        value arriving before a new number is ignored. Any thread; takes effect before the
        next controller that the MIDI input thread handles.
    */
    void resetNrpnReceiver() noexcept   { nrpnReceiverResetPending = true; }

    /** Type 5: F0 01 25 05 bank program F7; type 6: F0 01 25 06 F7; other types nothing.
        The request leaves behind the NRPN groups and programs already waiting in the output
        (the MIDI delay's), so its answer holds them, and it is known, with its place on the
        wire, until answered (ProgramRequests). When its answer becomes the edit buffer,
        every cached NRPN send that reached the synthesizer after the request lands on it,
        as on the synthesizer's own sound. When a program reached the synthesizer after the
        request, the answer is not the sound: a program is only stored in its bank slot, the
        edit buffer's answer is dropped. An answer stored in a bank slot stays as the
        synthesizer sent it. Message thread.
    */
    void requestProgramDump (int type, int bank, int program);

    /** Starts a bank receive: sets bankReceiving and requests program 0 of bank (0..2).
        Returns false when no output port is open (the request goes nowhere). Each request
        sent is known, in the order sent, until it is answered or passed over (see
        ProgramRequests): the answer to a request of the running receive stores the program
        as received and asks for the next; the answer to a request of a receive cancelled
        since (cancelBankReceive, or another receive started) is dropped, however many
        receives were started and cancelled. Any other program dump is stored where it says
        and, during a receive, moves nothing on. Message thread.
    */
    bool startBankReceive (int bank);

    /** CANCEL of a bank receive, or its end: clears bankReceiving, and the requests of the
        receive that ran wait their reply window from now, so an answer to one of them
        that arrives within it is dropped however long the receive had waited. Message thread.
    */
    void cancelBankReceive();

    /** Edit-buffer byte pos (0..255) := value & FF; nothing sent or posted. Any thread. */
    void setEditBufferByte (int pos, int value);

    int getMidiChannel() const noexcept     { return midiChannel.load(); }

    /** Sets the channel (1..16; others are clamped) and empties the NRPN cache. */
    void setMidiChannel (int channel);

    //==============================================================================
    // Bank transmission (message thread)

    /** Sends bank mirror firstBank (allBanks: and every bank after it up to C) to the
        synthesizer as paced program dumps, posting event 37 per dump and 25 at the end
        (BankTransmitter). Returns false, sending nothing, when no output port is open or
        the bank is outside 0..2. Runs while transferBusy is set in a transmit mode.
    */
    bool startBankTransmit (int firstBank, bool allBanks);

    /** Stops a transmission at once; what was sent stays sent. */
    void stopBankTransmit();

    bool isTransmittingBank() const noexcept;

    //==============================================================================
    // Incoming MIDI (MIDI input thread)

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data,
                                    int numBytesSoFar, double timestamp) override;

    /** Passes one message on towards the host: notes into the synthesizer-note buffer,
        controllers, aftertouch, pressure, pitch bend and program changes as ParamChanges.
    */
    void forwardIncoming (const juce::MidiMessage& message);

    /** One complete system-exclusive message from F0 to F7. */
    void handleSysex (const juce::uint8* data, int length);

    /** A program dump (300 bytes) or an edit-buffer dump (298 bytes). */
    void handleProgramDump (const juce::uint8* data, int length);

    /** Edit buffer := the current preset (a negative index becomes 0); event 33. */
    void loadCurrentProgram();

    /** toBank: bank mirror slot := the bytes, event 39; else edit buffer := the bytes.
        Then event 33. Message thread.
    */
    void storeProgram (bool toBank, int bank, int program, const juce::uint8* data, int length);

    /** The synthesizer's notes for the host, stamped with the millisecond counter at
        arrival, never spanning more than half a second. Hold getMidiLock() while using it.
    */
    SynthNoteBuffer synthNoteBuffer;

    /** One entry per MIDI note, set and cleared by the host notes passed through. Hold
        getMidiLock().
    */
    std::array<juce::uint8, 128> noteTable {};

    //==============================================================================
    // Ports

    /** Opens device index of that direction; the input gets this engine as callback.
        Opening closes the port that direction had open before. Message thread.
    */
    void openPort (bool isInput, int index);

    /** Opens the device of that direction that a stored choice names (a device name, or
        a PortChoice text that tells devices of one name apart), as the device list stands
        now (refreshed first); the port that direction had open is closed in any case. A
        name that is not present leaves the direction closed. Returns whether it is open.
        Message thread.
    */
    bool openPortByName (bool isInput, const juce::String& storedChoice);

    MIDI_PORTS_Control& getPorts() const noexcept   { return *midiPorts; }

    //==============================================================================
    // Settings (korvadin.dat)

    static constexpr int numStoredSettings = 50;
    static constexpr int numRunningSettings = 82;

    /** 0 loads the file into the list, 1 saves the list into it. Any thread; serialised. */
    void loadOrSaveSettings (int mode);

    /** Saves the settings file on the message thread: at once when called there, else
        soon after (MIDI input thread).
    */
    void saveSettingsOnMessageThread();

    /** The list := the 50 defaults. */
    void setDefaultSettings();

    /** The file text of a list: "^|" item "|^" for each item. */
    static juce::String joinSettings (const juce::StringArray& list);

    /** The items of a settings file's text; fewer than 3 items means the text is unusable. */
    static juce::StringArray splitSettings (const juce::String& text);

    /** The 50 default items. */
    static juce::StringArray getDefaultSettings();

    juce::String getSettingsItem (int index) const;

    /** Replaces item index; an index at or past the end appends. Any thread. */
    void setSettingsItem (int index, const juce::String& text);

    /** The item converted as the settings are read: leading blanks, sign, digits; else 0. */
    int getSettingsItemAsInt (int index) const;

    juce::StringArray getSettingsList() const;
    int getNumSettingsItems() const;

    //==============================================================================
    // Port settings (vexqoports.dat); message thread

    /** 0 loads the file into the list, 1 saves the list. */
    void loadPortSettings (int mode);
    void savePortSettings();

    /** Parses a port settings file into the list; returns the SysEx size value read, or 0. */
    static int parsePortSettings (const juce::MemoryBlock& bytes, juce::StringArray& list);

    /** The file's bytes for a list. */
    static juce::MemoryBlock makePortSettingsBytes (const juce::StringArray& list);

    /** Input, output, third device (each a PortChoice text, "NONE" for none) and the SysEx
        size setting.
    */
    juce::StringArray portSettings;

    //==============================================================================
    // Files

    /** "TavrelSettings" in the parent of the user's application-data folder. */
    static juce::File getSettingsFolder();
    static juce::File getSettingsFile();
    static juce::File getPortSettingsFile();
    static juce::File getBankDataFile();

    /** "vyrLib.m_l": the program library that the library window keeps. */
    static juce::File getDefaultLibraryFile();

    /** Replaces the file's content by the block: written to a temporary file beside it and
        moved over it, creating missing folders. A symbolic link stays a link: the file it
        points to is replaced. On failure the old file stays as it was and false is returned.
    */
    static bool writeBlockToFile (const juce::MemoryBlock& block, const juce::File& file);

    /** The bank-data file's content for the three bank mirrors (98331 bytes). */
    juce::MemoryBlock createBankDataBlock() const;

    /** Fills the three bank mirrors from a bank-data file's content: complete program
        records from the data, every record it lacks from the factory banks. Data shorter
        than 1001 bytes gives the factory banks.
    */
    void loadBanksFromData (const juce::MemoryBlock& data);

    static constexpr int bankDataFileSize = 98331;
    static constexpr int bankDataHeaderSize = 14;
    static constexpr int minimumBankDataSize = 1001;

    /** Where a save goes instead of over a file that exists but could not be read, which is
        never replaced: "dataDsk.mph" -> "dataDsk-unsaved.mph" beside it. When the file still
        cannot be read at the next start, its content is read from there.
    */
    static juce::File getUnsavedSibling (const juce::File& file);

    /** The note for the user when the settings, bank-data or default library file could not
        be read and was left as it is; it names each such file once, and is empty when there
        is none left to name. Message thread.
    */
    juce::String takeUnreadFileNotice();

    /** The default library file's content, read as the engine's own files are: a file that
        exists but cannot be read, or is larger than maxSize, is never written over; its
        content comes from its unsaved sibling, and getDefaultLibraryFileToWrite names the
        sibling. Empty when there is nothing to read. Message thread.
    */
    juce::MemoryBlock readDefaultLibraryFile (juce::int64 maxSize);

    /** Where the default library is saved: the file, or its unsaved sibling while the file
        could not be read. Message thread.
    */
    juce::File getDefaultLibraryFileToWrite() const;

    //==============================================================================
    // Latency

    /** The MIDI delay in milliseconds from DelayMode and SampleRateCode. Any thread. */
    int getMidiDelayMs() const noexcept;

    /** 48000 -> 1, 88200 -> 2, 96000 -> 3, 176400 -> 4, 192000 -> 5, any other -> 0. */
    static int getSampleRateCode (double sampleRate) noexcept;

    /** The host's playback details: the rate truncated to whole hertz (negative rates give
        0), its SampleRateCode and the block size. Host's calling thread.
    */
    void setPlaybackDetails (double rate, int maximumBlockSize) noexcept;

    /** Under the MIDI lock: every note-table entry 0 and the synthesizer-note buffer
        emptied. Host's calling thread, between playbacks.
    */
    void resetNotes();

    //==============================================================================
    // Values shared with the processor and the editor

    ParamInfoTable paramInfo;
    ParDes parDes;
    QonsResor qonsResor;

    std::array<std::atomic<juce::uint8>, 100> synthGlobals {};
    int getSynthGlobal (int index) const noexcept;

    std::atomic<bool> globalsReceived { false };
    std::atomic<int> synthBank { 0 }, synthProgram { 0 };
    std::atomic<int> currentPresetIndex { -1 };

    std::atomic<bool> transferBusy { false }, bankReceiving { false };
    std::atomic<int> transferMode { TransferMode::idle };

    std::atomic<bool> connectionCheckShown { false };
    std::atomic<int> connectionRound { 0 }, connectionTry { 0 };
    std::atomic<bool> settingsWereReset { false };
    std::atomic<bool> editorOpenedOnce { false };
    std::atomic<bool> useLoadedData { false };

    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> blockSize { 0 };
    std::atomic<int> sampleRateCode { 0 };
    std::atomic<int> delayMode { 0 };
    std::array<std::atomic<int>, 7> delayList {};
    std::atomic<bool> hostIsLogic { false };

    /** The instrument build's switches Clock ON/OFF, THRU Host -> MIDI Out and THRU MIDI
        In -> Host (settings items 44 and 47). The controller build has none: they stay off
        and items 44 and 47 are written back as they were loaded.
    */
    std::atomic<bool> clockOn { false };
    std::atomic<bool> hostToSynthThru { true };
    std::atomic<bool> synthToHostThru { false };
    std::atomic<bool> inputActivity { false }, outputActivity { false };

    std::atomic<int> keyOctave { 2 };
    std::atomic<int> keyVelocity { 100 };
    std::atomic<float> uiScale { 1.0f };

private:
    //==============================================================================
    void initialise();
    void openSavedPort (bool isInput);
    void applyNrpn();

    /** Empties the NRPN send cache when a program or edit buffer from the synthesizer
        shows that it plays another program. MIDI input thread.
    */
    void forgetSentValues();

    /** Sends the request for a slot (bank * 128 + program, or the edit buffer's), of a
        receive or of the user's own, and returns its place on the wire. Under the program
        requests' lock.
    */
    WirePlace sendRequest (int slot, bool ofAReceive);

    void collectSysex (const juce::MidiMessage& message);
    void handleGlobalDump (const juce::uint8* data, int length);
    void saveSettingsLocked();
    void stopIncoming();

    // The engine's files that exist but could not be read at start-up: saves go beside them.
    enum class FileRead { missing, unreadable, read };
    // A file longer than maxSize is read up to it, or, with refuseLarger, counts as unreadable.
    FileRead readStoredFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& result,
                             bool refuseLarger = false) const;
    void readBankDataFile();
    void saveBankDataFile();

    const bool controllerBuild;
    const int hostIsLogicOverride;
    std::shared_ptr<PortDriver> portDriver;
    std::unique_ptr<MIDI_PORTS_Control> midiPorts;

    // The engine's files: how they are opened, and which could not be read at start-up.
    std::function<std::unique_ptr<juce::InputStream> (const juce::File&)> openFileForReading;
    std::atomic<bool> settingsFileUnread { false }, bankDataFileUnread { false }, libraryFileUnread { false };
    std::atomic<int> unreadFilesNamed { 0 };   // one bit per file, in the order of the notice

    // The program requests the synthesizer has not answered yet, and whose they are.
    ProgramRequests programRequests;

    mutable juce::CriticalSection bankLock;
    juce::OwnedArray<Bank_Program> banks;
    std::unique_ptr<Bank_Program> presetBank;
    std::function<void (LoadNumber)> editBufferReplaced;   // under bankLock
    std::atomic<LoadNumber> programLoadsBegun { 0 }, programLoadsEnded { 0 };
    static_assert (std::atomic<LoadNumber>::is_always_lock_free);
    std::atomic<juce::uint32> programReplacements { 0 };

    /** Counts a load as a replacement first: a thread that sees the load begun sees it counted. */
    LoadNumber beginProgramLoad() noexcept;

    /** Tells the processor that a whole program replaced the edit buffer. Under bankLock. */
    void editBufferReplacedLocked (LoadNumber firstEditKept);

    /** The same for a load's program, once the edits still on their way to the synthesizer
        have landed on it. Under bankLock.
    */
    void editBufferReplacedLocked (const ProgramLoad& load);

    /** selectProgram for a load already begun. */
    void selectProgram (int bank, int program, bool sendMidi, bool pushParams, const ProgramLoad& load);

    // Reads the banks, so it goes before them.
    std::unique_ptr<BankTransmitter> bankTransmitter;

    mutable juce::CriticalSection midiLock;
    juce::Array<MidiCntrStateListener*> cntrStateListeners;
    juce::Array<stateListener*> stateListeners;

    // Held while listeners are called; removal takes it too, so a removed listener is
    // never called afterwards.
    mutable juce::CriticalSection listenerCallLock;

    mutable juce::CriticalSection settingsLock;
    juce::StringArray settingsList;
    // Runs settings saves asked for on other threads on the message thread.
    AnyThreadTimer settingsSaver { [this] { settingsSaver.stop(); loadOrSaveSettings (1); } };

    std::atomic<int> midiChannel { 1 };

    // Incoming MIDI is handled only between setPresetBank and the start of destruction;
    // callbacksInFlight lets the destructor wait for a callback that is still running.
    std::atomic<bool> acceptingInput { false };
    std::atomic<int> callbacksInFlight { 0 };

    std::atomic<bool> nrpnReceiverResetPending { false };

    // MIDI input thread only.
    juce::uint8 nrpnParamMsb = 0, nrpnParamLsb = 0, nrpnValueMsb = 0, nrpnValueLsb = 0;
    static constexpr int sysexCapacity = 4096;
    std::array<juce::uint8, sysexCapacity> sysexBuffer {};
    int sysexLength = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiCntrState)
};
