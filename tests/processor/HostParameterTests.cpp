/*
 * GoogleTest checks for the plug-in's host parameters, which cover 443 indexes in this order:
 * program bytes, program number, 128 controllers, 128 poly aftertouch notes, pitch bend and
 * channel pressure. Each test works on the Fixture's processor, fake port driver and engine. It
 * moves values through the host's normalised API (`hostSets`/`hostReads`/`hostText`), the editor
 * (`setParameterFromEditor`) or the engine's change queue (`pushParameterChange` +
 * `takeParameterChanges`). It then checks what reached the driver as MIDI, the editor as event
 * words and the host listener as reports and gestures. The `HostDisplayTest` helpers at the end
 * change values in ways that bypass the host, so the tests can check what the host is then told.
 */
#include "ProcessorTestHelpers.h"

#include "engine/processor/HostParameters.h"
#include "model/ParDes.h"
#include "model/SYN_Program.h"
#include "sim/SimulatedSynth.h"

#include <limits>
#include <set>
#include <thread>

using namespace ProcessorTest;

namespace
{
// Adds nothing to `Fixture`; each test uses the processor, driver and listener that `Fixture` sets
// up.
class HostParameterTest : public Fixture {};

// Program byte index 20, used throughout as an ordinary automatable program byte.
constexpr int filterFreq = 20;

TEST_F (HostParameterTest, NamesFollowTheIndexSpace)
{
    // Worked index map: a controller CC n sits at 185 + n, so CC 7 is 192 "VOLUME" and CC 32 is
    // 217 "BANK". Aftertouch note n sits at 313 + n. Indexes 443, -1 and 999 lie outside the space
    // and must give an empty name.
    const std::pair<int, const char*> table[] = {
        { 184, "PROGRAM" }, { 185, "CC# 0" }, { 186, "MOD WHEEL" }, { 187, "CC# 2" }, { 192, "VOLUME" },
        { 217, "BANK" }, { 312, "CC# 127" }, { 313, "AT# 0" }, { 440, "AT# 127" }, { 441, "PITCHBEND" },
        { 442, "CHANNELPRESS" }, { 443, "" }, { -1, "" }, { 999, "" },
    };

    // 184 bytes + 1 program + 128 controllers + 128 aftertouch notes + pitch bend + channel
    // pressure = 443 parameters.
    EXPECT_EQ (processor->getParameters().size(), 443);

    for (const auto& [index, name] : table)
        EXPECT_EQ (hostName (index), name) << index;

    // Bytes 105 to 119 get titles of their own instead of the `ParDes` short name; the loop at 46
    // skips exactly this range.
    const std::pair<int, const char*> unnamedBytes[] = {
        { 105, "Knob 1" }, { 108, "Knob 4" }, { 109, "Reserved 109" }, { 116, "Reserved 116" },
        { 117, "Category" }, { 118, "Reserved 118" }, { 119, "Reserved 119" },
    };

    for (const auto& [index, name] : unnamedBytes)
        EXPECT_EQ (hostName (index), name) << index;

    // Every parameter has a title, and the program bytes that have a short name keep it.
    for (int i = 0; i < 443; ++i)
        EXPECT_TRUE (hostName (i).isNotEmpty()) << i;

    // Outside 105..119, each program byte's host name must equal `ParDes`' short name, so both
    // name tables stay in step.
    for (int i = 0; i < 184; ++i)
        if (i < 105 || i > 119)
        {
            EXPECT_EQ (hostName (i), ParDes::getParameterShortName (i)) << i;
        }
}

// Half-to-even worked: 0.25 × 2 = 0.5 rounds to 0 and 0.75 × 2 = 1.5 rounds to 2. A divisor of 0
// always yields 0.
TEST_F (HostParameterTest, NormalisedValuesRoundHalfToEvenAndStayInRange)
{
    struct Case { float normalised; int divisor; int expected; };

    // Values outside 0..1 clamp to the ends. Infinities and ±1e30 clamp the same way, so no
    // float-to-int conversion overflows, and NaN maps to 0.
    const Case table[] = {
        { 0.0f, 127, 0 }, { 1.0f, 127, 127 }, { 5.0f / 127.0f, 127, 5 }, { 0.5f, 2, 1 },
        { 0.25f, 2, 0 }, { 0.75f, 2, 2 },   // 0.5 and 1.5: a half goes to the even neighbour
        { 8192.0f / 16383.0f, 16383, 8192 }, { 2.0f, 127, 127 }, { -1.0f, 127, 0 }, { 0.7f, 0, 0 },
        // Far outside 0..1 and not numbers: limited before any conversion (NaN as 0).
        { 1.0e30f, 16383, 16383 }, { -1.0e30f, 16383, 0 }, { std::numeric_limits<float>::infinity(), 127, 127 },
        { -std::numeric_limits<float>::infinity(), 127, 0 }, { std::numeric_limits<float>::quiet_NaN(), 127, 0 },
    };

    for (const auto& c : table)
        EXPECT_EQ (HostParameters::fromNormalised (c.normalised, c.divisor), c.expected) << c.normalised << " x " << c.divisor;

    // The inverse mapping also guards a zero divisor, giving 0 instead of a division by zero.
    EXPECT_EQ (HostParameters::toNormalised (5, 0), 0.0f);
    EXPECT_FLOAT_EQ (HostParameters::toNormalised (8192, 16383), 8192.0f / 16383.0f);
    // Pitch bend spans the full 14 bits (0..16383), bank has three values (0..2), and an index
    // outside the space has divisor 0.
    EXPECT_EQ (HostParameters::getDivisor (engine().paramInfo, 441), 16383);
    EXPECT_EQ (HostParameters::getDivisor (engine().paramInfo, 217), 2);
    EXPECT_EQ (HostParameters::getDivisor (engine().paramInfo, 443), 0);
}

// A freshly created processor shows volume 100, bank A and a centred pitch bend of 8192. Indexes
// outside the space read as 0 with empty text.
TEST_F (HostParameterTest, FreshValuesAndTexts)
{
    EXPECT_EQ (hostText (192), "100");
    EXPECT_NEAR (hostReads (192), 100.0f / 127.0f, 1.0e-6f);
    EXPECT_EQ (hostText (217), "A");
    EXPECT_EQ (hostText (441), "8192");
    EXPECT_EQ (hostText (443), "");
    EXPECT_EQ (hostReads (-1), 0.0f);
    EXPECT_EQ (hostReads (443), 0.0f);

    // The text of each program byte comes from its display code applied to the current edit-buffer
    // byte.
    for (int i = 0; i < 184; ++i)
        EXPECT_EQ (hostText (i), ParDes::getValueText (engine().paramInfo.getDisplayCode (i), editBufferByte (i))) << i;
}

// Runs for both the instrument and the controller build. Pitch bend must start at the centre, yet
// a saved state with the bend fully down must restore as 0 rather than being reset to the centre.
TEST_F (HostParameterTest, PitchBendStartsAtTheCentreAndAStateSavedFullyDownStaysSo)
{
    using HostParameterIndex::pitchBend;

    for (const bool controllerBuild : { false, true })
    {
        SCOPED_TRACE (controllerBuild ? "controller build" : "instrument build");
        // Builds a fresh processor for this build flavour, replacing the fixture's processor.
        createProcessor (controllerBuild);

        // Where the wheels rest, at the parameter's default, and nothing sent for it.
        EXPECT_TRUE (driver->getSentMessages().empty());
        EXPECT_EQ (processor->getControllerValue (pitchBend), 8192);
        EXPECT_EQ (hostText (pitchBend), "8192");
        EXPECT_FLOAT_EQ (hostReads (pitchBend), 8192.0f / 16383.0f);
        // The starting value equals the declared default, so a host "reset to default" leaves the
        // wheel at rest.
        EXPECT_FLOAT_EQ (hostReads (pitchBend), hostParameter (pitchBend)->getDefaultValue());

        juce::MemoryBlock fresh, fullyDown;
        processor->getStateInformation (fresh);
        // Normalised 0 is bend value 0, fully down; the second state is saved after this move.
        hostSets (pitchBend, 0.0f);
        processor->getStateInformation (fullyDown);

        for (const auto& [state, expected] : { std::pair { &fresh, 8192 }, std::pair { &fullyDown, 0 } })
        {
            // Each restore uses a new processor with its own driver, with a device added and the
            // port opened. A message sent during restore would therefore be recorded, and the
            // empty check at 122 carries weight.
            auto reopenedDriver = std::make_shared<FakePortDriver>();
            reopenedDriver->addDevice (false, toSynth);
            TavrelAudioProcessor reopened (controllerBuild, reopenedDriver, 0);
            reopened.getEngine().getPorts().updateDeviceList (false);
            reopened.getEngine().openPort (false, 0);

            // Restoring must reproduce the saved bend (8192 or 0) in both value and text, without
            // sending anything to the synthesizer.
            reopened.setStateInformation (state->getData(), (int) state->getSize());
            EXPECT_EQ (reopened.getControllerValue (pitchBend), expected);
            EXPECT_EQ (reopened.getHostValueText (pitchBend), juce::String (expected));
            EXPECT_TRUE (reopenedDriver->getSentMessages().empty());
        }
    }
}

TEST_F (HostParameterTest, ProgramTextNamesTheBankSlot)
{
    // Bank has divisor 2, so normalised 1.0 gives 2, which is bank C.
    hostSets (217, 1.0f);         // bank C
    // 9/127 gives program 9, which the text shows one-based and zero-padded as "010".
    hostSets (184, 9.0f / 127.0f);

    const auto text = hostText (184);
    EXPECT_TRUE (text.startsWith ("C:010 ")) << text;
    // The text is the six-character prefix "C:010 " followed by a sixteen-character program name.
    EXPECT_EQ (text.length(), 6 + 16);

    hostSets (217, 0.0f);
    hostSets (184, 0.0f);
    EXPECT_TRUE (hostText (184).startsWith ("A:001 "));
}

// Host automation to the value the byte already holds must neither send MIDI nor queue an editor
// event.
TEST_F (HostParameterTest, AutomationToTheCurrentValueSendsNothing)
{
    const auto current = editBufferByte (filterFreq);
    const auto max = engine().paramInfo.getMaximum (filterFreq);
    takeEvents();
    driver->clearSent();

    // current / max converts back to exactly `current` through the rounding, so the processor sees
    // no change.
    hostSets (filterFreq, (float) current / (float) max);

    EXPECT_TRUE (driver->getSentMessages().empty());
    EXPECT_TRUE (takeEvents().empty());
}

// Host automation is sent late by the MIDI delay, while editor edits go out without it.
TEST_F (HostParameterTest, AutomationIsDelayedAndEditorEditsAreNot)
{
    // The ASSERT at 158 pins the delay that this mode gives at 96 kHz and 512-sample blocks at 31
    // ms, before any timing check depends on it.
    engine().delayMode = 402;
    prepare (96000.0, 512);
    ASSERT_EQ (processor->getMidiDelayMs(), 31);

    const auto max = engine().paramInfo.getMaximum (filterFreq);
    const auto nrpn = engine().paramInfo.getNrpnNumber (filterFreq);
    // Adding 1 modulo max + 1 always picks a value different from the current one, wrapping from
    // max to 0.
    const auto value = (editBufferByte (filterFreq) + 1) % (max + 1);
    takeEvents();
    driver->clearSent();

    const auto before = juce::Time::getMillisecondCounterHiRes();
    hostSets (filterFreq, (float) value / (float) max);

    auto sent = driver->getSentMessages();
    ASSERT_FALSE (sent.empty());
    // `dueMs` is when the driver will release the message; host automation must be scheduled at
    // least the delay past the call.
    EXPECT_GE (sent.front().dueMs, before + 31.0);
    // `applyNrpns` replays the sent controller stream, so the check reads the value the
    // synthesizer would apply for this byte's NRPN.
    EXPECT_EQ (applyNrpns (sent)[nrpn], value);
    EXPECT_EQ (editBufferByte (filterFreq), value);

    const auto events = takeEvents();
    ASSERT_EQ (events.size(), 1u);
    // A host change updates the edit buffer and posts exactly one programByteChanged event, so the
    // editor redraws.
    EXPECT_EQ (events.front(), CntrEventWord::make (EventType::programByteChanged, 0, filterFreq, value));

    driver->clearSent();
    const auto editorValue = (value + 1) % (max + 1);
    const auto editorTime = juce::Time::getMillisecondCounterHiRes();
    processor->setParameterFromEditor (filterFreq, editorValue, true, true);
    sent = driver->getSentMessages();
    ASSERT_FALSE (sent.empty());
    // The editor edit is due before the delay would have ended, so it was not delayed.
    EXPECT_LT (sent.back().dueMs, editorTime + 31.0);
}

// Delayed host sends and immediate editor sends are mixed on three bytes. Every value sent must
// land on the NRPN it was meant for, which fails if the select and data messages of two edits
// interleave on the wire.
TEST_F (HostParameterTest, EveryValueReachesTheParameterThatWasEditedWhateverTheMix)
{
    engine().delayMode = 403;   // a long delay: automation waits while editor edits go at once
    prepare (44100.0, 512);

    const int bytes[] = { 20, 21, 22 };
    // Each round picks the value (round × 7 + byte) mod (max + 1). The source alternates with the
    // parity of round + byte, so each byte gets both host and editor edits.
    std::map<int, std::set<int>> edited;   // NRPN -> every value sent for it

    for (int round = 0; round < 6; ++round)
    {
        for (auto byte : bytes)
        {
            const auto max = engine().paramInfo.getMaximum (byte);
            const auto value = (round * 7 + byte) % (max + 1);
            const auto nrpn = engine().paramInfo.getNrpnNumber (byte);

            if ((round + byte) % 2 == 0)
                hostSets (byte, (float) value / (float) max);
            else
                processor->setParameterFromEditor (byte, value, true, true);

            edited[nrpn].insert (value);
        }
    }

    // The wire order is the synthesizer's order: each value lands on its own parameter.
    const auto wire = driver->takeDueMessages (toSynth, juce::Time::getMillisecondCounterHiRes() + 100000.0);
    std::map<int, std::set<int>> applied;

    for (const auto& [nrpn, value] : nrpnApplications (wire))
    {
        // A value for an NRPN that was never edited means a select and its data came from
        // different edits.
        ASSERT_EQ (edited.count (nrpn), 1u) << "a value reached NRPN " << nrpn;
        EXPECT_EQ (edited[nrpn].count (value), 1u) << "NRPN " << nrpn << " got " << value;
        applied[nrpn].insert (value);
    }

    EXPECT_EQ (applied, edited);
}

// Controllers 6, 38, 98 and 99 are MIDI's data-entry and NRPN-select controllers. Sending them
// from the host changes the synthesizer's NRPN registers behind the processor's back, so the next
// editor edit must select its NRPN again even though its value is unchanged.
TEST_F (HostParameterTest, HostControllersThatMoveTheNrpnRegistersEmptyTheCache)
{
    const auto nrpn = engine().paramInfo.getNrpnNumber (filterFreq);
    processor->setParameterFromEditor (filterFreq, 10, true, true);

    for (int controller : { 6, 38, 98, 99 })
    {
        // The move to 5 and back to 0 ensures the controller really changes and is sent, whatever
        // value it held before.
        hostSets (185 + controller, 5.0f / 127.0f);
        hostSets (185 + controller, 0.0f);
        driver->clearSent();

        processor->setParameterFromEditor (filterFreq, 10, true, true);

        const auto applied = applyNrpns (driver->getSentMessages());
        // The repeated editor value 10 must still reach the byte's NRPN after each controller.
        ASSERT_EQ (applied.count (nrpn), 1u) << "after controller " << controller;
        EXPECT_EQ (applied.at (nrpn), 10);
    }
}

// Choosing a bank only stores it; choosing a program sends bank select then program change and
// reloads the edit buffer from that stored slot.
TEST_F (HostParameterTest, ProgramAndBankSelectTheSynthesizersProgram)
{
    driver->clearSent();
    // 0.5 × 2 = 1, bank B.
    hostSets (217, 0.5f);   // bank B: stored, nothing sent
    EXPECT_TRUE (driver->getSentMessages().empty());
    EXPECT_EQ (engine().synthBank.load(), 1);

    takeEvents();
    hostSets (184, 5.0f / 127.0f);

    const auto sent = sentBytes();
    ASSERT_EQ (sent.size(), 2u);
    // Bank select LSB (controller 32) carries the stored bank, followed by program change 5, both
    // on channel 1.
    EXPECT_EQ (sent[0], (Bytes { 0xb0, 32, 1 }));
    EXPECT_EQ (sent[1], (Bytes { 0xc0, 5 }));
    EXPECT_EQ (engine().synthProgram.load(), 5);

    const auto slot = engine().getProgramCopy (1, 5);

    // After the program change, the whole edit buffer must equal the stored copy of bank 1,
    // program 5.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (editBufferByte (i), slot[i]) << i;

    const auto events = takeEvents();
    // The editor is told to reload the whole edit buffer rather than single bytes.
    EXPECT_NE (std::find (events.begin(), events.end(), CntrEventWord::make (EventType::editBufferReloaded, 0, 0, 0)), events.end());
}

// During an offline render nothing goes to the synthesizer. Once realtime resumes, the synthesizer
// must get each value the render left changed exactly once, and nothing for a byte that returned
// to its start.
TEST_F (HostParameterTest, AfterAnOfflineRenderTheSynthesizerGetsEachValueTheRenderChangedOnce)
{
    using namespace HostParameterIndex;

    // A value of -1 automates a byte away from its value and back: nothing to send.
    struct Automation { int index, value; };
    struct Case { const char* name; bool controllerBuild; std::vector<Automation> automation; };

    const std::vector<Automation> valuesAndControllers {
        { 20, 164 }, { 21, -1 }, { pitchBend, 12000 }, { modWheel, 90 }, { firstAftertouch + 60, 100 }, { channelPressure, 33 }
    };
    // This list selects bank 1 and program 5 midway, so later values apply on top of the slot that
    // the selection loaded.
    const std::vector<Automation> selectionThenValues { { 20, 3 }, { bank, 1 }, { program, 5 }, { 22, 7 }, { pitchBend, 100 } };

    const Case cases[] = {
        { "instrument, values and controllers", false, valuesAndControllers },
        { "instrument, a selection, then values", false, selectionThenValues },
        { "controller build, values and controllers", true, valuesAndControllers },
        { "controller build, a selection, then values", true, selectionThenValues },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        createProcessor (c.controllerBuild);
        engine().delayMode = 402;
        prepare (96000.0, 512);

        const auto& table = engine().paramInfo;
        SimulatedSynth synth (*driver);
        // The simulated synthesizer answers on the fake driver and maps NRPN numbers to bytes
        // through the same parameter table.
        synth.setNrpnTargets (nrpnTargets (table));

        // The synthesizer holds what the plug-in shows.
        SimulatedSynth::Record record {};

        // Seeds the simulated synthesizer with the plug-in's current edit buffer and with slot
        // bank 1, program 5, so both sides agree before the render starts.
        for (int i = 0; i < numProgramBytes; ++i)
            record[(size_t) i] = (juce::uint8) editBufferByte (i);

        synth.setEditBuffer (record);
        const auto slot = engine().getProgramCopy (1, 5);
        std::copy (slot.begin(), slot.end(), record.begin());
        synth.setProgram (1, 5, record);

        auto set = [&] (int index, int value)
        {
            // Converts a plain value to the normalised form the host uses, through that index's
            // divisor.
            hostSets (index, HostParameters::toNormalised (value, HostParameters::getDivisor (table, index)));
        };

        // Switches to offline mode before the render and clears the driver, so any send during the
        // render shows at 342.
        processor->setNonRealtime (true);
        driver->clearSent();

        // The render runs on its own thread, as a host's offline render would, interleaving
        // automation with 512-sample blocks.
        std::thread render ([&]
        {
            for (const auto& a : c.automation)
            {
                if (a.value >= 0)
                {
                    set (a.index, a.value);
                }
                else
                {
                    const auto before = editBufferByte (a.index);
                    // Moves the byte to a different value for one block and back again, so its net
                    // change over the render is zero.
                    set (a.index, (before + 1) % (HostParameters::getDivisor (table, a.index) + 1));
                    runBlock (512);
                    set (a.index, before);
                }

                runBlock (512);
            }
        });

        render.join();
        // Nothing is sent while offline; changes are held until realtime resumes.
        EXPECT_TRUE (driver->getSentMessages().empty());

        processor->setNonRealtime (false);
        const auto resumedMs = juce::Time::getMillisecondCounterHiRes();

        // Three realtime blocks let the processor send what the render left pending.
        for (int block = 0; block < 3; ++block)
            runBlock (512);

        processor->deliverAudioThreadEvents();
        // Waits until the simulated synthesizer has handled everything sent, so the comparisons
        // below see its final state.
        ASSERT_TRUE (synth.waitUntilIdle());

        const auto sent = driver->getSentMessages();

        // Program bytes with the MIDI delay (the controller build has none).
        if (! c.controllerBuild)
            for (const auto& message : sent)
                if (message.message.isController() && message.message.getControllerNumber() == 99)
                {
                    // Controller 99 is the NRPN select MSB. In the instrument build, each
                    // program-byte send after resuming must still carry the MIDI delay.
                    EXPECT_GE (message.dueMs, resumedMs + processor->getMidiDelayMs());
                }

        const auto holds = synth.getEditBuffer();

        // Only bytes whose NRPN reaches them on the simulated synthesizer are compared with the
        // plug-in's edit buffer.
        for (int i = 0; i < numProgramBytes; ++i)
            if (nrpnReachesItsByte (table, i))
            {
                EXPECT_EQ ((int) holds[(size_t) i], editBufferByte (i)) << i;
            }

        // A byte once at most; one that came back to its value not at all.
        const auto applied = nrpnApplications (sent);

        for (const auto& a : c.automation)
        {
            if (a.index < numProgramBytes)
            {
                const auto number = table.getNrpnNumber (a.index);
                const auto times = std::count_if (applied.begin(), applied.end(), [number] (auto& n) { return n.first == number; });
                // A byte automated to a value may be applied at most once; the -1 entries, which
                // ended at their start value, must never be applied.
                EXPECT_LE (times, a.value >= 0 ? 1 : 0) << a.index;
            }
        }

        EXPECT_EQ (synth.getPitchBend(), processor->getControllerValue (pitchBend));

        // The two automation lists differ in length (six against five), which tells apart which
        // kind of case is running.
        if (c.automation.size() == valuesAndControllers.size())
        {
            EXPECT_EQ (synth.getController (1), processor->getControllerValue (modWheel));
            EXPECT_EQ (synth.getPolyPressure (60), processor->getControllerValue (firstAftertouch + 60));
            EXPECT_EQ (synth.getChannelPressure(), processor->getControllerValue (channelPressure));
        }
        else
        {
            // After the selection case, the simulated synthesizer must sit on bank 1, program 5,
            // as the render chose.
            EXPECT_EQ (synth.getCurrentBank(), 1);
            EXPECT_EQ (synth.getCurrentProgram(), 5);
        }
    }
}

TEST_F (HostParameterTest, ControllerParametersSendTheirMessages)
{
    // An event of 0 means the editor should get no event for that parameter.
    struct Case { int index; float normalised; Bytes bytes; CntrEvent event; };

    // Worked pitch bend: 4096 = 32 × 128 + 0, so LSB 0 and MSB 32; 1.0 gives 16383, or 127/127.
    // Index 313 + 60 is poly aftertouch on note 60.
    const Case table[] = {
        { 192, 64.0f / 127.0f,   { 0xb0, 7, 64 },      0 },
        { 186, 90.0f / 127.0f,   { 0xb0, 1, 90 },      CntrEventWord::make (EventType::controller, 1, 1, 90) },
        { 441, 4096.0f / 16383.0f, { 0xe0, 0, 32 },    CntrEventWord::make (EventType::pitchBend, 1, 0, 32) },
        { 441, 1.0f,             { 0xe0, 127, 127 },   CntrEventWord::make (EventType::pitchBend, 1, 0, 127) },
        { 313 + 60, 1.0f,        { 0xa0, 60, 127 },    0 },
        { 442, 33.0f / 127.0f,   { 0xd0, 33 },         0 },
    };

    for (const auto& c : table)
    {
        driver->clearSent();
        takeEvents();
        hostSets (c.index, c.normalised);

        const auto sent = sentBytes();
        ASSERT_EQ (sent.size(), 1u) << c.index;
        EXPECT_EQ (sent.front(), c.bytes) << c.index;

        const auto events = takeEvents();

        // Only mod wheel and pitch bend post editor events here; volume, aftertouch and channel
        // pressure are checked to post none.
        if (c.event != 0)
            EXPECT_EQ (events, std::vector<CntrEvent> { c.event }) << c.index;
        else
            EXPECT_TRUE (events.empty()) << c.index;
    }

    // Pitch bend over the full 14 bits.
    EXPECT_EQ (hostText (441), "16383");
    EXPECT_FLOAT_EQ (hostReads (441), 1.0f);
}

// Channel 16 puts 0xf in the low nibble of each status byte: 0xaf aftertouch, 0xdf channel
// pressure, 0xbf controller 7.
TEST_F (HostParameterTest, ChannelFollowsTheEngine)
{
    engine().setMidiChannel (16);
    driver->clearSent();
    hostSets (313 + 1, 1.0f);
    hostSets (442, 1.0f);
    hostSets (185 + 7, 0.0f);
    EXPECT_EQ (sentBytes(), (std::vector<Bytes> { { 0xaf, 1, 127 }, { 0xdf, 127 }, { 0xbf, 7, 0 } }));
}

// With the output closed, host automation sends nothing but still updates the edit buffer and
// posts one event for each of the two changes.
TEST_F (HostParameterTest, WithNoOutputAutomationStillUpdatesTheEditor)
{
    engine().getPorts().closeOutput();
    driver->clearSent();
    takeEvents();

    hostSets (filterFreq, 1.0f);
    hostSets (186, 1.0f);

    EXPECT_TRUE (driver->getSentMessages().empty());
    EXPECT_EQ (editBufferByte (filterFreq), engine().paramInfo.getMaximum (filterFreq));
    EXPECT_EQ (takeEvents().size(), 2u);
}

// The editor accepts only program-byte indexes (0..183), so 184 and 200 are refused too. The host
// accepts only 0..442. Refused calls send nothing, post no event and open no gesture.
TEST_F (HostParameterTest, EditorIndexesOutsideTheProgramBytesAreIgnored)
{
    driver->clearSent();
    takeEvents();

    for (int index : { -1, 184, 200, 443, 1000 })
        processor->setParameterFromEditor (index, 5, true, true);

    for (int index : { -1, 443, 100000 })
        hostSets (index, 0.5f);

    EXPECT_TRUE (driver->getSentMessages().empty());
    EXPECT_TRUE (takeEvents().empty());
    EXPECT_TRUE (hostListener.gestures.empty());
}

//==============================================================================
TEST_F (HostParameterTest, EditorDragOpensOneGestureThatEndsAfter200Ms)
{
    // Lets the framework's timer thread catch up with a message thread that was busy.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    // A third argument of false leaves the gesture open, as during a drag; five steps must open
    // only one gesture.
    for (int step = 0; step < 5; ++step)
        processor->setParameterFromEditor (filterFreq, 10 + step, false, true);

    EXPECT_TRUE (processor->isGestureOpen (filterFreq));
    ASSERT_EQ (hostListener.gestures.size(), 1u);
    EXPECT_EQ (hostListener.gestures.front(), std::make_pair (filterFreq, true));

    const auto max = (float) engine().paramInfo.getMaximum (filterFreq);
    ASSERT_FALSE (hostListener.changes.empty());
    // The host is told the last step, 14, in normalised form.
    EXPECT_EQ (hostListener.changes.back(), std::make_pair (filterFreq, 14.0f / max));

    const auto lastEdit = juce::Time::getMillisecondCounterHiRes();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // The still-open check applies only if the dispatch loop returned well within the 200 ms
    // window; a loaded machine that overran skips it instead of failing.
    if (juce::Time::getMillisecondCounterHiRes() - lastEdit < 150.0)
    {
        EXPECT_TRUE (processor->isGestureOpen (filterFreq));
    }

    // By 400 ms the gesture must have ended, giving exactly one begin and one end.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    EXPECT_FALSE (processor->isGestureOpen (filterFreq));
    ASSERT_EQ (hostListener.gestures.size(), 2u);
    EXPECT_EQ (hostListener.gestures.back(), std::make_pair (filterFreq, false));
}

TEST_F (HostParameterTest, MenuChoiceOpensAndEndsAGestureAtOnce)
{
    driver->clearSent();
    // A third argument of true opens and ends the gesture in the same call, and the value is still
    // sent.
    processor->setParameterFromEditor (filterFreq, 33, true, true);

    EXPECT_FALSE (processor->isGestureOpen (filterFreq));
    EXPECT_EQ (hostListener.gestures, (std::vector<std::pair<int, bool>> { { filterFreq, true }, { filterFreq, false } }));
    EXPECT_EQ (applyNrpns (driver->getSentMessages())[engine().paramInfo.getNrpnNumber (filterFreq)], 33);
}

/** While the processor reports a value to the host, the host's audio thread automates
    the same parameter. */
class AutomatingWhileReported final : public juce::AudioProcessorListener
{
public:
    // Stores the processor, the index to watch and the normalised value to write.
    AutomatingWhileReported (juce::AudioProcessor& p, int i, float v) : processor (p), index (i), value (v) {}

