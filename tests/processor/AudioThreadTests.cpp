#include "AllocationCounter.h"
#include "ProcessorTestHelpers.h"
#include "engine/processor/HostParameters.h"
#include "engine/processor/HostStateBlocks.h"
#include "model/ProgramRecord.h"
#include "sim/SimulatedSynth.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#if JUCE_LINUX
 #include <fcntl.h>
 #include <time.h>
 #include <unistd.h>
#endif

using namespace ProcessorTest;

namespace
{
/** The time the calling thread spends asleep between start and stop, as when it waits for
    a lock another thread holds: on Linux the wall time less the time it ran and the time
    it waited for a processor (a busy machine's preemption is not a wait of the code);
    elsewhere the wall time.
*/
class SleepMeter
{
public:
    void start() noexcept    { startMs = nowMs(); startRunMs = runMs(); }
    double stopMs() noexcept { return (nowMs() - startMs) - (runMs() - startRunMs); }

private:
    static double nowMs() noexcept   { return juce::Time::getMillisecondCounterHiRes(); }

    /** Time on a processor plus time waiting in the run queue, in milliseconds. */
    static double runMs() noexcept
    {
       #if JUCE_LINUX
        timespec cpu {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &cpu);
        const auto onCpuMs = (double) cpu.tv_sec * 1000.0 + (double) cpu.tv_nsec / 1.0e6;

        // /proc/thread-self/schedstat: time run, time waited for a processor (ns), slices.
        char text[96] = {};
        const auto file = ::open ("/proc/thread-self/schedstat", O_RDONLY);

        if (file < 0)
            return onCpuMs;

        const auto size = ::read (file, text, sizeof (text) - 1);
        ::close (file);

        unsigned long long ranNs = 0, waitedNs = 0;

        if (size <= 0 || std::sscanf (text, "%llu %llu", &ranNs, &waitedNs) != 2)
            return onCpuMs;

        return onCpuMs + (double) waitedNs / 1.0e6;
       #else
        return 0.0;
       #endif
    }

    double startMs = 0.0, startRunMs = 0.0;
};

class AudioThreadTest : public Fixture
{
protected:
    /** A block's host MIDI: 64 events that thru passes on and the processor interprets. */
    static void fillHostMidi (juce::MidiBuffer& midi, int blockIndex)
    {
        midi.clear();

        for (int i = 0; i < 32; ++i)
        {
            const auto note = 36 + (blockIndex + i) % 48;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), i * 8);
            midi.addEvent (juce::MidiMessage::noteOff (1, note), i * 8 + 4);
        }
    }

    void addSynthNotes (int count)
    {
        const juce::ScopedLock sl (engine().getMidiLock());

        for (int i = 0; i < count; ++i)
            engine().synthNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 60 + i, (juce::uint8) 90), 1000 + i);
    }

    /** A new processor whose output is the product's: the port manager's output thread,
        with only the device write replaced.
    */
    void useProductOutputPath()
    {
        processor.reset();
        driver = std::make_shared<FakePortDriver>();
        driver->setTimedByPortManager (true);
        driver->addDevice (false, toSynth);
        driver->addDevice (true, fromSynth);
        processor = std::make_unique<TavrelAudioProcessor> (false, driver, 0);
        engine().getPorts().updateDeviceList (false);
        engine().openPort (false, 0);
        processor->setPlayHead (&playHead);
    }

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    void automate (int step)
    {
        processor->setParameter (20 + step % 10, (float) (step % 50) / 127.0f);
        processor->setParameter (186, (float) (step % 128) / 127.0f);
        processor->setParameter (441, (float) (step % 16384) / 16383.0f);
        processor->setParameter (313 + step % 128, (float) (step % 100) / 127.0f);

        if (step % 16 == 0)
            processor->setParameter (184, (float) (step / 16 % 128) / 127.0f);
    }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
};

