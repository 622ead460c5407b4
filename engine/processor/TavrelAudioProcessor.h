#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/AnyThreadTimer.h"
#include "engine/MidiCntrState.h"
#include "variant/ControllerProcessing.h"
#include "ClockMessages.h"
#include "EditBufferEdits.h"
#include "HostReporter.h"
#include "HostStateBlocks.h"
#include "ProcessorState.h"
#include "UnsentRenderChanges.h"

#include <array>
#include <atomic>

/**
    The plug-in processor that the VST3 shell creates for every instance, in both builds
    (the controller build is chosen at run time by the constructor's flag).

    It owns the MIDI engine, the preset bank's host face (128 programs, the two state
    blocks), the 443 host parameters with their host gestures, and in the instrument
    build the MIDI clock, the host-MIDI thru and the latency of host automation.

    Construction and destruction may happen on any thread and never wait for the message
    thread: what runs there (the timers that drain the audio thread's events, report to the
    host and end gestures) is started by the constructor and stopped before anything else
    by the destructor, which waits only for a callback running at that moment.

    Threads. The host calls processBlock, and setHostValue while it plays, on the audio
    thread; neither allocates, blocks for long or posts to the operating system's message
    queue: the events they have for the editor go into a pre-allocated queue that a
    message-thread timer hands to the engine. Everything else runs on the message thread,
    except getHostValue and the parameters' texts and names, which any thread may call.
*/
class TavrelAudioProcessor final : public juce::AudioProcessor
{
public:
    /** The instrument build (false) or the controller build (true). portDriver: the MIDI
        device access (null for the framework's devices); hostIsLogic as for the engine.
    */
    explicit TavrelAudioProcessor (bool isControllerBuild,
                                   std::shared_ptr<PortDriver> portDriver = nullptr,
                                   int hostIsLogic = -1);

    /** The same with every engine option given (tests: devices, host, file access). */
    TavrelAudioProcessor (bool isControllerBuild, MidiCntrState::Options engineOptions);
    ~TavrelAudioProcessor() override;

    bool isControllerBuild() const noexcept   { return controllerBuild; }

    /** The engine; pages of the editor reach it through the processor. */
    MidiCntrState& getEngine() noexcept       { return engine; }

    //==============================================================================
    /** A program byte changed in the editor (sendToSynth true) or on the synthesizer
        (false): the NRPN at once when sendToSynth, then the edit buffer, host gesture and
        host notification, event 23. A program change meets the NRPN and the edit buffer's
        byte in the same order. isFinal ends the gesture now, otherwise 200 ms after the
        last change. Indexes outside 0..183 are ignored. Message thread only.
    */
    void setParameterFromEditor (int index, int value, bool isFinal, bool sendToSynth);

    /** Edit-buffer byte 0..255. Any thread; off the message thread it never waits for the
        bank lock (the copy answers while the lock is taken or edits wait).
    */
    int getEditBufferByte (int index) const noexcept;

    /** The value behind a host parameter 184..442 (0 outside). Any thread. */
    int getControllerValue (int index) const noexcept;

    /** Whether a host gesture of that parameter is open. Message thread. */
    bool isGestureOpen (int index) const noexcept;

    /** The MIDI delay in milliseconds for the clock, the thru MIDI and host automation;
        0 in the controller build. Any thread.
    */
    int getMidiDelayMs() const noexcept;

    /** Hands everything the audio thread queued to the engine's event list and
        listeners, and tells the host of values and programs changed elsewhere. Message
        thread; the processor's own timer calls it.
    */
    void deliverAudioThreadEvents();

    //==============================================================================
    // Host state and preset blocks (message thread)

    static juce::String getPresetHeader();
    static juce::String getBankHeader();
    static void appendStringToBlock (const juce::String& text, juce::MemoryBlock& block);