    // On the first report for the watched index, writes the value from a new thread and joins it.
    // The host's write therefore happens while the processor is still inside its report.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int changedIndex, float) override
    {
        if (changedIndex != index || done)
            return;

        // Set before the thread starts, so the write happens at most once even if it leads to
        // another report for the same index.
        done = true;
        std::thread audioThread ([this]
        {
            // Uses the deprecated `setParameter` entry point; the macros silence only that
            // warning.
            JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
            processor.setParameter (index, value);
            JUCE_END_IGNORE_WARNINGS_GCC_LIKE
        });
        audioThread.join();
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

private:
    juce::AudioProcessor& processor;
    const int index;
    const float value;
    bool done = false;
};

// The host's concurrent write to the mod wheel must lose: the value reported from the synthesizer,
// 20, remains, and no controller is sent back.
TEST_F (HostParameterTest, HostAutomationFromAnotherThreadDuringAReportYieldsToTheSynthesizer)
{
    // The synthesizer's mod wheel reaches the host; meanwhile the host sends the same
    // parameter from its audio thread. While the synthesizer's gesture is open its value
    // holds, as a touched control does: nothing is sent back to it.
    AutomatingWhileReported host (*processor, HostParameterIndex::modWheel, 90.0f / 127.0f);
    processor->addListener (&host);
    driver->clearSent();

    // Queues a mod-wheel change as the engine would for input from the synthesizer, then has the
    // processor take it.
    engine().paramChangeList.push (ParamChangeWord::make (HostParameterIndex::modWheel, 20));
    processor->takeParameterChanges();
    processor->removeListener (&host);

    EXPECT_EQ (processor->getControllerValue (HostParameterIndex::modWheel), 20);
    EXPECT_TRUE (sentBytes().empty());
}

// While an editor gesture is open, host writes of earlier drag values must be dropped, both from
// the message thread (577) and from another thread during a report (578). Neither may move the
// byte back or send.
TEST_F (HostParameterTest, WhileAByteIsBeingEditedTheHostsLateEchoesAreIgnored)
{
    const auto max = engine().paramInfo.getMaximum (filterFreq);
    const auto nrpn = engine().paramInfo.getNrpnNumber (filterFreq);
    ASSERT_GE (max, 20);

    // A drag: the host hands back the first step while the gesture is still open, from
    // the message thread or from another thread.
    processor->setParameterFromEditor (filterFreq, 10, false, true);
    processor->setParameterFromEditor (filterFreq, 11, false, true);
    driver->clearSent();

    // 10/max converts back to exactly 10, the first drag step.
    hostSets (filterFreq, 10.0f / (float) max);
    AutomatingWhileReported lateEcho (*processor, filterFreq, 10.0f / (float) max);
    processor->addListener (&lateEcho);
    processor->setParameterFromEditor (filterFreq, 12, false, false);
    processor->removeListener (&lateEcho);

    // The byte keeps the latest editor value, 12, despite both echoes.
    EXPECT_EQ (editBufferByte (filterFreq), 12);
    EXPECT_TRUE (driver->getSentMessages().empty());

    // Once the gesture has ended the host's automation applies again.
    processor->setParameterFromEditor (filterFreq, 13, true, true);
    ASSERT_FALSE (processor->isGestureOpen (filterFreq));
    // Clears the port's NRPN cache first, so what `applyNrpns` reads does not depend on earlier
    // selections.
    engine().getPorts().resetNrpnCache();
    driver->clearSent();

    hostSets (filterFreq, 20.0f / (float) max);
    EXPECT_EQ (editBufferByte (filterFreq), 20);
    EXPECT_EQ (applyNrpns (driver->getSentMessages())[nrpn], 20);
}

// Changes queued by the engine reach the host and the edit buffer without being sent back. Each
// one opens a gesture for its index.
TEST_F (HostParameterTest, SynthesizerChangesReachTheHostWithoutEcho)
{
    takeEvents();
    driver->clearSent();

    // A program change and an edit on the synthesizer, as the engine queues them.
    engine().pushParameterChange (184, 9);
    engine().pushParameterChange (441, 8192);
    engine().pushParameterChange (filterFreq, 77);
    // Index 500 lies outside the space and must be dropped without effect, including opening no
    // gesture (checked at 620).
    engine().pushParameterChange (500, 3);   // no such parameter
    processor->takeParameterChanges();

    EXPECT_EQ (processor->getControllerValue (184), 9);
    EXPECT_EQ (hostText (441), "8192");
    EXPECT_FLOAT_EQ (hostReads (441), 8192.0f / 16383.0f);
    EXPECT_EQ (editBufferByte (filterFreq), 77);
    EXPECT_TRUE (driver->getSentMessages().empty());

    const auto events = takeEvents();
    EXPECT_NE (std::find (events.begin(), events.end(), CntrEventWord::make (EventType::programByteChanged, 0, filterFreq, 77)), events.end());

    EXPECT_TRUE (processor->isGestureOpen (184));
    EXPECT_TRUE (processor->isGestureOpen (filterFreq));
    EXPECT_FALSE (processor->isGestureOpen (500));
}

// Bank select and program change arrive from the synthesizer. The processor's own timer must pick
// them up, report them to the host and send nothing back.
TEST_F (HostParameterTest, ProgramChangeFromTheSynthesizerReachesTheHostAndSendsNothingBack)
{
    driver->clearSent();
    ASSERT_TRUE (driver->deliver (fromSynth, juce::MidiMessage::controllerEvent (1, 32, 1)));
    ASSERT_TRUE (driver->deliver (fromSynth, juce::MidiMessage::programChange (1, 9)));

    // The processor's own message-thread timer takes the synthesizer's changes.
    for (const auto deadline = juce::Time::getMillisecondCounter() + 3000;
         processor->getControllerValue (184) != 9 && juce::Time::getMillisecondCounter() < deadline;)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    EXPECT_EQ (processor->getControllerValue (217), 1);
    EXPECT_EQ (processor->getControllerValue (184), 9);
    // Bank value 1 is shown as "B", and program 9 one-based as "010".
    EXPECT_TRUE (hostText (184).startsWith ("B:010 "));
    EXPECT_TRUE (driver->getSentMessages().empty());

    bool programReported = false;

    // The report must carry program 9 in normalised form, 9/127.
    for (const auto& [index, value] : hostListener.changes)
        programReported = programReported || (index == 184 && std::abs (value - 9.0f / 127.0f) < 1.0e-6f);

    EXPECT_TRUE (programReported);
}

// A synthesizer value above the byte's maximum is kept as is. The host's echo of the clamped value
// it was told must not clamp the byte or send anything.
TEST_F (HostParameterTest, AnOutOfRangeValueFromTheSynthesizerIsNotEchoedBack)
{
    const auto max = engine().paramInfo.getMaximum (filterFreq);
    engine().pushParameterChange (filterFreq, max + 10);
    processor->takeParameterChanges();
    ASSERT_EQ (editBufferByte (filterFreq), max + 10);
    driver->clearSent();

    // The host hands back the value it was told.
    hostSets (filterFreq, hostListener.changes.back().second);

    EXPECT_TRUE (driver->getSentMessages().empty());
    EXPECT_EQ (editBufferByte (filterFreq), max + 10);
}

// Each row covers a different kind of parameter: program, mod wheel, bank, aftertouch note 0,
// pitch bend and channel pressure.
TEST_F (HostParameterTest, LateHostEchoesOfTheSynthesizersValuesAreNeverSentBack)
{
    // The synthesizer reports a value and then another; the host's echo of the first
    // arrives late. It must neither reach the synthesizer nor set the value back.
    struct Case { int index; int first; int second; };
    const Case table[] = { { 184, 5, 6 }, { 186, 10, 90 }, { 217, 0, 2 }, { 313, 20, 100 },
                           { 441, 1000, 9000 }, { 442, 3, 77 } };

    for (const auto& c : table)
    {
        // Two reports in a row leave the second value current while the first one's echo is still
        // pending.
        engine().pushParameterChange (c.index, c.first);
        processor->takeParameterChanges();
        engine().pushParameterChange (c.index, c.second);
        processor->takeParameterChanges();
        driver->clearSent();

        // A host write of the first value, arriving late, is dropped while the report's gesture is
        // open.
        hostSets (c.index, HostParameters::toNormalised (c.first, HostParameters::getDivisor (engine().paramInfo, c.index)));

        EXPECT_TRUE (driver->getSentMessages().empty()) << c.index;
        EXPECT_EQ (processor->getControllerValue (c.index), c.second) << c.index;
    }

    // Once the reports' gestures have ended, the host's automation is taken again.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (3 * TavrelAudioProcessor::gestureTimerMs);
    driver->clearSent();
    // 0.5 × 16383 = 8191.5 rounds to the even 8192, sent as pitch bend LSB 0 and MSB 64.
    hostSets (441, 0.5f);
    EXPECT_EQ (processor->getControllerValue (441), 8192);
    EXPECT_EQ (sentBytes(), (std::vector<Bytes> { { 0xe0, 0, 64 } }));
}

// A processor destroyed mid-drag must still end its open gesture, so the host does not keep the
// parameter marked as touched.
TEST_F (HostParameterTest, DestructionEndsOpenGestures)
{
    processor->setParameterFromEditor (filterFreq, 12, false, true);
    ASSERT_TRUE (processor->isGestureOpen (filterFreq));

    // Destroys the processor while the gesture opened by the drag step is still open.
    processor.reset();

    ASSERT_EQ (hostListener.gestures.size(), 2u);
    EXPECT_EQ (hostListener.gestures.back(), std::make_pair (filterFreq, false));
}
//==============================================================================
TEST_F (HostParameterTest, EachParameterHasTheStepsTextsAndDefaultOfItsValues)
{
    // A default-constructed `SYN_Program` supplies the default value of each program byte.
    const SYN_Program defaultProgram;

    for (int index = 0; index < 443; ++index)
    {
        auto* parameter = hostParameter (index);
        ASSERT_NE (parameter, nullptr);
        const auto divisor = HostParameters::getDivisor (engine().paramInfo, index);

        EXPECT_TRUE (parameter->isDiscrete()) << index;
        // Every parameter reports discrete steps, one per value, with at least two so a
        // single-valued parameter remains a valid range.
        EXPECT_EQ (parameter->getNumSteps(), juce::jmax (2, divisor + 1)) << index;

        // Pitch bend's default is the centre: "reset to default" must not bend fully down.
        const auto start = index < 184 ? (int) defaultProgram.programData[index]
                                       : (index == 192 ? 100 : (index == 441 ? 8192 : 0));
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), HostParameters::toNormalised (start, divisor)) << index;
    }