TEST (AllocationCounterTest, SeesTheGrowthOfTheFrameworksContainers)
{
    std::size_t count = 0;
    juce::String text;

    {
        ScopedAllocationCount counter;
        text = juce::String (12345) + " is not a short text";
        count = counter.getCount();
    }

    EXPECT_GE (count, 1u) << text;

    if (! ScopedAllocationCount::countsCLibraryAllocations())
        GTEST_SKIP() << "malloc is not counted in this build";

    juce::MidiBuffer buffer;
    juce::Array<int> array;

    {
        ScopedAllocationCount counter;
        buffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        array.add (1);
        count = counter.getCount();
    }

    EXPECT_GE (count, 2u);
}

/** Clock, thru and automation for 300 blocks at 48 kHz / 512; the test then checks that
    none of it allocated, from the first block on, and that all of it reached the
    synthesizer.
*/
class AllocationTest : public AudioThreadTest,
                       public ::testing::WithParamInterface<bool>
{
};

TEST_P (AllocationTest, ProcessBlockAndHostAutomationAllocateNothing)
{
    // true: the product's output path, the port manager's output thread, with only the
    // device write replaced.
    if (GetParam())
        useProductOutputPath();

    engine().clockOn = true;
    engine().delayMode = 402;
    prepare (48000.0, 512);
    playFromStart (120.0);

    constexpr int numBlocks = 300;
    std::vector<juce::MidiBuffer> blocks ((size_t) numBlocks);

    for (auto& midi : blocks)
        midi.ensureSize (4096);

    juce::AudioBuffer<float> audio (1, 512);
    std::size_t allocations = 0;

    // The host's audio thread: a thread of its own, so nothing takes the message-thread path.
    std::thread audioThread ([&]
    {
        for (int block = 0; block < numBlocks; ++block)
        {
            fillHostMidi (blocks[(size_t) block], block);
            addSynthNotes (4);

            std::size_t count = 0;

            {
                ScopedAllocationCount counter;
                processor->processBlock (audio, blocks[(size_t) block]);
                automate (block);
                count = counter.getCount();
            }

            playHead.advance (512, 48000.0);
            allocations += count;

            // Closer to real time, so the output thread keeps up on a busy machine.
            if (GetParam())
                juce::Thread::sleep (1);
        }
    });

    audioThread.join();

    EXPECT_EQ (allocations, 0u);

    const auto& outputThread = engine().getPorts().getOutputThread();

    for (int i = 0; i < 200 && outputThread.getNumWaiting() > 0; ++i)
        juce::Thread::sleep (5);

    EXPECT_EQ (outputThread.getNumWaiting(), 0);
    EXPECT_EQ (outputThread.getNumDropped(), 0);

    // The work was done: clock, thru and automation reached the synthesizer.
    int ticks = 0, notes = 0;

    for (const auto& sent : driver->getSentMessages())
    {
        ticks += sent.message.getRawData()[0] == 0xf8 ? 1 : 0;
        notes += sent.message.isNoteOnOrOff() ? 1 : 0;
    }

    EXPECT_GT (ticks, 100);
    EXPECT_EQ (notes, numBlocks * 64);
}

INSTANTIATE_TEST_SUITE_P (FakeTimingAndOutputThread, AllocationTest, ::testing::Bool());

class LockWaitTest : public AudioThreadTest,
                     public ::testing::WithParamInterface<bool>
{
};

