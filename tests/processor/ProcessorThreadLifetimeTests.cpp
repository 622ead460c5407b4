// A VST3 host may build and destroy the processor on its own thread while the message
// thread runs timers and messages: run under ThreadSanitizer too.

#include "ProcessorTestHelpers.h"
#include "engine/processor/HostParameters.h"

#include <atomic>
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
} // namespace