    // The default program is not all zeros: "reset to default" must not zero those bytes.
    int nonZeroDefaults = 0;

    // Counts program bytes whose default is above zero; at least one must be, so the defaults
    // truly come from the program.
    for (int index = 0; index < 184; ++index)
        nonZeroDefaults += hostParameter (index)->getDefaultValue() > 0.0f ? 1 : 0;

    EXPECT_GT (nonZeroDefaults, 0);
}

TEST_F (HostParameterTest, TextsOfValuesOtherThanTheCurrentAndValuesOfTypedTexts)
{
    // `text` is the expected start of `getText`, and `typed` is what a user types that must give
    // back the same value.
    struct Case { int index; int value; const char* text; const char* typed; };

    const Case table[] = {
        { 441, 8192, "8192", "8192" },
        { 441, 16383, "16383", " 16383 " },
        { 186, 64, "64", "64" },
        { 192, 0, "0", "0" },
        { 217, 1, "B", "b" },
        { 217, 2, "C", "C" },
        { 184, 9, "A:010 ", "A:010 Anything" },
        { 184, 9, "A:010 ", "10" },
        { 184, 127, "A:128 ", "128" },
    };

    for (const auto& c : table)
    {
        auto* parameter = hostParameter (c.index);
        const auto divisor = HostParameters::getDivisor (engine().paramInfo, c.index);
        const auto normalised = HostParameters::toNormalised (c.value, divisor);

        EXPECT_TRUE (parameter->getText (normalised, 100).startsWith (c.text)) << c.index << " " << c.value;
        EXPECT_FLOAT_EQ (parameter->getValueForText (c.typed), normalised) << c.index << " " << c.typed;
        // `getText` must describe the value it is given, not the current value, unless the two
        // happen to match.
        EXPECT_TRUE (parameter->getCurrentValueAsText() != parameter->getText (normalised, 100)
                     || hostReads (c.index) == normalised) << c.index;
    }

    // Text that names no value leaves the value as it is.
    for (const auto index : { filterFreq, 184, 217, 441 })
        EXPECT_FLOAT_EQ (hostParameter (index)->getValueForText ("no such value"), hostReads (index)) << index;

    // Every value of every parameter has a text of its own, which leads back to it.
    for (int index = 0; index < 443; ++index)
    {
        auto* parameter = hostParameter (index);
        const auto divisor = HostParameters::getDivisor (engine().paramInfo, index);

        // Round trip over every value of every parameter: the text must be non-empty and must
        // convert back to the same value.
        for (int value = 0; value <= divisor; ++value)
        {
            const auto text = parameter->getText (HostParameters::toNormalised (value, divisor), 1024);
            EXPECT_TRUE (text.trim().isNotEmpty()) << index << " " << value;
            EXPECT_EQ (HostParameters::fromNormalised (parameter->getValueForText (text), divisor), value)
                << index << " " << value << " " << text;
        }
    }
}

