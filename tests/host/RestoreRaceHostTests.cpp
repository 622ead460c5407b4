// A project's state restored in a DAW stays restored while the plug-in's own timer tells the
// host of values: with the editor closed that timer runs on the plug-in's message thread, at
// the same time as the host's calls on its own thread.

#include "host/HostTestSupport.h"
#include "host/ShownEditor.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
using namespace HostTest;

constexpr int numHostParameters = 443;
constexpr int programParameter = 184;

/** The host's audio thread: one block each block's length of time, as a sound card asks
    for them (the plug-in counts in blocks what the host's message thread does in time).
    While program changes are on, every block carries a program change from the host's
    MIDI, so the plug-in's timer always has new values to tell the host.
*/
class AudioThread final
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p) : instance (p)
    {
        instance.prepareToPlay (sampleRate, blockSize);
        worker = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stopping = true;
        worker.join();
        instance.releaseResources();
    }

    void setProgramChanges (bool on)
    {
        programChanges = on;

        // Off means that no block with a program change is still being processed.
        if (! on)
        {
            const auto block = blocksDone.load();

            while (blocksDone.load() < block + 2)
                std::this_thread::yield();
        }
    }

private:
    void run()
    {
        juce::AudioBuffer<float> audio (1, blockSize);
        int program = 0;

        while (! stopping)
        {
            juce::MidiBuffer midi;
            audio.clear();

            if (programChanges)
                midi.addEvent (juce::MidiMessage::programChange (1, (program = (program + 7) % 128)), 0);

            instance.processBlock (audio, midi);
            ++blocksDone;
            std::this_thread::sleep_for (std::chrono::microseconds (blockSize * 1000000 / sampleRate));
        }
    }

    static constexpr int blockSize = 256, sampleRate = 44100;
    juce::AudioPluginInstance& instance;
    std::atomic<bool> stopping { false }, programChanges { false };
    std::atomic<int> blocksDone { 0 };
    std::thread worker;
};

std::vector<float> hostValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;

    for (int i = 0; i < numHostParameters; ++i)
        values.push_back (instance.getParameters()[i]->getValue());

    return values;
}

/** The plug-in's own state inside a host's state block. */
juce::MemoryBlock componentStateIn (const juce::MemoryBlock& hostState)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock state;

    if (xml != nullptr)
        if (auto* component = xml->getChildByName ("IComponent"))
            state.fromBase64Encoding (component->getAllSubText());

    return state;
}

juce::MemoryBlock componentStateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    return componentStateIn (hostState);
}

/** Values the host sets: for each parameter of a spread, a value of its own. */
void hostSetsValues (juce::AudioPluginInstance& instance, juce::Random& random)
{
    for (int i = random.nextInt (7); i < numHostParameters; i += 1 + random.nextInt (13))
        instance.getParameters()[i]->setValue (random.nextFloat());

    instance.getParameters()[programParameter]->setValue (random.nextFloat());
}

int roundsFromEnvironment (int fallback)
{
    const auto rounds = juce::SystemStats::getEnvironmentVariable ("TAVREL_RESTORE_ROUNDS", {}).getIntValue();
    return rounds > 0 ? rounds : fallback;
}

/** An instance of the instrument build, its editor shown when asked for. */
class RestoreRaceFixture : public ::testing::Test
{
protected:
    void loadInstrument (bool withEditor)
    {
        const auto bundle = findBundle (instrumentBuild.name);

        if (! bundle.isDirectory())
            GTEST_SKIP() << "bundle not built";

        juce::OwnedArray<juce::PluginDescription> found;
        juce::VST3PluginFormat().findAllTypesForFile (found, bundle.getFullPathName());
        ASSERT_EQ (found.size(), 1);
        instance = HostTest::createInstance (*found.getFirst());
        ASSERT_NE (instance, nullptr);

        if (withEditor)
            editor = std::make_unique<ShownEditor> (*instance);
    }

    void TearDown() override
    {
        editor.reset();
        instance.reset();
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<ShownEditor> editor;
};

/** With the editor closed (the timer on the plug-in's own thread) and open. */
class RestoreRaceHostTest : public RestoreRaceFixture,
                            public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override   { loadInstrument (editorOpen()); }
    bool editorOpen() const { return GetParam(); }
};

/** With the editor closed: the plug-in tells the host from its own thread. */
class HeldReportHostTest : public RestoreRaceFixture
{
protected:
    void SetUp() override   { loadInstrument (false); }
};