TEST_P (LockWaitTest, TheAudioThreadNeverWaitsForTheBankLock)
{
    if (GetParam())
        useProductOutputPath();

    engine().clockOn = true;
    prepare (48000.0, 512);
    playFromStart (120.0);

    std::atomic<bool> running { true };
    double longestMs = 0.0;
    int numBlocks = 0;

    // The host's audio thread, automating program bytes, programs and presets.
    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> audio (1, 512);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        for (int block = 0; running.load(); ++block, ++numBlocks)
        {
            fillHostMidi (midi, block);
            SleepMeter meter;
            meter.start();

            processor->processBlock (audio, midi);
            automate (block);

            if (block % 8 == 0)
                processor->setCurrentProgram (block / 8 % 128);

            JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
            processor->getParameter (20 + block % 10);
            JUCE_END_IGNORE_WARNINGS_GCC_LIKE

            longestMs = juce::jmax (longestMs, meter.stopMs());
            playHead.advance (512, 48000.0);
            juce::Thread::sleep (1);
        }
    });

    // Another thread that holds the bank lock for long, as a list painting 384 names may:
    // waiting for it would show as 30 ms asleep.
    std::thread slowReader ([&]
    {
        while (running.load())
        {
            {
                const juce::ScopedLock sl (engine().getBankLock());
                juce::Thread::sleep (30);
            }

            juce::Thread::sleep (2);
        }
    });

    // The host saving its project meanwhile, on the message thread.
    const auto end = juce::Time::getMillisecondCounter() + 1200;

    while (juce::Time::getMillisecondCounter() < end)
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        processor->deliverAudioThreadEvents();

        // The fake device records everything it is sent; emptied as the test goes, so that
        // the growth of its record is not what gets measured.
        driver->clearSent();
    }

    running = false;
    audioThread.join();
    slowReader.join();

    EXPECT_GT (numBlocks, 50);
    EXPECT_LT (longestMs, 512.0 * 1000.0 / 48000.0);

    // Every edit made while the lock was taken has reached the edit buffer.
    processor->deliverAudioThreadEvents();
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    processor->setParameter (25, 0.0f);
    processor->setParameter (25, 1.0f);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    EXPECT_EQ (editBufferByte (25), engine().paramInfo.getMaximum (25));
}

INSTANTIATE_TEST_SUITE_P (FakeTimingAndOutputThread, LockWaitTest, ::testing::Bool());

TEST_F (AudioThreadTest, HostSelectionsControllersAndTransportChangesAllocateNothing)
{
    engine().clockOn = true;
    engine().delayMode = 401;
    prepare (48000.0, 256);
    playFromStart (100.0);
    playHead.info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 0.0, 2.0 });

    constexpr int numBlocks = 400;
    std::vector<juce::MidiBuffer> blocks ((size_t) numBlocks);

    for (auto& midi : blocks)
        midi.ensureSize (4096);

    juce::AudioBuffer<float> audio (1, 256);
    std::size_t allocations = 0;

    std::thread audioThread ([&]
    {
        for (int block = 0; block < numBlocks; ++block)
        {
            auto& midi = blocks[(size_t) block];
            midi.clear();
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 32, block / 7 % 3), 0);
            midi.addEvent (juce::MidiMessage::programChange (1, block % 128), 1);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, block % 128), 2);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 98, block % 128), 3);
            midi.addEvent (juce::MidiMessage::pitchWheel (1, (block * 97) % 16384), 4);
            midi.addEvent (juce::MidiMessage::channelPressureChange (1, block % 128), 5);
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), 6);
            addSynthNotes (2);

            // The transport plays, loops, stops, relocates while stopped and starts again.
            const auto phase = block % 100;
            playHead.info.setIsLooping (phase < 40);
            playHead.info.setIsPlaying (phase < 70 || phase >= 80);

            if (phase == 75)
                playHead.info.setPpqPosition (8.0);

            if (phase < 40 && *playHead.info.getPpqPosition() >= 2.0)
                playHead.info.setPpqPosition (0.0);

            std::size_t count = 0;

            JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
            {
                ScopedAllocationCount counter;
                processor->processBlock (audio, midi);
                processor->setParameter (217, (float) (block % 3) / 2.0f);
                processor->setParameter (185 + 6, (float) (block % 128) / 127.0f);
                processor->setParameter (442, (float) (block % 128) / 127.0f);
                processor->setParameter (184, (float) ((block * 5) % 128) / 127.0f);
                processor->setParameter (20 + block % 30, (float) (block % 2));

                // The VST3 shell's program parameter selects a preset on the audio thread.
                if (block % 10 == 0)
                    processor->setCurrentProgram (block / 10 % 128);

                count = counter.getCount();
            }
            JUCE_END_IGNORE_WARNINGS_GCC_LIKE

            playHead.advance (256, 48000.0);
            allocations += count;
        }
    });

    audioThread.join();

    EXPECT_EQ (allocations, 0u);

    // The paths were taken: transport messages, program selections and controllers went out.
    int stops = 0, songPositions = 0, continues = 0, programChanges = 0, pressures = 0;

    for (const auto& sent : driver->getSentMessages())
    {
        const auto status = sent.message.getRawData()[0];
        stops += status == 0xfc ? 1 : 0;
        songPositions += status == 0xf2 ? 1 : 0;
        continues += status == 0xfb ? 1 : 0;
        programChanges += (status & 0xf0) == 0xc0 ? 1 : 0;
        pressures += (status & 0xf0) == 0xd0 ? 1 : 0;
    }

    EXPECT_GT (stops, 4);
    EXPECT_GT (songPositions, 4);
    EXPECT_GT (continues, 4);
    EXPECT_GT (programChanges, 100);
    EXPECT_GT (pressures, 100);
}