TEST_F (HostParameterTest, ANumberTypedForAByteShownWithAnOffsetOrUnitFindsItsValue)
{
    // Bytes whose text is a number with an offset ("-127") or a unit ("64 bpm"): typing the
    // number chooses the value shown so.
    int checked = 0;

    // Only bytes with the three display codes picked here are checked; the rest are skipped.
    for (int index = 0; index < 184; ++index)
    {
        const auto code = engine().paramInfo.getDisplayCode (index);

        if (code != 555 && code != 888 && code != 444)
            continue;

        const auto divisor = HostParameters::getDivisor (engine().paramInfo, index);
        // One third of the range chooses a value inside the range rather than at an end.
        const auto value = divisor / 3;
        const auto shown = ParDes::getValueText (code, value).trim();
        // Keeps only the leading signed number of the shown text, dropping any unit after it.
        const auto number = shown.initialSectionContainingOnly ("-+0123456789");
        ASSERT_TRUE (number.isNotEmpty()) << shown;

        EXPECT_EQ (HostParameters::fromNormalised (hostParameter (index)->getValueForText (number), divisor), value) << index << " " << shown;
        ++checked;
    }

    // At least one byte must have passed the code filter, so the loop checked something.
    EXPECT_GT (checked, 0);
}

// A byte held above its maximum must show its own value, both as its current text and through
// `getText` of its current normalised value.
TEST_F (HostParameterTest, TheCurrentTextOfAnOutOfRangeByteIsItsOwn)
{
    const auto max = engine().paramInfo.getMaximum (filterFreq);
    engine().pushParameterChange (filterFreq, max + 10);
    processor->takeParameterChanges();

    const auto code = engine().paramInfo.getDisplayCode (filterFreq);
    EXPECT_EQ (hostText (filterFreq), ParDes::getValueText (code, max + 10));
    EXPECT_EQ (hostParameter (filterFreq)->getText (hostReads (filterFreq), 1024), ParDes::getValueText (code, max + 10));
}

