#pragma once

#include <gtest/gtest.h>

#include "engine/MidiCntrState.h"
#include "sim/FakePortDriver.h"

#include <vector>

/** Shared set-up of the engine tests: an empty settings folder, a fake driver with the
    simulated synthesizer's two devices, and an engine with a default preset bank.
*/
namespace EngineTest
{
    using Bytes = std::vector<juce::uint8>;

    inline const juce::String toSynth = "Sim Synth In";
    inline const juce::String fromSynth = "Sim Synth Out";

    inline void clearSettingsFolder()
    {
        MidiCntrState::getSettingsFolder().deleteRecursively();
    }

    inline std::shared_ptr<FakePortDriver> makeDriver()
    {
        auto driver = std::make_shared<FakePortDriver>();
        driver->addDevice (false, toSynth);
        driver->addDevice (true, fromSynth);
        return driver;
    }

    inline std::unique_ptr<MidiCntrState> makeEngine (std::shared_ptr<FakePortDriver> driver, bool withPresetBank = true,
                                                      MidiCntrState::Options options = {})
    {
        options.portDriver = std::move (driver);
        options.hostIsLogic = 0;
        auto engine = std::make_unique<MidiCntrState> (options);

        if (withPresetBank)
        {
            auto bank = std::make_unique<Bank_Program> ("Program Bank");
            bank->initialiseWithDefaultPrograms();
            engine->setPresetBank (std::move (bank));
        }

        return engine;
    }

    /** Opens the simulated synthesizer's two devices by name. */
    inline void openSimPorts (MidiCntrState& engine)
    {
        auto& ports = engine.getPorts();
        ports.updateDeviceList (true);
        ports.updateDeviceList (false);
        engine.openPort (true, ports.getDeviceNames (true).indexOf (fromSynth));
        engine.openPort (false, ports.getDeviceNames (false).indexOf (toSynth));
    }

    inline Bytes bytesOf (const juce::MidiMessage& m)
    {
        return Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize());
    }

    inline Bytes bytesOf (const juce::MemoryBlock& block)
    {
        auto* data = static_cast<const juce::uint8*> (block.getData());
        return Bytes (data, data + block.getSize());
    }

    /** The 32768 bytes of bank mirror k, slot by slot. */
    inline Bytes mirrorBytes (const MidiCntrState& engine, int k)
    {
        Bytes bytes;

        for (int p = 0; p < 128; ++p)
        {
            auto record = engine.getProgramCopy (k, p);
            bytes.insert (bytes.end(), record.begin(), record.end());
        }

        return bytes;
    }

    inline juce::MidiMessage messageOf (const Bytes& bytes)
    {
        return juce::MidiMessage (bytes.data(), (int) bytes.size());
    }

    /** Every message sent through the driver, one byte vector each, then forgets them. */
    inline std::vector<Bytes> takeSent (FakePortDriver& driver)
    {
        auto sent = driver.getSentBytes();
        driver.clearSent();
        return sent;
    }

    inline std::vector<CntrEvent> takeEvents (MidiCntrState& engine)
    {
        auto words = engine.eventList.takeAll();
        return std::vector<CntrEvent> (words.begin(), words.end());
    }

    inline std::vector<ParamChange> takeChanges (MidiCntrState& engine)
    {
        auto words = engine.paramChangeList.takeAll();
        return std::vector<ParamChange> (words.begin(), words.end());
    }

    inline CntrEvent ev (int type, int b = 0, int c = 0, int d = 0)
    {
        return CntrEventWord::make (type, b, c, d);
    }

    /** A fixture with a fresh settings folder and an engine on open simulated ports. */
    class EngineFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            clearSettingsFolder();
            driver = makeDriver();
            engine = makeEngine (driver);
            openSimPorts (*engine);
            driver->clearSent();
            takeEvents (*engine);
            takeChanges (*engine);
        }

        void TearDown() override
        {
            engine.reset();
            clearSettingsFolder();
        }

        /** Delivers bytes as one message into the engine's open input. */
        void feed (const Bytes& bytes)
        {
            ASSERT_TRUE (driver->deliver (fromSynth, messageOf (bytes)));
        }

        std::shared_ptr<FakePortDriver> driver;
        std::unique_ptr<MidiCntrState> engine;
    };
}