TEST_F (AudioThreadTest, EditsMadeWhileTheBankLockIsTakenAreNeverDropped)
{
    SimulatedSynth synth (*driver);
    const auto& table = engine().paramInfo;
    synth.setNrpnTargets (nrpnTargets (table));

    // The synthesizer's bank B, program 6 is the engine's mirror of it.
    const auto selected = engine().getProgramCopy (1, 5);
    SimulatedSynth::Record record {};
    std::copy (selected.begin(), selected.end(), record.begin());
    synth.setProgram (1, 5, record);
    hostSets (217, 0.5f);

    // 5000 edits of the first 60 bytes, and the latest value of each.
    std::vector<std::pair<int, int>> edits;
    std::map<int, int> latest;
    juce::Random random (21);

    while (edits.size() < 5000)
    {
        const auto index = random.nextInt (60);
        const auto divisor = HostParameters::getDivisor (table, index);

        if (divisor <= 0 || ! nrpnReachesItsByte (table, index))
            continue;

        edits.push_back ({ index, random.nextInt (divisor + 1) });
        latest[index] = edits.back().second;
    }

    std::size_t allocations = 0;

    {
        BankLockHolder holder (engine());

        // The host's audio thread: the program, then the edits.
        std::thread audioThread ([&]
        {
            ScopedAllocationCount counter;
            hostSets (184, 5.0f / 127.0f);

            for (const auto& [index, value] : edits)
                hostSets (index, HostParameters::toNormalised (value, HostParameters::getDivisor (table, index)));

            allocations = counter.getCount();
        });

        audioThread.join();
    }

    processor->deliverAudioThreadEvents();
    ASSERT_TRUE (synth.waitUntilIdle());

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (synth.getCurrentBank(), 1);
    EXPECT_EQ (synth.getCurrentProgram(), 5);

    const auto synthHolds = synth.getEditBuffer();
    int bytesOfTheSelectedProgram = 0;

    for (int i = 0; i < 184; ++i)
    {
        const auto edited = latest.find (i);
        const auto expected = edited != latest.end() ? edited->second : (int) selected[i];
        bytesOfTheSelectedProgram += edited == latest.end() ? 1 : 0;

        EXPECT_EQ (editBufferByte (i), expected) << i;

        if (nrpnReachesItsByte (table, i))
        {
            EXPECT_EQ ((int) synthHolds[(size_t) i], expected) << i;
        }
    }

    EXPECT_GT (bytesOfTheSelectedProgram, 0);
}

