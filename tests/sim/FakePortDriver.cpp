/*
 * Provides a test MIDI driver whose devices sit in two lists and whose open ports are tracked so
 * tests can inspect them. Outputs pass each block, or each single write, to recordBlock.
 * recordBlock appends it to the sent log and inserts it into the shared wire, kept sorted by due
 * time. A reader drains the wire with takeDueMessages, and closing an output drops its waiting
 * messages. Inputs share an InputState with the driver so deliver can reach the registered
 * callback, and each input's callbackLock orders delivery against start and stop. A separate
 * holdLock and condition variable let tests stall writes inside writeNow.
 */
#include "FakePortDriver.h"

#include <algorithm>

// Shared by the FakeInput and openInputs, so deliver and isInputStarted can keep using it after
// releasing the driver lock, even if the FakeInput is destroyed meanwhile. started begins false,
// so a freshly opened input gets nothing until start is called.
struct FakePortDriver::InputState
{
    juce::String name, identifier;
    juce::MidiInputCallback* callback = nullptr;
    std::mutex callbackLock;     // held while a message is delivered and while stopping
    bool started = false;
};

struct FakePortDriver::OutputState
{
    juce::String name, identifier;
};

class FakePortDriver::FakeInput final : public PortDriver::Input
{
public:
    FakeInput (FakePortDriver& d, std::shared_ptr<InputState> s) : driver (d), state (std::move (s)) {}

    // Stops first, so once callbackLock has been taken and released no delivery is still running
    // on the callback. Only then does it take the driver lock, never holding both at once, just as
    // deliver takes them one after the other.
    ~FakeInput() override
    {
        stop();
        const std::lock_guard<std::mutex> sl (driver.lock);
        auto& open = driver.openInputs;
        open.erase (std::remove (open.begin(), open.end(), state), open.end());
    }

    void start() override
    {
        const std::lock_guard<std::mutex> sl (state->callbackLock);
        state->started = true;
    }

    void stop() override
    {
        const std::lock_guard<std::mutex> sl (state->callbackLock);
        state->started = false;
    }

private:
    FakePortDriver& driver;
    std::shared_ptr<InputState> state;
};

class FakePortDriver::FakeOutput final : public PortDriver::Output
{
public:
    // The timing flag is copied when the output is opened, so setTimedByPortManager only affects
    // outputs opened after it.
    FakeOutput (FakePortDriver& d, const juce::MidiDeviceInfo& info, bool timed) : driver (d), timedByPortManager (timed)
    {
        state.name = info.name;
        state.identifier = info.identifier;
    }

    bool isTimedByPortManager() const noexcept override   { return timedByPortManager; }

    void writeNow (const juce::MidiMessage& message) override
    {
        // Blocks here while holdWrites is in force, before the delay and before recording, so a
        // held write has not yet reached the sent log or the wire.
        driver.waitWhileHeld();

        if (const auto delayMs = driver.writeDelayMs.load(); delayMs > 0)
            juce::Thread::sleep (delayMs);

        // A one-event buffer at position 0 with a rate of 1000 makes recordBlock set the due time
        // equal to the start time, which is the moment of the write.
        juce::MidiBuffer one;
        one.addEvent (message, 0);
        driver.recordBlock (state, one, juce::Time::getMillisecondCounterHiRes(), 1000.0);
    }

    ~FakeOutput() override
    {
        // Removes this output's address from openOutputs before state is destroyed, so the driver
        // never keeps a dangling pointer; its waiting wire messages go too.
        driver.outputClosed (state);
    }

    void sendBlock (const juce::MidiBuffer& buffer, double startTimeMs, double samplesPerSecond) override
    {
        // Each message is due at startTimeMs plus its sample position in milliseconds; for
        // example, start 500 and position 441 at 44100 gives 510.
        driver.recordBlock (state, buffer, startTimeMs, samplesPerSecond);
    }

    OutputState& getState() noexcept   { return state; }

private:
    FakePortDriver& driver;
    // Held by value; openOutputs stores its address, which stays valid until the destructor calls
    // outputClosed.
    OutputState state;
    const bool timedByPortManager;
};

//==============================================================================
FakePortDriver::FakePortDriver()
{
    // Reserving up front lets recordBlock push and insert without reallocating until
    // reservedMessages entries are held.
    sent.reserve (reservedMessages);
    wire.reserve (reservedMessages);
}

FakePortDriver::~FakePortDriver() = default;

void FakePortDriver::holdWrites()
{
    const std::lock_guard<std::mutex> sl (holdLock);
    holding = true;
    // Clearing writeHeld makes waitUntilAWriteIsHeld wait for a write that arrives after this
    // call, not report one held earlier.
    writeHeld = false;
}

bool FakePortDriver::waitUntilAWriteIsHeld (int timeoutMs)
{
    std::unique_lock<std::mutex> sl (holdLock);
    // The predicate form returns the predicate's final value, so a timeout with no held write
    // gives false.
    return holdChanged.wait_for (sl, std::chrono::milliseconds (timeoutMs), [this] { return writeHeld; });
}

