#pragma once

#include <gtest/gtest.h>

#include "common/HostListener.h"

#include "engine/processor/TavrelAudioProcessor.h"
#include "sim/FakePortDriver.h"
#include "sim/SimulatedSynth.h"

#include <functional>

/** Shared set-up of the editor tests: an empty settings folder, a simulated synthesizer
    on a fake driver with both ports open, and a prepared processor.
*/
namespace EditorTest
{
    using ::HostListener;

    /** A mouse event on a component at a position in its own pixels. */
    inline juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<int> position,
                                            juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const auto pos = position.toFloat();

        return juce::MouseEvent (source, pos, mods, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                 &component, &component, now, pos, now, 1, false);
    }

    inline juce::ModifierKeys popupClick()
    {
        return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    }

    /** Runs the message loop until the condition holds or the time is up. */
    inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    inline void pump (int milliseconds = 30)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            MidiCntrState::getSettingsFolder().deleteRecursively();

            driver = std::make_shared<FakePortDriver>();
            synth = std::make_unique<SimulatedSynth> (*driver);
            MidiCntrState::Options options;
            options.portDriver = driver;
            options.hostIsLogic = 0;
            options.bankReplyWindowMs = bankReplyWindowMs;
            processor = std::make_unique<TavrelAudioProcessor> (controllerBuild, std::move (options));

            auto& ports = engine().getPorts();
            ports.updateDeviceList (true);
            ports.updateDeviceList (false);
            engine().openPort (true, ports.getDeviceNames (true).indexOf (SimulatedSynth::defaultFromSynthName));
            engine().openPort (false, ports.getDeviceNames (false).indexOf (SimulatedSynth::defaultToSynthName));

            processor->setPlayConfigDetails (1, 1, 48000.0, 512);
            processor->prepareToPlay (48000.0, 512);
            processor->addListener (&hostListener);
        }

        void TearDown() override
        {
            processor->removeListener (&hostListener);
            processor.reset();
            synth.reset();
            driver.reset();
            MidiCntrState::getSettingsFolder().deleteRecursively();
        }

        MidiCntrState& engine()  { return processor->getEngine(); }

        int editBufferByte (int index)
        {
            const juce::ScopedLock sl (engine().getBankLock());
            return engine().getPresetBank()->getEditBufferByte (index);
        }

        /** Lets the synthesizer take and answer what was sent, then delivers the results. */
        void settle (int milliseconds = 60)
        {
            ASSERT_TRUE (synth->waitUntilIdle());
            pump (milliseconds);
        }

        /** Set before SetUp to make the controller build's processor. */
        bool controllerBuild = false;

        /** Set before SetUp to give the engine another reply window for program requests. */
        juce::uint32 bankReplyWindowMs = MidiCntrState::Options{}.bankReplyWindowMs;

        std::shared_ptr<FakePortDriver> driver;
        std::unique_ptr<SimulatedSynth> synth;
        std::unique_ptr<TavrelAudioProcessor> processor;
        HostListener hostListener;
    };
}