TEST_F (AudioThreadTest, AStateRestoredWhileEditsWaitKeepsItsValues)
{
    constexpr int byte = 30;
    const auto divisor = HostParameters::getDivisor (engine().paramInfo, byte);
    hostSets (byte, HostParameters::toNormalised (24, divisor));

    juce::MemoryBlock state;
    processor->getStateInformation (state);

    struct Case { const char* name; std::function<void()> restore; };

    const Case cases[] = {
        { "project state", [&] { processor->setStateInformation (state.getData(), (int) state.getSize()); } },
        { "preset", [&]
          {
              juce::MemoryBlock preset;
              TavrelAudioProcessor::appendStringToBlock (TavrelAudioProcessor::getPresetHeader(), preset);
              preset.append (static_cast<const juce::uint8*> (state.getData()) + HostStateBlocks::currentProgramOffset,
                             (size_t) HostStateBlocks::programSize);
              processor->setCurrentProgramStateInformation (preset.getData(), (int) preset.getSize());
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        {
            BankLockHolder holder (engine());
            std::thread audioThread ([&] { hostSets (byte, 1.0f); });
            audioThread.join();
        }

        c.restore();
        processor->deliverAudioThreadEvents();
        EXPECT_EQ (editBufferByte (byte), 24);
        EXPECT_FLOAT_EQ (hostReads (byte), HostParameters::toNormalised (24, divisor));
    }
}

TEST_F (AudioThreadTest, AProgramLoadedThroughTheEngineSupersedesTheEditsWaitingBeforeIt)
{
    // Bank B, program 6 holds 5 for the byte; an automation step sets 126 while another
    // thread holds the bank lock, so the edit waits; then a program is loaded.
    constexpr int byte = 20, waitingValue = 126, programValue = 5, laterValue = 77;
    constexpr int bank = 1, slot = 5;

    std::unique_ptr<SimulatedSynth> synth;
    SimulatedSynth::Record program {};

    const struct { const char* name; std::function<void()> load; } roads[] = {
        { "the editor's program choice", [&] { engine().selectProgram (bank, slot, true, true); } },
        { "a program change from the synthesizer", [&] { synth->changeProgram (bank, slot); } },
        { "a program dump from the synthesizer", [&]
          {
              synth->setEditBuffer (program);
              synth->sendProgramDump (bank, slot);
          } },
        { "an edit-buffer dump from the synthesizer", [&]
          {
              synth->setEditBuffer (program);
              synth->sendEditBufferDump();
          } },
        { "a program stored in the edit buffer and sent", [&]
          {
              engine().storeProgram (false, 0, 0, program.data(), (int) program.size());
              const auto dump = ProgramRecord::createEditBufferDump (engine().getEditBufferCopy().getRawDataPointer());
              engine().getPorts().sendSysex (dump.getData(), (int) dump.getSize());
          } },
    };

    auto settle = [&]
    {
        // What the synthesizer sends is handled before the waiting edits are applied.
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_TRUE (synth->waitUntilIdle());
            processor->deliverAudioThreadEvents();
            processor->takeParameterChanges();
        }

        ASSERT_TRUE (synth->waitUntilIdle());
    };

    // What the editor shows of the byte after the events so far: the value of the last
    // event 23 for it, or the edit buffer's when an event 33 came after that.
    auto editorShows = [&]
    {
        int shown = -1;

        for (auto word : takeEvents())
        {
            if (CntrEventWord::getType (word) == EventType::editBufferReloaded)
                shown = editBufferByte (byte);
            else if (CntrEventWord::getType (word) == EventType::programByteChanged && CntrEventWord::getFirst (word) == byte)
                shown = CntrEventWord::getSecond (word);
        }

        return shown;
    };

    // A session that has loaded programs for a long time too: 2^32 loads in all.
    for (const auto loadsBefore : { MidiCntrState::LoadNumber (0), (MidiCntrState::LoadNumber (1) << 32) - 2 })
    {
        for (const auto& road : roads)
        {
            SCOPED_TRACE (road.name + juce::String (", loads before: ") + juce::String (loadsBefore));
            synth.reset();
            createProcessor (false);
            engine().skipProgramLoadsForTests (loadsBefore);
            synth = std::make_unique<SimulatedSynth> (*driver);
            const auto& table = engine().paramInfo;
            synth->setNrpnTargets (nrpnTargets (table));
            ASSERT_TRUE (nrpnReachesItsByte (table, byte));
            const auto divisor = HostParameters::getDivisor (table, byte);

            auto bytes = engine().getProgramCopy (bank, slot);
            bytes.set (byte, (juce::uint8) programValue);
            engine().storeProgram (true, bank, slot, bytes.getRawDataPointer(), bytes.size());
            std::copy (bytes.begin(), bytes.end(), program.begin());
            synth->setProgram (bank, slot, program);

            auto automateWhileTheLockIsTaken = [&] (int value)
            {
                BankLockHolder holder (engine());
                std::thread audioThread ([&] { hostSets (byte, HostParameters::toNormalised (value, divisor)); });
                audioThread.join();
            };

            automateWhileTheLockIsTaken (waitingValue);
            ASSERT_TRUE (synth->waitUntilIdle());
            ASSERT_EQ ((int) synth->getEditBuffer()[(size_t) byte], waitingValue);

            road.load();
            settle();

            EXPECT_EQ (editBufferByte (byte), programValue);
            EXPECT_EQ (editorShows(), programValue);
            EXPECT_FLOAT_EQ (hostReads (byte), HostParameters::toNormalised (programValue, divisor));
            EXPECT_EQ ((int) synth->getEditBuffer()[(size_t) byte], programValue);

            const auto told = hostListener.getChanges();
            const auto lastTold = std::find_if (told.rbegin(), told.rend(), [] (auto& change) { return change.first == byte; });
            EXPECT_FLOAT_EQ (lastTold != told.rend() ? lastTold->second : -1.0f, HostParameters::toNormalised (programValue, divisor))
                << "the last value the host was told";

            // An edit made after the load waits as well, and is kept.
            automateWhileTheLockIsTaken (laterValue);
            settle();
            EXPECT_EQ (editBufferByte (byte), laterValue);
            EXPECT_EQ (editorShows(), laterValue);
            EXPECT_FLOAT_EQ (hostReads (byte), HostParameters::toNormalised (laterValue, divisor));
            EXPECT_EQ ((int) synth->getEditBuffer()[(size_t) byte], laterValue);
        }
    }
}

TEST_F (AudioThreadTest, HostMidiBeyondTheThruReserveAllocatesNothing)
{
    useProductOutputPath();
    prepare (48000.0, 512);

    // Far more host MIDI in one block than the thru buffer reserves, and one system-exclusive
    // message larger than all of its reserve.
    constexpr int numNotes = 3000;
    std::vector<juce::uint8> sysex ((size_t) 40000, 0x11);
    sysex.front() = 0xf0;
    sysex.back() = 0xf7;

    juce::MidiBuffer midi;
    midi.ensureSize (128 * 1024);

    for (int i = 0; i < numNotes; ++i)
    {
        const auto note = 36 + i % 48;
        midi.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + i % 127))
                                  : juce::MidiMessage::noteOff (1, note), i * 512 / numNotes);

        if (i == numNotes / 2)
            midi.addEvent (sysex.data(), (int) sysex.size(), i * 512 / numNotes);
    }

    std::size_t allocations = 0;

    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> audio (1, 512);
        ScopedAllocationCount counter;
        processor->processBlock (audio, midi);
        allocations = counter.getCount();
    });

    audioThread.join();
    EXPECT_EQ (allocations, 0u);

    // Every note reached the synthesizer, in the host's order; the message that could not
    // fit without growing the buffer is counted as lost.
    const auto& outputThread = engine().getPorts().getOutputThread();

    for (int i = 0; i < 400 && outputThread.getNumWaiting() > 0; ++i)
        juce::Thread::sleep (5);

    std::vector<int> velocities;

    for (const auto& sent : driver->getSentMessages())
        if (sent.message.isNoteOnOrOff())
            velocities.push_back (sent.message.isNoteOn() ? sent.message.getVelocity() : -sent.message.getNoteNumber());

    ASSERT_EQ ((int) velocities.size(), numNotes);

    for (int i = 0; i < numNotes; ++i)
        ASSERT_EQ (velocities[(size_t) i], i % 2 == 0 ? 1 + i % 127 : -(36 + i % 48)) << i;

    EXPECT_EQ (outputThread.getNumDropped(), 1);
}