    /** Appends the host-project state: a PresetBankBlob, the session block (the edit
        buffer and host parameters 184..442) and the slot the edit buffer's program came
        from. Message thread.
    */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Appends the PresetBankBlob alone (33050 bytes), as preset-bank files hold it; it
        follows the same rules as getStateInformation. Message thread.
    */
    void getPresetBankBlob (juce::MemoryBlock& destData);
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Restores the 128 preset slots of a PresetBankBlob and nothing else: the current
        preset, the edit buffer and the synthesizer stay as they are (a preset-bank file's
        load). A short block restores its whole slots only. Message thread.
    */
    void loadPresetBankSlots (const void* data, int sizeInBytes);
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    /** While the host bypasses the plug-in: note-offs for every note passed through and
        still held, one Stop for a running clock, and no MIDI to the host. The next
        processBlock resumes as after a stopped transport. Audio thread.
    */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override   { return 0.0; }
    bool acceptsMidi() const override              { return true; }
    bool producesMidi() const override             { return true; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override                { return true; }

    int getNumPrograms() override                  { return numPrograms; }
    int getCurrentProgram() override;

    /** The host's choice of the current program, on any thread. */
    void setCurrentProgram (int index) override;

    /** The editor's or the library's choice of the current program. Message thread. */
    void setCurrentProgramFromEditor (int index);

    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    //==============================================================================
    // The host parameters 0..442 (each a HostParameter in getParameters(), its index its id)

    /** The value the host sees, 0..1 (0 outside 0..442). Any thread. */
    float getHostValue (int index) const noexcept;

    /** A value from the host: the byte or controller changes and goes to the synthesizer,
        except where it only echoes what the processor reported. Any thread.
    */
    void setHostValue (int index, float newValue);

    /** The text of the current value (a byte's own text even outside its range). */
    juce::String getHostValueText (int index) const;

    /** The text of a value of the parameter (for "PROGRAM" a program of the current bank). */
    juce::String getHostTextForValue (int index, int value) const;

    const juce::String getInputChannelName (int index) const override    { return juce::String (index + 1); }
    const juce::String getOutputChannelName (int index) const override   { return juce::String (index + 1); }
    bool isInputChannelStereoPair (int) const override                   { return true; }
    bool isOutputChannelStereoPair (int) const override                  { return true; }

    /** Reports the ParamChange words the engine queued to the host; a program byte that a
        program begun after it was read has replaced is dropped. Message thread; the
        processor's own timer calls it.
    */
    void takeParameterChanges();

    //==============================================================================
    /** The first editor's size for the width of the main display's user area: 975 x 595
        below 1148 pixels, else 1148 x 700.
    */
    static juce::Point<int> getInitialEditorSize (int userAreaWidth) noexcept;

    /** The size a new editor opens at; the editor stores its size back. 0 until then: the
        first editor takes its size from the main display. Message thread.
    */
    int editorWidth = 0, editorHeight = 0;

    /** The host position of the last audio block. Audio thread. */
    juce::AudioPlayHead::CurrentPositionInfo hostPosition;

    static constexpr int numPrograms = 128;
    static constexpr int pitchBendCentre = 8192;
    static constexpr int gestureTimerMs = HostReporter::gestureTimerMs;

private:
    //==============================================================================
    static MidiCntrState::Options makeEngineOptions (bool controllerBuild, std::shared_ptr<PortDriver>, int hostIsLogic);

    /** Queues an event for the editor. Any thread; never allocates. */
    void queueEvent (int type, int b, int c, int d) noexcept;

    /** A program byte the edit buffer has taken from the editor or the synthesizer: the
        host and the event. stamp: read before the byte was applied.
    */
    void byteEdited (int index, int value, HostReporter::Stamp stamp, bool isFinal);

    /** Bank and program become the synthesizer's, the edit buffer takes the mirror's copy
        (event 33), and bank select and program change are sent when sendToSynth. Any
        thread; never allocates and posts nothing to the message queue.
    */
    void selectSynthProgram (int bank, int program, bool sendToSynth) noexcept;

    /** The preset slot becomes the current program and the edit buffer (events 33 and 32);
        replaced: what that replaces for the host (HostReporter::Replaces); chosenByHost:
        the host shows that program already. Any thread; off the message thread it never
        allocates.
    */
    void loadPreset (int index, int replaced, bool chosenByHost);

    /** Bank select and program change to the synthesizer, at once. Any thread. */
    void sendSelection (int bank, int program) noexcept;

    /** The message of a controller, aftertouch, pitch bend or pressure parameter, at once. Any thread. */
    void sendControllerValue (int index, int value) noexcept;

    /** Once real time resumes after an offline render: the selection and every value the
        render changed that differs from what the synthesizer last received, once each
        (program bytes with the MIDI delay). Audio thread.
    */
    void sendWhatTheRenderHeldBack() noexcept;

    /** The value behind every host parameter now. Message thread. */
    void readCurrentValues (HostReporter::Values& values) const;

    void sendClock (double rate, int numSamples);
    void handleHostMidi (const juce::MidiBuffer& midi, double rate, int numSamples);

    /** Note-offs for every note passed through and still held, and the table emptied; in an
        offline render both wait for the first real-time block. Under the MIDI lock.
    */
    void releaseThruNotes (double rate, int numSamples);

    /** Fills thruBuffer with a note-off for each held note and empties the table; false
        when none was held. Under the MIDI lock.
    */
    bool collectThruNoteOffs() noexcept;

    /** The start time for a block's buffer: now plus the MIDI delay, but never before the
        last message of the previous buffer of that kind, nor more than one block after now
        plus the delay. Audio thread.
    */
    double orderedStartMs (double& lastDueMs, const juce::MidiBuffer& buffer, double rate, int numSamples) const noexcept;
    void sendAftertouchOrPressure (int status, int firstData, int secondData);

    /** False while the host renders offline, except on the message thread: nothing then
        goes to the synthesizer from the audio path. Any thread.
    */
    bool mayReachSynth() const noexcept;
    void updateHostPosition();


    const bool controllerBuild;

    MidiCntrState engine;

    std::array<std::atomic<int>, 1000> controllerValues {};

    // The build's own audio callback: the clock state in the instrument build only, the
    // controller's block processing in the controller build only.
    std::unique_ptr<ClockMessages> clockState;
    std::unique_ptr<ControllerProcessing> controllerProcessing;

    juce::MidiBuffer clockBuffer;
    juce::SpinLock clockLock;

    juce::MidiBuffer thruBuffer;
    double lastClockDueMs = 0.0, lastThruDueMs = 0.0;
    bool renderingOffline = false;   // audio thread: the current block is an offline render
    bool bypassed = false;           // audio thread: the last block was bypassed
    bool thruNotesAwaitRealTime = false;   // under the MIDI lock: an offline bypass left notes held
    double bypassPosition = 0.0;     // audio thread: where the transport stood when bypass began
    juce::Array<ParamChangeQueue::Change> drainedChanges;

    BoundedWordQueue<CntrEvent, 4096> audioThreadEvents;
    juce::Array<CntrEvent> drainedEvents;
    AnyThreadTimer audioEventDrain { [this] { takeParameterChanges(); deliverAudioThreadEvents(); } };

    EditBufferEdits editBufferEdits { engine };

    // Held while an edit from the editor, or a program the processor selects itself, goes
    // to the synthesizer and into the edit buffer, so that both take them in one order.
    // Held for a send and an edit that never waits for the bank lock; the audio thread
    // takes it.
    juce::SpinLock sendAndApplyLock;
    UnsentRenderChanges unsentRenderChanges;
    ProcessorState processorState { engine, editBufferEdits, controllerValues };

    HostReporter hostReporter { *this, engine };
    static constexpr int audioEventDrainMs = 20;

    static constexpr int clockBufferBytes = 2048;
    static constexpr int thruBufferBytes = 8192;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrelAudioProcessor)
};