//==============================================================================
class HostDisplayTest : public HostParameterTest
{
protected:
    /** The last value reported to the host for each index, from the listener. */
    std::map<int, float> reportedValues()
    {
        std::map<int, float> values;

        // Later entries overwrite earlier ones, so each index keeps the last value reported to it.
        for (const auto& [index, value] : hostListener.getChanges())
            values[index] = value;

        return values;
    }

    // Flushes pending reports and then clears the listener, so a test starts from a quiet
    // listener.
    void deliverAndClear()
    {
        processor->deliverAudioThreadEvents();
        hostListener.clear();
    }

    // Changes parameters in a way that bypasses host writes. Road 0 is an edit-buffer dump from
    // the synthesizer, road 1 is a changed preset chosen by the host, and road 2 is a state saved
    // with changed values and restored into a new processor.
    void changeByAnotherRoad (int road)
    {
        if (road == 0)
        {
            // A fixed seed makes the random dump record the same on every run.
            juce::Random random (7);
            const auto record = SimulatedSynth::makeTestRecord (random, "From The Synth");
            const auto dump = SimulatedSynth::makeEditBufferDump (record);
            ASSERT_TRUE (driver->deliver (fromSynth, juce::MidiMessage (dump.data(), (int) dump.size())));
            processor->takeParameterChanges();
        }
        else if (road == 1)
        {
            {
                // Edits preset 5 under the bank lock, then releases it before the host selects the
                // preset.
                const juce::ScopedLock sl (engine().getBankLock());
                auto program = engine().getPresetBank()->getProgram (5);
                program.set (filterFreq, (juce::uint8) 33);
                engine().getPresetBank()->setProgram (5, program);
            }

            processor->setCurrentProgram (5);
        }
        else
        {
            // Changes byte 20 and pitch bend before saving, so the restored state differs from a
            // new processor's values.
            setEditBufferByte (filterFreq, 33);
            processor->setHostValue (441, 0.25f);
            juce::MemoryBlock state;
            processor->getStateInformation (state);
            // Recreates the processor and clears what its creation reported and sent, so only the
            // restore is measured.
            createProcessor (false);
            deliverAndClear();
            driver->clearSent();
            processor->setStateInformation (state.getData(), (int) state.getSize());
        }
    }
};

