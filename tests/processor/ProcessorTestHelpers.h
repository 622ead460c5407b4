#pragma once

#include <gtest/gtest.h>

#include "common/HostListener.h"

#include "engine/processor/TavrelAudioProcessor.h"
#include "sim/FakePortDriver.h"
#include "sim/NrpnWire.h"

#include <atomic>
#include <map>
#include <thread>
#include <vector>

/** Shared set-up of the processor tests: an empty settings folder, a fake driver with the
    synthesizer's two devices open, a processor prepared at a chosen rate and a play head
    that the test moves.
*/
namespace ProcessorTest
{
    using Bytes = std::vector<juce::uint8>;

    inline const juce::String toSynth = "Sim Synth In";
    inline const juce::String fromSynth = "Sim Synth Out";

    /** A play head whose position the test sets. */
    class FakePlayHead final : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! hasPosition)
                return {};

            return info;
        }

        void advance (int numSamples, double sampleRate)
        {
            if (info.getIsPlaying())
                info.setPpqPosition (*info.getPpqPosition() + numSamples * *info.getBpm() / 60.0 / sampleRate);
        }

        PositionInfo info;
        bool hasPosition = true;
    };

    using ::HostListener;

    inline Bytes bytesOf (const juce::MidiMessage& m)
    {
        return Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize());
    }

    /** The synthesizer's view of NRPN messages in the order they reach it: number -> last value. */
    inline std::map<int, int> applyNrpns (const std::vector<FakePortDriver::SentMessage>& wire)
    {
        std::map<int, int> values;

        for (const auto& [number, value] : nrpnApplications (wire))
            values[number] = value;

        return values;
    }

    /** The program byte each NRPN number changes, as the engine's tables map an incoming
        NRPN: the synthesizer's own map, for SimulatedSynth::setNrpnTargets.
    */
    inline std::vector<int> nrpnTargets (const ParamInfoTable& table)
    {
        std::vector<int> targets;

        for (int number = 0; number < ParamInfoTable::numNrpns; ++number)
            targets.push_back (table.getProgramByteForNrpn (number));

        return targets;
    }

    /** Whether the NRPN of a program byte lands on that byte on the synthesizer. */
    inline bool nrpnReachesItsByte (const ParamInfoTable& table, int byte)
    {
        const auto number = table.getNrpnNumber (byte);
        return number >= 0 && table.getProgramByteForNrpn (number) == byte;
    }

    /** Another thread that holds the engine's bank lock until told to let go. */
    class BankLockHolder
    {
    public:
        explicit BankLockHolder (MidiCntrState& engine)
            : thread ([this, &engine]
                      {
                          const juce::ScopedLock sl (engine.getBankLock());
                          taken = true;

                          while (! released.load())
                              juce::Thread::sleep (1);
                      })
        {
            while (! taken.load())
                juce::Thread::sleep (1);
        }

        ~BankLockHolder()   { release(); }

        void release()
        {
            released = true;

            if (thread.joinable())
                thread.join();
        }

    private:
        std::atomic<bool> taken { false }, released { false };
        std::thread thread;
    };

    /** The test's processor with its driver, prepared and playing blocks. */
    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            MidiCntrState::getSettingsFolder().deleteRecursively();
            createProcessor (false);
        }

        void TearDown() override
        {
            processor.reset();
            MidiCntrState::getSettingsFolder().deleteRecursively();
        }

        void createProcessor (bool controllerBuild, double rate = 48000.0, int blockSize = 512)
        {
            processor.reset();
            driver = std::make_shared<FakePortDriver>();
            driver->addDevice (false, toSynth);
            driver->addDevice (true, fromSynth);

            processor = std::make_unique<TavrelAudioProcessor> (controllerBuild, driver, 0);
            auto& ports = engine().getPorts();
            ports.updateDeviceList (true);
            ports.updateDeviceList (false);
            engine().openPort (true, ports.getDeviceNames (true).indexOf (fromSynth));
            engine().openPort (false, ports.getDeviceNames (false).indexOf (toSynth));

            prepare (rate, blockSize);
            processor->setPlayHead (&playHead);
            processor->addListener (&hostListener);
        }

        void prepare (double rate, int blockSize)
        {
            sampleRate = rate;
            processor->setPlayConfigDetails (1, 1, rate, blockSize);
            processor->prepareToPlay (rate, blockSize);
        }

        MidiCntrState& engine()  { return processor->getEngine(); }

        /** One block; returns the MIDI the processor hands to the host. */
        juce::MidiBuffer runBlock (int numSamples, juce::MidiBuffer midi = {})
        {
            juce::AudioBuffer<float> audio (1, numSamples);
            audio.clear();
            processor->processBlock (audio, midi);
            playHead.advance (numSamples, sampleRate);
            return midi;
        }

        /** The words posted to the engine's event list so far (the audio thread's included). */
        std::vector<CntrEvent> takeEvents()
        {
            processor->deliverAudioThreadEvents();
            std::vector<CntrEvent> words;

            for (auto word : engine().eventList.takeAll())
                words.push_back (word);

            return words;
        }

        std::vector<Bytes> sentBytes() const
        {
            std::vector<Bytes> result;

            for (const auto& sent : driver->getSentMessages())
                result.push_back (bytesOf (sent.message));

            return result;
        }

        void setEditBufferByte (int index, int value)
        {
            engine().setEditBufferByte (index, value);
        }

        int editBufferByte (int index)
        {
            const juce::ScopedLock sl (engine().getBankLock());
            return engine().getPresetBank()->getEditBufferByte (index);
        }

        void playFromStart (double bpm)
        {
            playHead.info.setBpm (bpm);
            playHead.info.setPpqPosition (0.0);
            playHead.info.setIsPlaying (true);
        }

        // The host's view: the parameter objects (none outside 0..442).
        juce::AudioProcessorParameter* hostParameter (int index)   { return processor->getParameters()[index]; }

        void hostSets (int index, float normalised)
        {
            if (auto* parameter = hostParameter (index))
                parameter->setValue (normalised);
        }

        float hostReads (int index)
        {
            auto* parameter = hostParameter (index);
            return parameter != nullptr ? parameter->getValue() : 0.0f;
        }

        juce::String hostText (int index)
        {
            auto* parameter = hostParameter (index);
            return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String();
        }

        juce::String hostName (int index)
        {
            auto* parameter = hostParameter (index);
            return parameter != nullptr ? parameter->getName (1024) : juce::String();
        }

        std::shared_ptr<FakePortDriver> driver;
        std::unique_ptr<TavrelAudioProcessor> processor;
        FakePlayHead playHead;
        HostListener hostListener;
        double sampleRate = 48000.0;
    };
}