/** An engine listener that notes the threads it is called on. */
class ThreadRecordingListener final : public MidiCntrStateListener
{
public:
    void midiCntrStateChanged (MidiCntrState*) override
    {
        ++calls;

        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++callsOffMessageThread;
    }

    std::atomic<int> calls { 0 }, callsOffMessageThread { 0 };
};

TEST_F (AudioThreadTest, TheAudioThreadTellsTheEditorOnlyThroughTheMessageThread)
{
    ThreadRecordingListener listener;
    engine().addCntrStateListener (&listener);

    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> audio (1, 512);
        juce::MidiBuffer midi;

        for (int block = 0; block < 20; ++block)
        {
            fillHostMidi (midi, block);
            processor->processBlock (audio, midi);
            automate (block);
        }
    });

    audioThread.join();

    EXPECT_EQ (engine().eventList.size(), 0);
    EXPECT_EQ (listener.calls.load(), 0);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    EXPECT_GT (engine().eventList.size(), 0);
    EXPECT_GT (listener.calls.load(), 0);
    EXPECT_EQ (listener.callsOffMessageThread.load(), 0);

    engine().removeCntrStateListener (&listener);
}

// Meaningful under ThreadSanitizer: the host automates and plays blocks on its audio
// thread while the synthesizer floods the MIDI input and the message thread drains and
// edits.
TEST_F (AudioThreadTest, AutomationWhileTheSynthesizerFloodsMidiIn)
{
    engine().clockOn = true;
    playFromStart (140.0);

    std::atomic<bool> running { true };

    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> audio (1, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        for (int block = 0; running.load(); ++block)
        {
            fillHostMidi (midi, block);
            processor->processBlock (audio, midi);
            automate (block);
            playHead.advance (256, 48000.0);
            std::this_thread::yield();
        }
    });

    std::thread synthThread ([&]
    {
        for (int i = 0; running.load(); ++i)
        {
            driver->deliver (fromSynth, juce::MidiMessage::noteOn (1, 40 + i % 40, (juce::uint8) 80));
            driver->deliver (fromSynth, juce::MidiMessage::controllerEvent (1, 99, 0));
            driver->deliver (fromSynth, juce::MidiMessage::controllerEvent (1, 98, 20 + i % 5));
            driver->deliver (fromSynth, juce::MidiMessage::controllerEvent (1, 6, 0));
            driver->deliver (fromSynth, juce::MidiMessage::controllerEvent (1, 38, i % 100));
            driver->deliver (fromSynth, juce::MidiMessage::pitchWheel (1, (i * 37) % 16384));
            driver->deliver (fromSynth, juce::MidiMessage::noteOff (1, 40 + i % 40));

            if (i % 50 == 0)
                driver->deliver (fromSynth, juce::MidiMessage::programChange (1, i / 50 % 128));

            std::this_thread::yield();
        }
    });

    const auto end = juce::Time::getMillisecondCounter() + 1500;

    for (int step = 0; juce::Time::getMillisecondCounter() < end; ++step)
    {
        processor->setParameterFromEditor (30 + step % 5, step % 60, step % 7 == 0, true);

        juce::MemoryBlock state;
        processor->getStateInformation (state);
        EXPECT_EQ ((int) state.getSize(), HostStateBlocks::originOffset + HostStateBlocks::originSize);

        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        processor->getParameterText (184);
        processor->getParameter (441);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    running = false;
    audioThread.join();
    synthThread.join();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (engine().paramChangeList.size(), 0);
}
} // namespace