// For each road, every value reported to the host must be what the host now reads. At least one
// value must change, nothing may reach the synthesizer, and a second delivery must report nothing.
TEST_F (HostDisplayTest, ValuesChangedByAnotherRoadReachTheHost)
{
    const char* const roads[] = { "edit-buffer dump from the synthesizer", "preset chosen by the host",
                                  "host state restored" };

    for (int road = 0; road < 3; ++road)
    {
        createProcessor (false);
        deliverAndClear();
        driver->clearSent();

        changeByAnotherRoad (road);
        // Delivers the reports that the change caused.
        processor->deliverAudioThreadEvents();

        // Every value the host reads now, it was told, and nothing went to the synthesizer.
        const auto reported = reportedValues();
        int changed = 0;

        for (int index = 0; index < 443; ++index)
        {
            const auto found = reported.find (index);

            if (found != reported.end())
            {
                EXPECT_FLOAT_EQ (found->second, hostReads (index)) << roads[road] << " " << index;
                ++changed;
            }
        }

        EXPECT_GT (changed, 0) << roads[road];
        EXPECT_TRUE (driver->getSentMessages().empty()) << roads[road];

        // Told once: nothing more while nothing changes.
        hostListener.clear();
        processor->deliverAudioThreadEvents();
        EXPECT_TRUE (hostListener.getChanges().empty()) << roads[road];
    }
}