void FakePortDriver::releaseWrites()
{
    {
        const std::lock_guard<std::mutex> sl (holdLock);
        holding = false;
        writeHeld = false;
    }

    // Notifies after releasing holdLock; every write waiting in waitWhileHeld wakes and sees
    // holding false.
    holdChanged.notify_all();
}

void FakePortDriver::waitWhileHeld()
{
    std::unique_lock<std::mutex> sl (holdLock);

    // Every write that arrives while holding is true waits here, not only the first. Each one sets
    // writeHeld and wakes waitUntilAWriteIsHeld before sleeping.
    if (! holding)
        return;

    writeHeld = true;
    holdChanged.notify_all();
    holdChanged.wait (sl, [this] { return ! holding; });
}

void FakePortDriver::addDevice (bool isInput, const juce::String& name, const juce::String& identifier)
{
    insertDevice (isInput, -1, name, identifier);
}

void FakePortDriver::insertDevice (bool isInput, int position, const juce::String& name, const juce::String& identifier)
{
    const std::lock_guard<std::mutex> sl (lock);
    // Duplicates are not checked, so two devices can share a name. removeDevice then removes both,
    // and opening takes the first device with the identifier.
    Device device { juce::MidiDeviceInfo (name, identifier.isNotEmpty() ? identifier : "id:" + name) };
    // juce::Array::insert appends when the position is out of range, which is how addDevice's -1
    // puts the device at the end.
    list (isInput).insert (position, device);
}

void FakePortDriver::removeDevice (bool isInput, const juce::String& name)
{
    const std::lock_guard<std::mutex> sl (lock);
    auto& devices = list (isInput);

    // Walks backwards so removing an entry does not skip the one after it; every device with that
    // name is removed.
    for (int i = devices.size(); --i >= 0;)
        if (devices.getReference (i).info.name == name)
            devices.remove (i);
}

void FakePortDriver::setOpenFails (bool shouldFail)
{
    const std::lock_guard<std::mutex> sl (lock);
    openFails = shouldFail;
}

void FakePortDriver::setTimedByPortManager (bool shouldBeTimed)
{
    const std::lock_guard<std::mutex> sl (lock);
    timedByPortManager = shouldBeTimed;
}

juce::Array<juce::MidiDeviceInfo> FakePortDriver::getAvailableDevices (bool isInput)
{
    const std::lock_guard<std::mutex> sl (lock);
    juce::Array<juce::MidiDeviceInfo> result;

    for (auto& device : list (isInput))
        result.add (device.info);

    return result;
}

std::unique_ptr<PortDriver::Input> FakePortDriver::openInput (const juce::String& identifier,
                                                              juce::MidiInputCallback& callback)
{
    const std::lock_guard<std::mutex> sl (lock);

    // Checked before any lookup, so a forced failure and an unknown identifier both give an empty
    // pointer.
    if (openFails)
        return {};

    for (auto& device : inputs)
    {
        if (device.info.identifier == identifier)
        {
            auto state = std::make_shared<InputState>();
            state->name = device.info.name;
            state->identifier = device.info.identifier;
            // The callback is kept by address, so it has to outlive the returned input.
            state->callback = &callback;
            openInputs.push_back (state);
            return std::make_unique<FakeInput> (*this, state);
        }
    }

    return {};
}

std::unique_ptr<PortDriver::Output> FakePortDriver::openOutput (const juce::String& identifier)
{
    // The FakeOutput is created and listed under the lock, then returned after the lock is
    // released. An empty result means a forced failure or no matching identifier.
    std::unique_ptr<FakeOutput> result;

    {
        const std::lock_guard<std::mutex> sl (lock);

        if (openFails)
            return {};

        for (auto& device : outputs)
        {
            if (device.info.identifier == identifier)
            {
                result = std::make_unique<FakeOutput> (*this, device.info, timedByPortManager);
                openOutputs.push_back (&result->getState());
                break;
            }
        }
    }

    return result;
}

//==============================================================================
bool FakePortDriver::deliver (const juce::String& inputName, const juce::MidiMessage& message)
{
    std::shared_ptr<InputState> target;

    {
        const std::lock_guard<std::mutex> sl (lock);

        // When several open inputs share the name, the loop leaves the last one in openInputs as
        // the target.
        for (auto& state : openInputs)
            if (state->name == inputName)
                target = state;
    }

    if (target == nullptr)
        return false;

    // Taken after the driver lock is released, so the two locks never nest. The callback runs with
    // callbackLock held, which is what makes stop wait for it.
    const std::lock_guard<std::mutex> cl (target->callbackLock);

    if (! target->started || target->callback == nullptr)
        return false;

    // The source argument passed to the callback is nullptr.
    target->callback->handleIncomingMidiMessage (nullptr, message);
    return true;
}

bool FakePortDriver::isInputOpen (const juce::String& name) const
{
    const std::lock_guard<std::mutex> sl (lock);

    for (auto& state : openInputs)
        if (state->name == name)
            return true;

    return false;
}

