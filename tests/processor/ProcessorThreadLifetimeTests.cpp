// A VST3 host may build and destroy the processor on its own thread while the message
// thread runs timers and messages: run under ThreadSanitizer too.

#include "ProcessorTestHelpers.h"
#include "engine/processor/HostParameters.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace ProcessorTest;

namespace
{
std::unique_ptr<TavrelAudioProcessor> makeConnectedProcessor (bool controllerBuild)
{
    auto driver = std::make_shared<FakePortDriver>();
    driver->addDevice (false, toSynth);
    driver->addDevice (true, fromSynth);
    return std::make_unique<TavrelAudioProcessor> (controllerBuild, driver, 0);
}

TEST (ProcessorThreadLifetimeTest, ProcessorsBuiltAndDestroyedOnAHostThreadWhileTheMessageThreadRuns)
{
    // One instance lives on the message thread meanwhile, its timers running.
    auto resident = makeConnectedProcessor (false);

    std::atomic<bool> finished { false };
    std::atomic<int> numBuilt { 0 };

    std::thread hostThread ([&]
    {
        for (int round = 0; round < 3; ++round)
        {
            for (const bool controllerBuild : { false, true })
            {
                auto processor = makeConnectedProcessor (controllerBuild);
                processor->setPlayConfigDetails (1, 1, 48000.0, 512);
                processor->prepareToPlay (48000.0, 512);

                // Long enough for the processor's own timers to fire on the message thread.
                for (int i = 0; i < 4; ++i)
                {
                    processor->setHostValue (20, (float) i / 127.0f);
                    processor->setHostValue (441, (float) i / 8.0f);
                    juce::Thread::sleep (15);
                }

                processor->releaseResources();
                processor.reset();
                ++numBuilt;
            }
        }

        finished = true;
    });

    while (! finished.load())
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        resident->setHostValue (21, 0.25f);
    }

    hostThread.join();
    EXPECT_EQ (numBuilt.load(), 6);

    // The message thread's instance still works.
    const auto divisor = HostParameters::getDivisor (resident->getEngine().paramInfo, 21);
    resident->setHostValue (21, 0.5f);
    EXPECT_FLOAT_EQ (resident->getHostValue (21), HostParameters::toNormalised (HostParameters::fromNormalised (0.5f, divisor), divisor));
}

// A host that loads plug-ins in parallel builds them on workers while its main thread, the
// message thread, waits for those workers without dispatching anything.
TEST (ProcessorThreadLifetimeTest, BuiltAndDestroyedOnAWorkerWhileTheMessageThreadWaitsForIt)
{
    for (const bool controllerBuild : { false, true })
    {
        std::atomic<bool> built { false }, destroyed { false };

        std::thread worker ([&]
        {
            auto processor = makeConnectedProcessor (controllerBuild);
            built = true;
            processor->setPlayConfigDetails (1, 1, 48000.0, 512);
            processor->prepareToPlay (48000.0, 512);
            processor->releaseResources();
            processor.reset();
            destroyed = true;
        });

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (3);

        while (! destroyed.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        EXPECT_TRUE (built.load()) << (controllerBuild ? "controller" : "instrument");
        EXPECT_TRUE (destroyed.load()) << (controllerBuild ? "controller" : "instrument");

        // A worker that waits for the message thread gets it now, so the test ends.
        while (! destroyed.load())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        worker.join();
    }
}

// The host destroys the processor on its own thread while the processor's timer is telling
// the host of a change on the message thread: destruction waits for that report to end,
// and nothing of the processor runs afterwards.
TEST (ProcessorThreadLifetimeTest, DestroyedOnAHostThreadWhileItsTimerReportsToTheHost)
{
    for (const bool controllerBuild : { false, true })
    {
        auto processor = makeConnectedProcessor (controllerBuild);

        struct BlockingHost final : public juce::AudioProcessorListener
        {
            void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
            {
                if (destroyer.joinable())
                    return;

                // The host's thread starts tearing the instance down while this report runs.
                destroyer = std::thread ([this] { processor.reset(); destroyed = true; });
                std::this_thread::sleep_for (std::chrono::milliseconds (100));
                destroyedDuringReport = destroyed.load();
            }

            void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

            std::unique_ptr<TavrelAudioProcessor>& processor;
            std::thread destroyer;
            std::atomic<bool> destroyed { false };
            bool destroyedDuringReport = false;

            explicit BlockingHost (std::unique_ptr<TavrelAudioProcessor>& p) : processor (p) {}
        } host (processor);

        processor->addListener (&host);

        {
            // A value changed behind the host's back: the timer tells the host of it.
            auto& engine = processor->getEngine();
            const juce::ScopedLock sl (engine.getBankLock());
            engine.getPresetBank()->setEditBufferByte (20, 99);
        }

        const auto deadline = juce::Time::getMillisecondCounter() + 3000;

        while (! host.destroyed.load() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        ASSERT_TRUE (host.destroyer.joinable()) << (controllerBuild ? "controller" : "instrument");
        host.destroyer.join();
        EXPECT_TRUE (host.destroyed.load());
        EXPECT_FALSE (host.destroyedDuringReport) << (controllerBuild ? "controller" : "instrument");
    }
}

// After the message loop has been told to stop (a host shutting down), processors are still
// built and destroyed on any thread. Runs in a process of its own: the loop cannot restart.
TEST (ProcessorThreadLifetimeDeathTest, BuiltAndDestroyedOnAnyThreadAfterTheMessageLoopStopped)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT ({
        std::thread ([] { std::this_thread::sleep_for (std::chrono::seconds (10)); std::_Exit (3); }).detach();

        auto resident = makeConnectedProcessor (false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        juce::MessageManager::getInstance()->stopDispatchLoop();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        std::thread ([&]
        {
            resident.reset();

            for (const bool controllerBuild : { false, true })
                makeConnectedProcessor (controllerBuild).reset();
        }).join();

        for (const bool controllerBuild : { false, true })
            makeConnectedProcessor (controllerBuild).reset();

        std::_Exit (0);
    }, ::testing::ExitedWithCode (0), "");
}
} // namespace
