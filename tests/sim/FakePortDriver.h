#pragma once

#include "engine/PortDriver.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

/**
    A PortDriver with named fake devices, for tests.

    Outputs: every message handed to an open output is recorded (with its due time and the
    index of the block it came in) and put on that device's "wire", where it waits until
    its due time in the order a real output sends it (by due time; equal times in the order
    sent). A reader such as SimulatedSynth takes the due messages off the wire. Closing an
    output drops what is still on its wire, as the framework's output does.

    Inputs: deliver() hands a message to the callback of the open, started input of that
    name, on the calling thread; stop() waits for a delivery in progress.

    Recording and the wire never allocate while fewer than reservedMessages messages are
    held, so audio-thread sends through this driver stay allocation-free.

    All functions are thread-safe.
*/
class FakePortDriver final : public PortDriver
{
public:
    static constexpr size_t reservedMessages = 1 << 16;

    FakePortDriver();
    ~FakePortDriver() override;

    //==============================================================================
    /** Adds a device at the end of that direction's list (identifier defaults to "id:" + name). */
    void addDevice (bool isInput, const juce::String& name, const juce::String& identifier = {});

    /** Adds a device at a position of the list. */
    void insertDevice (bool isInput, int position, const juce::String& name, const juce::String& identifier = {});

    /** Removes a device from the list; an open port of it stays open until closed. */
    void removeDevice (bool isInput, const juce::String& name);

    /** Makes opening a device fail (as an unavailable device does). */
    void setOpenFails (bool shouldFail);

    /** Outputs opened from now on behave as the product's: the port manager's output
        thread keeps time and hands each message over when it is due (recorded with the
        time of that write as its due and start time).
    */
    void setTimedByPortManager (bool shouldBeTimed);

    /** Makes every device write of outputs timed by the port manager take this long, as a
        slow device does; 0 writes at once. Any thread, takes effect at the next write.
    */
    void setWriteDelayMs (int milliseconds)   { writeDelayMs = milliseconds; }

    /** From now on the next device write of an output timed by the port manager waits
        inside writeNow until releaseWrites, as a device that stalls does. Any thread.
    */
    void holdWrites();

    /** Waits until a write is held (false after timeoutMs). */
    bool waitUntilAWriteIsHeld (int timeoutMs = 10000);

    /** Lets the held write, and every later one, go. */
    void releaseWrites();

    //==============================================================================
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) override;
    std::unique_ptr<Input> openInput (const juce::String& identifier, juce::MidiInputCallback& callback) override;
    std::unique_ptr<Output> openOutput (const juce::String& identifier) override;

    //==============================================================================
    /** Delivers a message to the open, started input named name. False when there is none. */
    bool deliver (const juce::String& inputName, const juce::MidiMessage& message);

    bool isInputOpen (const juce::String& name) const;
    bool isInputStarted (const juce::String& name) const;
    bool isOutputOpen (const juce::String& name) const;

    /** Whether the device with that identifier is open (an input: open and started). */
    bool isDeviceOpen (bool isInput, const juce::String& identifier) const;
    int getNumOpenOutputs() const;
    int getNumOpenInputs() const;

    //==============================================================================
    struct SentMessage
    {
        juce::MidiMessage message;
        juce::String device;
        double dueMs = 0.0;       // start time + position * 1000 / rate
        double startMs = 0.0;     // the block's start time
        int blockIndex = 0;       // counts blocks over all outputs from 0
    };

    /** Every message sent so far, in the order sent. */
    std::vector<SentMessage> getSentMessages() const;

    /** The bytes of every message sent so far, one vector per message. */
    std::vector<std::vector<juce::uint8>> getSentBytes() const;

    int getNumBlocksSent() const;
    void clearSent();

    /** Takes the messages of the output named device that are due at nowMs, in wire order. */
    std::vector<SentMessage> takeDueMessages (const juce::String& device, double nowMs);

    /** Messages still waiting on the wire of that output (due or not). */
    int getNumWaiting (const juce::String& device) const;

private:
    struct Device
    {
        juce::MidiDeviceInfo info;
    };

    struct InputState;
    struct OutputState;
    class FakeInput;
    class FakeOutput;

    void recordBlock (OutputState& state, const juce::MidiBuffer& buffer, double startTimeMs, double samplesPerSecond);
    void outputClosed (OutputState& state);
    juce::Array<Device>& list (bool isInput) { return isInput ? inputs : outputs; }

    mutable std::mutex lock;
    juce::Array<Device> inputs, outputs;
    bool openFails = false;
    bool timedByPortManager = false;
    std::atomic<int> writeDelayMs { 0 };

    std::mutex holdLock;
    std::condition_variable holdChanged;
    bool holding = false, writeHeld = false;

    void waitWhileHeld();

    std::vector<std::shared_ptr<InputState>> openInputs;
    std::vector<OutputState*> openOutputs;

    std::vector<SentMessage> sent;
    int numBlocks = 0;

    std::vector<SentMessage> wire;   // every open output's waiting messages, sorted by due time

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FakePortDriver)
};