/** Set values, save, set other values while the plug-in tells the host of program changes,
    restore: right after the restore and once everything the host queued has come back, the
    host shows the saved values and the plug-in holds the saved state.
*/
TEST_P (RestoreRaceHostTest, ARestoreIsFinalWhileThePlugInsTimerTellsTheHostOfValues)
{
    AudioThread audio (*instance);
    juce::Random random (1234);
    const auto rounds = roundsFromEnvironment (editorOpen() ? 200 : 1000);
    int wrongAtOnce = 0, wrongLater = 0, stateChanged = 0;

    for (int round = 0; round < rounds; ++round)
    {
        audio.setProgramChanges (true);
        hostSetsValues (*instance, random);

        juce::MemoryBlock saved;
        instance->getStateInformation (saved);
        const auto savedComponent = componentStateIn (saved);

        hostSetsValues (*instance, random);

        // The restore comes while the timer may still be telling the host of the last
        // program changes.
        audio.setProgramChanges (false);
        instance->setStateInformation (saved.getData(), (int) saved.getSize());
        const auto atOnce = hostValues (*instance);

        // What the host queued comes back: its timer, the next blocks, the next state call.
        pump (30);
        const auto later = hostValues (*instance);
        const auto restoredComponent = componentStateOf (*instance);

        if (restoredComponent != savedComponent)
            ++stateChanged;

        // The values the host read back from the plug-in after the restore are the saved
        // state's: a second restore of it reads the same.
        instance->setStateInformation (saved.getData(), (int) saved.getSize());
        const auto expected = hostValues (*instance);
        wrongAtOnce += atOnce != expected ? 1 : 0;
        wrongLater += later != expected ? 1 : 0;
    }

    EXPECT_EQ (stateChanged, 0) << "restores whose state did not stay, of " << rounds;
    EXPECT_EQ (wrongAtOnce, 0) << "restores read back wrong at once, of " << rounds;
    EXPECT_EQ (wrongLater, 0) << "restores read back wrong later, of " << rounds;
}

/** A listener of the host's program parameter that holds the thread telling the host of
    one program until released: the plug-in is inside the host's callback meanwhile. The framework's host
    keeps the parameter's listener lock while it calls listeners, so the host's own thread
    waits for that lock when it next refreshes the parameter.
*/
class HeldReport final : public juce::AudioProcessorParameter::Listener
{
public:
    explicit HeldReport (int programToHold) : heldProgram (programToHold) {}

    void parameterValueChanged (int, float value) override
    {
        std::unique_lock<std::mutex> lock (mutex);

        if (released || std::this_thread::get_id() == hostThread || juce::roundToInt (value * 127.0f) != heldProgram)
            return;

        holding = true;
        changed.notify_all();
        changed.wait (lock, [this] { return released; });
    }

    void parameterGestureChanged (int, bool) override {}

    bool waitUntilHolding()
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, std::chrono::seconds (5), [this] { return holding; });
    }

    void release()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            released = true;
        }

        changed.notify_all();
    }

    const std::thread::id hostThread = std::this_thread::get_id();

private:
    const int heldProgram;
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false, released = false;
};

TEST_F (HeldReportHostTest, ARestoreWhileThePlugInIsInsideTheHostsCallbackIsFinal)
{
    AudioThread audio (*instance);
    auto* program = instance->getParameters()[programParameter];

    program->setValue (40.0f / 127.0f);
    juce::MemoryBlock first;
    instance->getStateInformation (first);

    program->setValue (90.0f / 127.0f);
    juce::MemoryBlock second;
    instance->getStateInformation (second);
    const auto secondComponent = componentStateIn (second);

    // Restoring the first state makes the plug-in's timer tell the host of program 40; the
    // host holds that report inside its callback and restores the second state meanwhile.
    // The report is let go only once the restore has been waiting for the plug-in's
    // report for longer than the plug-in waits.
    // A tell that the plug-in's timer makes while the host's setState call still runs reaches
    // no host (the wrapper passes nothing on meanwhile): the restore is made again.
    HeldReport held (40);
    program->addListener (&held);
    bool holding = false;

    for (int attempt = 0; attempt < 5 && ! holding; ++attempt)
    {
        if (attempt > 0)
        {
            instance->setStateInformation (second.getData(), (int) second.getSize());
            pump (30);
        }

        instance->setStateInformation (first.getData(), (int) first.getSize());
        holding = held.waitUntilHolding();
    }

    std::thread releaser ([&held]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (400));
        held.release();
    });

    if (holding)
        instance->setStateInformation (second.getData(), (int) second.getSize());

    releaser.join();
    program->removeListener (&held);
    ASSERT_TRUE (holding) << "the plug-in never told the host of program 40";

    // What the host queued comes back: its timer, the next blocks, the next state call.
    pump (60);
    const auto values = hostValues (*instance);
    EXPECT_EQ (componentStateOf (*instance), secondComponent);

    instance->setStateInformation (second.getData(), (int) second.getSize());
    EXPECT_EQ (values, hostValues (*instance));
    EXPECT_EQ (juce::roundToInt (program->getValue() * 127.0f), 90);
}

INSTANTIATE_TEST_SUITE_P (EditorClosedAndOpen, RestoreRaceHostTest, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? std::string ("EditorOpen") : std::string ("EditorClosed"); });
} // namespace