bool FakePortDriver::isInputStarted (const juce::String& name) const
{
    std::shared_ptr<InputState> target;

    {
        const std::lock_guard<std::mutex> sl (lock);

        for (auto& state : openInputs)
            if (state->name == name)
                target = state;
    }

    if (target == nullptr)
        return false;

    const std::lock_guard<std::mutex> cl (target->callbackLock);
    return target->started;
}

bool FakePortDriver::isOutputOpen (const juce::String& name) const
{
    const std::lock_guard<std::mutex> sl (lock);

    for (auto* state : openOutputs)
        if (state->name == name)
            return true;

    return false;
}

bool FakePortDriver::isDeviceOpen (bool isInput, const juce::String& identifier) const
{
    std::shared_ptr<InputState> target;

    {
        const std::lock_guard<std::mutex> sl (lock);

        // An output counts as soon as it is open; an input must also be started.
        if (! isInput)
        {
            for (auto* state : openOutputs)
                if (state->identifier == identifier)
                    return true;

            return false;
        }

        for (auto& state : openInputs)
            if (state->identifier == identifier)
                target = state;
    }

    if (target == nullptr)
        return false;

    const std::lock_guard<std::mutex> cl (target->callbackLock);
    return target->started;
}

int FakePortDriver::getNumOpenOutputs() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return (int) openOutputs.size();
}

int FakePortDriver::getNumOpenInputs() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return (int) openInputs.size();
}

//==============================================================================
void FakePortDriver::recordBlock (OutputState& state, const juce::MidiBuffer& buffer,
                                  double startTimeMs, double samplesPerSecond)
{
    const std::lock_guard<std::mutex> sl (lock);
    // The counter advances even for an empty buffer, so later messages' blockIndex values can skip
    // numbers.
    const int blockIndex = numBlocks++;

    for (const auto metadata : buffer)
    {
        SentMessage m;
        m.message = metadata.getMessage();
        m.device = state.name;
        m.startMs = startTimeMs;
        m.dueMs = startTimeMs + metadata.samplePosition * 1000.0 / samplesPerSecond;
        m.blockIndex = blockIndex;
        sent.push_back (m);

        // After every waiting message due at the same time or earlier, as a real output queues it.
        auto position = std::upper_bound (wire.begin(), wire.end(), m.dueMs,
                                          [] (double due, const SentMessage& w) { return due < w.dueMs; });
        // For example, with dues 10, 20, 20, 30 on the wire, a new message due at 20 lands after
        // the second 20 and before 30.
        wire.insert (position, m);
    }
}

void FakePortDriver::outputClosed (OutputState& state)
{
    const std::lock_guard<std::mutex> sl (lock);
    // Waiting messages are matched by device name, so every wire entry with this output's name is
    // dropped; the sent log keeps them.
    openOutputs.erase (std::remove (openOutputs.begin(), openOutputs.end(), &state), openOutputs.end());
    wire.erase (std::remove_if (wire.begin(), wire.end(),
                                [&] (const SentMessage& m) { return m.device == state.name; }),
                wire.end());
}

std::vector<FakePortDriver::SentMessage> FakePortDriver::getSentMessages() const
{
    const std::lock_guard<std::mutex> sl (lock);
    // Returns a copy taken under the lock; nothing but clearSent removes entries from sent.
    return sent;
}

std::vector<std::vector<juce::uint8>> FakePortDriver::getSentBytes() const
{
    std::vector<std::vector<juce::uint8>> result;

    // getSentMessages takes the lock itself, so no lock is held while the bytes are copied.
    for (auto& m : getSentMessages())
    {
        auto* data = m.message.getRawData();
        result.emplace_back (data, data + m.message.getRawDataSize());
    }

    return result;
}

int FakePortDriver::getNumBlocksSent() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return numBlocks;
}

void FakePortDriver::clearSent()
{
    const std::lock_guard<std::mutex> sl (lock);
    // Only the log and the block counter reset; messages waiting on the wire stay.
    sent.clear();
    numBlocks = 0;
}

std::vector<FakePortDriver::SentMessage> FakePortDriver::takeDueMessages (const juce::String& device, double nowMs)
{
    const std::lock_guard<std::mutex> sl (lock);
    std::vector<SentMessage> due;

    // Messages of one output leave in wire order: stop at its first message not yet due.
    for (auto it = wire.begin(); it != wire.end();)
    {
        // Other devices' entries are skipped, not removed. Because the wire is sorted by due time,
        // once one of this device's messages is not yet due, none after it are either.
        if (it->device != device)
        {
            ++it;
            continue;
        }

        if (it->dueMs > nowMs)
            break;

        due.push_back (*it);
        // erase returns the following entry, which keeps the loop's iterator valid.
        it = wire.erase (it);
    }

    return due;
}

int FakePortDriver::getNumWaiting (const juce::String& device) const
{
    const std::lock_guard<std::mutex> sl (lock);
    return (int) std::count_if (wire.begin(), wire.end(), [&] (const SentMessage& m) { return m.device == device; });
}
