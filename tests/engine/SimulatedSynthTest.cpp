/*
 * Checks the simulated synthesizer that the engine tests talk to. Its packing must agree with
 * SYN_Program's sysex decoding and encoding in both directions. It must also answer a program
 * request and apply NRPNs sent to it through the fake driver.
 */
#include "EngineTestHelpers.h"
#include "sim/SimulatedSynth.h"

#include "model/SYN_Program.h"

using namespace EngineTest;

// The simulated synthesizer packs with its own code; both directions must agree with the
// product's decoder and encoder, or the end-to-end tests would prove nothing.
TEST (SimulatedSynth, PackerAgreesWithTheProductsDumpCode)
{
    // A fixed seed keeps the 50 random records the same on every run.
    juce::Random random (99);

    for (int round = 0; round < 50; ++round)
    {
        const auto record = SimulatedSynth::makeTestRecord (random, "Round " + juce::String (round));
        const auto dump = SimulatedSynth::makeProgramDump (1, round, record);
        // A dump is 300 bytes, seven more than the 293 packed bytes it carries.
        ASSERT_EQ (dump.size(), 300u);

        SYN_Program program;
        ASSERT_TRUE (program.loadFromSysex (dump.data(), (int) dump.size()));
        ASSERT_EQ (Bytes (program.programData.begin(), program.programData.end()), Bytes (record.begin(), record.end()));

        const auto packed = program.packSysex();
        // 293 packed bytes hold a 256-byte record in groups of seven data bytes plus one byte of
        // top bits: 36 full groups of 8 bytes make 288, and the last group is 1 + 4 bytes.
        ASSERT_EQ (packed.size(), 293);
        EXPECT_EQ (SimulatedSynth::unpack (packed.getRawDataPointer()), record);
    }

    SimulatedSynth::Record allHigh;
    allHigh.fill (0xff);
    const auto packed = SimulatedSynth::pack (allHigh);
    EXPECT_EQ (packed[0], 0x7f);     // a full group: seven top bits
    // Index 288 = 36 × 8 is the top-bit byte of that short last group; with four 0xff bytes it has
    // four bits set, 0x0f.
    EXPECT_EQ (packed[288], 0x0f);   // the last group carries four bytes
    EXPECT_EQ (packed[292], 0x7f);
}

TEST (SimulatedSynth, AnswersRequestsAndAppliesNrpns)
{
    auto driver = makeDriver();
    SimulatedSynth synth (*driver, toSynth, fromSynth);

    struct Recorder final : public juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
        {
            const std::lock_guard<std::mutex> sl (lock);
            received.push_back (bytesOf (m));
        }

        std::mutex lock;
        std::vector<Bytes> received;
    } recorder;

    auto input = driver->openInput ("id:" + fromSynth, recorder);
    input->start();
    auto output = driver->openOutput ("id:" + toSynth);

    juce::MidiBuffer buffer;
    const juce::uint8 request[] = { 0xf0, 0x01, 0x25, 0x05, 0x02, 0x05, 0xf7 };
    buffer.addEvent (request, 7, 0);
    // Controllers 99 and 98 select NRPN 3 × 128 + 2 = 386. Then 6 and 38 give data MSB 0 and LSB
    // 9, and a second LSB gives 10; each LSB applies a value, so the synth records (386, 9) and
    // then (386, 10).
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 99, 3), 0);
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 98, 2), 0);
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 6, 0), 0);
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 38, 9), 0);
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 38, 10), 0);
    output->sendBlock (buffer, juce::Time::getMillisecondCounterHiRes(), 1000.0);
    // The synth must have handled the whole block before the checks read its state.
    ASSERT_TRUE (synth.waitUntilIdle());

    EXPECT_EQ (synth.getAppliedNrpns(), (std::vector<SimulatedSynth::AppliedNrpn> { { 386, 9 }, { 386, 10 } }));
    EXPECT_EQ (synth.getGlobals()[2], 10);

    const std::lock_guard<std::mutex> sl (recorder.lock);
    ASSERT_EQ (recorder.received.size(), 1u);
    // The request f0 01 25 05 02 05 f7 asks for bank 2 program 5, and the one message that comes
    // back is that program's dump.
    EXPECT_EQ (recorder.received[0], SimulatedSynth::makeProgramDump (2, 5, synth.getProgram (2, 5)));
}