// Values the host itself wrote, whether from this thread or from another one, must not be reported
// back to it.
TEST_F (HostDisplayTest, TheHostsOwnChangesAreNotReportedBack)
{
    deliverAndClear();

    hostSets (filterFreq, 20.0f / (float) engine().paramInfo.getMaximum (filterFreq));
    hostSets (441, 0.5f);
    hostSets (217, 1.0f);

    // From the host's audio thread too.
    std::thread ([this] { hostSets (186, 0.5f); }).join();
    processor->deliverAudioThreadEvents();

    EXPECT_TRUE (hostListener.getChanges().empty());
}

// Renaming a slot and changing the current program each cause one program announcement; a delivery
// with no change causes none.
TEST_F (HostDisplayTest, ProgramNamesAndTheCurrentProgramChangedElsewhereAreAnnounced)
{
    deliverAndClear();
    processor->deliverAudioThreadEvents();
    // After a clean start, a delivery with nothing changed announces nothing.
    EXPECT_EQ (hostListener.numProgramChanges, 0);

    {
        const juce::ScopedLock sl (engine().getBankLock());
        engine().getPresetBank()->setProgramName (40, "Renamed Elsewhere");
    }

    processor->deliverAudioThreadEvents();
    EXPECT_EQ (hostListener.numProgramChanges, 1);

    // Sets the current program directly on the engine, bypassing the host.
    engine().currentPresetIndex = 12;
    processor->deliverAudioThreadEvents();
    EXPECT_EQ (hostListener.numProgramChanges, 2);

    processor->deliverAudioThreadEvents();
    EXPECT_EQ (hostListener.numProgramChanges, 2);
}

// Each case first restores the saved state and clears the listener, then restores the case's
// state. The expected number of program announcements depends only on whether a name or the
// current program differs.
TEST_F (HostDisplayTest, ARestoreTellsTheHostOnlyWhatChanged)
{
    // Parameter names and steps never change: the host is never asked to walk its
    // parameters, and a program announcement only follows a changed name or current program.
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    // Builds a state with slot 3 renamed, then restores the old name, so the live bank remains as
    // saved.
    auto renamed = [&]
    {
        const juce::ScopedLock sl (engine().getBankLock());
        auto& bank = *engine().getPresetBank();
        const auto name = bank.getProgramName (3);
        bank.setProgramName (3, "Renamed Slot");
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        bank.setProgramName (3, name);
        return block;
    };

    // Builds a state with a different current program, then puts the live index back.
    auto withCurrentProgram = [&] (int index)
    {
        const auto before = engine().currentPresetIndex.load();
        engine().currentPresetIndex = index;
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        engine().currentPresetIndex = before;
        return block;
    };

    struct Case { const char* name; juce::MemoryBlock state; int programChanges; };
    const Case table[] = { { "the same state", saved, 0 },
                           { "a renamed program", renamed(), 1 },
                           { "another current program", withCurrentProgram (9), 1 } };

    for (const auto& c : table)
    {
        processor->setStateInformation (saved.getData(), (int) saved.getSize());
        deliverAndClear();

        processor->setStateInformation (c.state.getData(), (int) c.state.getSize());
        processor->deliverAudioThreadEvents();
        // Lets asynchronous messages arrive before the counts are read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        // Names and steps never change, so a restore must never ask the host to re-read its
        // parameter list.
        EXPECT_EQ (hostListener.numParameterInfoChanges, 0) << c.name;
        EXPECT_EQ (hostListener.numProgramChanges, c.programChanges) << c.name;
    }
}
} // namespace
