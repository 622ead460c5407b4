// Loads the built VST3 bundles through JUCE's own hosting code and checks what a
// DAW sees of them.

#include "host/HostTestSupport.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ipluginbase.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
using namespace HostTest;

// The processor's own parameter count; the hosted instance may list more, added by the framework,
// and the parameter test requires those to come after these.
constexpr int numHostParameters = 443;
// These sizes describe the component state: a 16-byte header tagged at offset 0, a 160-byte bank
// header, the 33050-byte bank blob starting at byte 176, then whatever the framework appends.
constexpr int bankBlobSize = 33050;
constexpr int vstwHeaderSize = 16;
constexpr int fxBankHeaderSize = 160;

// Builds 16 bytes as 32 upper-case hex digits (3 prefix bytes, 4 code bytes, 9 lower-cased name
// bytes), the same width as the FUID string it is compared with; e.g. a name starting with 'R'
// contributes 72 as its first name byte.
juce::String expectedClassId (const BuildIdentity& build, bool forController)
{
    // The VST2-compatible class id: "VST" or "VSE", the plug-in code, and the
    // first nine characters of the name in lower case.
    juce::String hex = forController ? "565345" : "565354";

    // Casting each char to uint8 before int keeps a byte above 127 from becoming a negative int,
    // which would not print as two hex digits.
    for (int i = 0; i < 4; ++i)
        hex << juce::String::toHexString ((int) (juce::uint8) build.code[i]).paddedLeft ('0', 2);

    for (int i = 0; i < 9; ++i)
        hex << juce::String::toHexString ((int) (juce::uint8) juce::String (build.name).toLowerCase()[i]).paddedLeft ('0', 2);

    // The factory test upper-cases the FUID string as well, so letter case never decides the
    // match.
    return hex.toUpperCase();
}

// The framework saves the host's state as XML in a binary wrapper, with the plug-in's own bytes
// base64-encoded in an IComponent element; this returns those bytes, or an empty block when the
// XML can't be read or has no such element.
juce::MemoryBlock componentState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);

    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (xml == nullptr)
        return {};

    juce::MemoryBlock state;

    if (auto* component = xml->getChildByName ("IComponent"))
        state.fromBase64Encoding (component->getAllSubText());

    return state;
}

// Reads four bytes as a big-endian value with no bounds check, so callers assert the block is long
// enough first.
juce::uint32 bigEndianAt (const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (block.getData()) + offset);
}

// Returns only the bank blob, dropping both headers in front and the framework's data behind. An
// empty result means the state was too short, and callers catch that by asserting the blob's size.
juce::MemoryBlock bankBlobOf (const juce::MemoryBlock& componentBlock)
{
    constexpr auto offset = (size_t) (vstwHeaderSize + fxBankHeaderSize);

    if (componentBlock.getSize() < offset)
        return {};

    // The framework appends its own private data (the bypass state) behind the block.
    if (componentBlock.getSize() < offset + (size_t) bankBlobSize)
        return {};

    return { static_cast<const char*> (componentBlock.getData()) + offset, (size_t) bankBlobSize };
}

//==============================================================================
class PluginHostTest : public ::testing::TestWithParam<BuildIdentity>
{
protected:
    // Each build runs with its own bundle. A missing bundle skips the test rather than failing it,
    // so a partial build still runs the other build's tests.
    void SetUp() override
    {
        bundle = findBundle (GetParam().name);

        if (! bundle.isDirectory())
            GTEST_SKIP() << "bundle not built: " << GetParam().name;

        juce::VST3PluginFormat format;
        // Scanning the bundle fills descriptions as a DAW's scan would. Exactly one is required,
        // which is what lets description() dereference the first entry.
        format.findAllTypesForFile (descriptions, bundle.getFullPathName());
        ASSERT_EQ (descriptions.size(), 1);
    }

    // This is reached only after SetUp's assertion passed, because a skipped or failed SetUp never
    // runs the test body.
    const juce::PluginDescription& description() const { return *descriptions.getFirst(); }

    juce::File bundle;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};

TEST_P (PluginHostTest, DescriptionShowsTheIdentity)
{
    const auto& build = GetParam();
    const auto& d = description();

    // The description is what a DAW's scan reports. Both builds share vendor, version and one mono
    // input and output, and differ in name, category and instrument flag.
    EXPECT_EQ (d.name, build.name);
    EXPECT_EQ (d.manufacturerName, "Marlowgate");
    EXPECT_EQ (d.version, "3.0.0");
    EXPECT_EQ (d.category, build.subCategories);
    EXPECT_EQ (d.isInstrument, build.isInstrument);
    EXPECT_EQ (d.numInputChannels, 1);
    EXPECT_EQ (d.numOutputChannels, 1);
    EXPECT_EQ (d.pluginFormatName, "VST3");
}

TEST_P (PluginHostTest, FactoryClassesCarryNamesFlagsAndVst2Ids)
{
    const auto& build = GetParam();

   #if JUCE_MAC
    // The bundle's library is opened directly to reach the VST3 factory behind the framework's
    // hosting. Outside macOS the path assumes the x86_64 Linux bundle layout.
    auto library = bundle.getChildFile ("Contents/MacOS").getChildFile (bundle.getFileNameWithoutExtension());
   #else
    auto library = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
   #endif
    juce::DynamicLibrary dll;
    ASSERT_TRUE (dll.open (library.getFullPathName())) << library.getFullPathName();

    using GetFactory = Steinberg::IPluginFactory* (PLUGIN_API*)();
    auto getFactory = reinterpret_cast<GetFactory> (dll.getFunction ("GetPluginFactory"));
    ASSERT_NE (getFactory, nullptr);

    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo factoryInfo;
    ASSERT_EQ (factory->getFactoryInfo (&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "Marlowgate");
    EXPECT_STREQ (factoryInfo.email, "");
    EXPECT_GT (std::strlen (factoryInfo.url), 0u);

    // queryInterface adds a reference, which is why factory2 and factory are each released at the
    // end.
    Steinberg::IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (factory->queryInterface (Steinberg::IPluginFactory2::iid, (void**) &factory2), Steinberg::kResultOk);
    ASSERT_NE (factory2, nullptr);

    const auto numClasses = factory2->countClasses();
    // The two classes are the processor component and its controller. Both carry the same name,
    // subcategories and flags, and only the class id prefix differs, chosen from the category
    // string.
    ASSERT_EQ (numClasses, 2);

    for (Steinberg::int32 i = 0; i < numClasses; ++i)
    {
        Steinberg::PClassInfo2 info;
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), Steinberg::kResultOk);

        const bool isController = std::strcmp (info.category, "Component Controller Class") == 0;
        SCOPED_TRACE (info.category);

        EXPECT_STREQ (info.name, build.name);
        EXPECT_STREQ (info.subCategories, build.subCategories);
        EXPECT_EQ (info.classFlags, build.classFlags);
        EXPECT_STREQ (info.vendor, "Marlowgate");
        EXPECT_STREQ (info.version, "3.0.0");

        // Holds 32 hex digits plus the terminating null.
        char classId[33] = {};
        Steinberg::FUID (info.cid).toString (classId);
        EXPECT_EQ (juce::String (classId).toUpperCase(), expectedClassId (build, isController));
    }

    factory2->release();
    factory->release();
}

TEST_P (PluginHostTest, InstanceHasMonoBusesMidiAndPrograms)
{
    auto instance = createInstance (description());
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), GetParam().name);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 1);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 1);
    EXPECT_EQ (instance->getBusCount (true), 1);
    EXPECT_EQ (instance->getBusCount (false), 1);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_TRUE (instance->producesMidi());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (instance->getLatencySamples(), 0);

    // A fresh instance names all 128 programs "Untitled". trimEnd lets a name padded with spaces
    // to its field width still match.
    ASSERT_EQ (instance->getNumPrograms(), 128);

    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (instance->getProgramName (i).trimEnd(), "Untitled") << i;
}

TEST_P (PluginHostTest, ParametersHaveIndexIdsNamesAndTexts)
{
    auto instance = createInstance (description());
    ASSERT_NE (instance, nullptr);

    // Each of the first 443 parameters must be a hosted parameter whose ID is its own index as a
    // decimal string, e.g. "184" for PROGRAM.
    const auto& parameters = instance->getParameters();
    ASSERT_GE (parameters.size(), numHostParameters);

    for (int i = 0; i < numHostParameters; ++i)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), juce::String (i)) << i;
    }

    struct NamedParameter { int index; const char* name; const char* text; };

    // CC numbers run from 185 to 312 and AT numbers from 313 to 440, so CC n sits at 185 + n. Some
    // slots carry a name instead of a number: 186 (CC 1) MOD WHEEL, 192 (CC 7) VOLUME, 217 (CC 32)
    // BANK.
    const NamedParameter table[] = {
        { 184, "PROGRAM",      nullptr },
        { 185, "CC# 0",        "0" },
        { 186, "MOD WHEEL",    "0" },
        { 187, "CC# 2",        "0" },
        { 192, "VOLUME",       "100" },
        { 217, "BANK",         "A" },
        { 312, "CC# 127",      "0" },
        { 313, "AT# 0",        "0" },
        { 440, "AT# 127",      "0" },
        { 441, "PITCHBEND",    "8192" },
        { 442, "CHANNELPRESS", "0" },
    };

    for (const auto& row : table)
    {
        auto* parameter = parameters[row.index];
        EXPECT_EQ (parameter->getName (100), row.name) << row.index;

        // PROGRAM has no exact text here because a name follows its prefix; it is checked by
        // prefix below.
        if (row.text != nullptr)
        {
            EXPECT_EQ (parameter->getCurrentValueAsText(), row.text) << row.index;
        }
    }

    // A program's text starts with the bank letter, a colon, a one-based three-digit slot and a
    // space; a fresh instance shows bank A, slot 1.
    EXPECT_TRUE (parameters[184]->getCurrentValueAsText().startsWith ("A:001 "));
    // VOLUME's text "100" goes with the normalised value 100/127, about 0.787, so the value is the
    // shown number divided by 127.
    EXPECT_NEAR (parameters[192]->getValue(), 100.0f / 127.0f, 1.0e-6f);

    // Anything the framework adds comes after the processor's own parameters.
    for (int i = numHostParameters; i < parameters.size(); ++i)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (hosted, nullptr);
        EXPECT_GE (hosted->getParameterID().getIntValue(), numHostParameters);
    }
}

TEST_P (PluginHostTest, ParametersShowTheirStepsTheTextOfAnyValueTypedValuesAndDefaults)
{
    auto instance = createInstance (description());
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();
    ASSERT_GE (parameters.size(), numHostParameters);

    // Each case gives a discrete parameter's step count, the text expected at a normalised value,
    // and a typed string that must parse back to that value.
    struct Case { int index; int numSteps; float value; const char* text; const char* typed; };

    // Pitchbend has 16384 steps, so 8192/16383 reads "8192". Bank has 3 steps and 0.5 reads "B",
    // with "b" parsing too. Program 9/127 reads "A:010 " and typing "10" gives 9/127, so the
    // number shown and typed is one-based. The slew rows parse back both as written and
    // lower-cased.
    const Case table[] = {
        { 441, 16384, 8192.0f / 16383.0f, "8192", "8192" },
        { 186, 128, 64.0f / 127.0f, "64", "64" },
        { 217, 3, 0.5f, "B", "b" },
        { 184, 128, 9.0f / 127.0f, "A:010 ", "10" },
        { 102, 48, 1.0f, "Sequencer 1 Slew", "Sequencer 1 Slew" },
        { 104, 48, 1.0f, "Sequencer 2 Slew", "sequencer 2 slew" },
    };

    for (const auto& c : table)
    {
        auto* parameter = parameters[c.index];
        EXPECT_TRUE (parameter->isDiscrete()) << c.index;
        EXPECT_EQ (parameter->getNumSteps(), c.numSteps) << c.index;
        // startsWith is used because a program's text continues with its name after the prefix.
        EXPECT_TRUE (parameter->getText (c.value, 128).startsWith (c.text)) << c.index << " " << parameter->getText (c.value, 128);
        EXPECT_NEAR (parameter->getValueForText (c.typed), c.value, 1.0e-6f) << c.index;
    }

    // The defaults match a fresh instance's texts: VOLUME 100 and PITCHBEND 8192.
    EXPECT_NEAR (parameters[192]->getDefaultValue(), 100.0f / 127.0f, 1.0e-6f);
    EXPECT_NEAR (parameters[441]->getDefaultValue(), 8192.0f / 16383.0f, 1.0e-6f);

    // A program byte: its ends read differently, whatever the current value, and the
    // default program's bytes are not all zero.
    int nonZeroDefaults = 0;

    // Parameters 0 to 183, all below PROGRAM, are the program bytes the comment above speaks of.
    for (int index = 0; index < 184; ++index)
        nonZeroDefaults += parameters[index]->getDefaultValue() > 0.0f ? 1 : 0;

    EXPECT_GT (nonZeroDefaults, 0);
    // Parameter 20 stands in for those bytes: its two ends must read differently and it must have
    // more than two steps.
    EXPECT_NE (parameters[20]->getText (0.0f, 128), parameters[20]->getText (1.0f, 128));
    EXPECT_GT (parameters[20]->getNumSteps(), 2);
}

TEST_P (PluginHostTest, StateIsABankBlockBehindTheChunkHeader)
{
    auto instance = createInstance (description());
    ASSERT_NE (instance, nullptr);

    const auto state = componentState (*instance);
    // The state must hold at least both headers plus the blob; anything longer is framework data
    // behind it.
    ASSERT_GE ((int) state.getSize(), vstwHeaderSize + fxBankHeaderSize + bankBlobSize);

    auto code = GetParam().code;
    // Tags are compared as big-endian four-byte values at fixed offsets: 0 in the first header,
    // and 0, 8 and 16 in the bank header, the last carrying the build's own code.
    EXPECT_EQ (bigEndianAt (state, 0), juce::ByteOrder::bigEndianInt ("VstW"));
    EXPECT_EQ (bigEndianAt (state, vstwHeaderSize + 0), juce::ByteOrder::bigEndianInt ("CcnK"));
    EXPECT_EQ (bigEndianAt (state, vstwHeaderSize + 8), juce::ByteOrder::bigEndianInt ("FBCh"));
    EXPECT_EQ (bigEndianAt (state, vstwHeaderSize + 16), juce::ByteOrder::bigEndianInt (code));
    // The size field at 156 in the bank header counts everything after both headers, framework
    // data included; e.g. a 33300-byte state must hold 33124 there.
    EXPECT_EQ ((int) bigEndianAt (state, vstwHeaderSize + 156), (int) state.getSize() - vstwHeaderSize - fxBankHeaderSize);

    const auto blob = bankBlobOf (state);
    ASSERT_EQ ((int) blob.getSize(), bankBlobSize);
    // The blob opens with a 25-byte tag, then the first slot, whose name field sits 184 bytes in;
    // its last byte is zero.
    EXPECT_EQ (std::memcmp (blob.getData(), "RizedPluginBankVersion100", 25), 0);
    EXPECT_EQ (std::memcmp (static_cast<const char*> (blob.getData()) + 25 + 184, "Untitled", 8), 0);
    EXPECT_EQ (static_cast<const juce::uint8*> (blob.getData())[bankBlobSize - 1], 0);
}

TEST_P (PluginHostTest, StateRoundTripsIntoASecondInstance)
{
    auto first = createInstance (description());
    auto second = createInstance (description());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // Give every slot a name of its own, through the first instance's state.
    auto state = componentState (*first);
    ASSERT_GT ((int) state.getSize(), vstwHeaderSize + fxBankHeaderSize);
    // bytes points at the blob inside this copy, so slot s starts at 25 + 256*s with its name 184
    // bytes further; e.g. slot 3's name is at 25 + 768 + 184 = 977.
    auto* bytes = static_cast<char*> (state.getData()) + vstwHeaderSize + fxBankHeaderSize;

    for (int slot = 0; slot < 128; ++slot)
    {
        // Each name is padded with spaces to the 16-byte field, e.g. "Slot 7" plus ten spaces, and
        // no terminator is written.
        auto name = ("Slot " + juce::String (slot)).paddedRight (' ', 16);
        std::memcpy (bytes + 25 + 256 * slot + 184, name.toRawUTF8(), 16);
        // Byte 20 of each slot gets its own value up to slot 99; from slot 100 on the values
        // repeat.
        bytes[25 + 256 * slot + 20] = (char) (slot % 100);
    }

    // The edited bytes replace the old base64 text in the host's own XML, so the plug-in is fed
    // its state inside the wrapper the framework wrote.
    juce::MemoryBlock hostState;
    first->getStateInformation (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (xml, nullptr);
    auto* component = xml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    component->deleteAllTextElements();
    component->addTextElement (state.toBase64Encoding());
    juce::MemoryBlock modified;
    juce::AudioProcessor::copyXmlToBinary (*xml, modified);

    // The second instance loads what the first saves after taking the edit, not the edited bytes
    // themselves, so the check covers the plug-in's save as well as its load.
    first->setStateInformation (modified.getData(), (int) modified.getSize());

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto firstBlob = bankBlobOf (componentState (*first));
    const auto secondBlob = bankBlobOf (componentState (*second));
    ASSERT_EQ ((int) firstBlob.getSize(), bankBlobSize);
    ASSERT_EQ ((int) secondBlob.getSize(), bankBlobSize);

    const auto* a = static_cast<const char*> (firstBlob.getData());
    const auto* b = static_cast<const char*> (secondBlob.getData());

    // Slots 1 to 127 must match byte for byte and keep their padded names.
    for (int slot = 1; slot < 128; ++slot)
    {
        EXPECT_EQ (std::memcmp (a + 25 + 256 * slot, b + 25 + 256 * slot, 256), 0) << slot;
        EXPECT_EQ (juce::String (a + 25 + 256 * slot + 184, 16), ("Slot " + juce::String (slot)).paddedRight (' ', 16));
    }
}

/** A project saved after edits and reopened the two ways DAWs restore: the state alone,
    and the DAW's own parameter values first, then the state.
*/
TEST_P (PluginHostTest, AProjectReloadBringsBackTheEditedSoundAndEveryValue)
{
    // Runs one silent block at the prepared 256-sample size, as a DAW's playback would between
    // edits and saving.
    auto runBlock = [] (juce::AudioPluginInstance& instance)
    {
        juce::AudioBuffer<float> audio (1, 256);
        juce::MidiBuffer midi;
        audio.clear();
        instance.processBlock (audio, midi);
    };

    auto first = createInstance (description());
    ASSERT_NE (first, nullptr);
    first->prepareToPlay (44100.0, 256);
    // Program 7 is chosen before the edits, and every reopened instance must report 7 again.
    first->setCurrentProgram (7);

    // The edits touch two program bytes, the program (9/127), the bank (B), CC 1 (33), pitchbend
    // (1000) and channel pressure (5).
    const std::pair<int, float> edits[] = { { 20, 0.25f }, { 30, 1.0f }, { 184, 9.0f / 127.0f }, { 217, 0.5f },
                                            { 186, 33.0f / 127.0f }, { 441, 1000.0f / 16383.0f }, { 442, 5.0f / 127.0f } };

    for (const auto& [index, value] : edits)
        first->getParameters()[index]->setValueNotifyingHost (value);

    runBlock (*first);

    juce::MemoryBlock project;
    first->getStateInformation (project);

    // The host's copy of the values is refreshed from the plug-in by a restore: the first
    // instance takes its own state back, so its values are the plug-in's own.
    first->setStateInformation (project.getData(), (int) project.getSize());

    // The reference values and texts are read after the self-restore, and later compared exactly,
    // not within a tolerance.
    std::vector<float> values;
    juce::StringArray texts;

    for (int i = 0; i < numHostParameters; ++i)
    {
        values.push_back (first->getParameters()[i]->getValue());
        texts.add (first->getParameters()[i]->getCurrentValueAsText());
    }

    // These texts show the edits survived the self-restore: parameter 20 at 0.25, and pitchbend at
    // 1000/16383 reading "1000".
    EXPECT_EQ (texts[20], first->getParameters()[20]->getText (0.25f, 100));
    EXPECT_EQ (texts[441], "1000");

    // false is a DAW that restores only the state. true is a DAW that first pushes its stored
    // values and runs a block, after which the state must still win.
    for (const bool parametersFirst : { false, true })
    {
        SCOPED_TRACE (parametersFirst ? "parameters first" : "state alone");
        auto reopened = createInstance (description());
        ASSERT_NE (reopened, nullptr);
        reopened->prepareToPlay (44100.0, 256);

        if (parametersFirst)
        {
            for (int i = 0; i < numHostParameters; ++i)
                reopened->getParameters()[i]->setValueNotifyingHost (values[(size_t) i]);

            runBlock (*reopened);
        }

        reopened->setStateInformation (project.getData(), (int) project.getSize());
        runBlock (*reopened);

        for (int i = 0; i < numHostParameters; ++i)
        {
            EXPECT_EQ (reopened->getParameters()[i]->getValue(), values[(size_t) i]) << "parameter " << i;
            EXPECT_EQ (reopened->getParameters()[i]->getCurrentValueAsText(), texts[i]) << "parameter " << i;
        }

        EXPECT_EQ (reopened->getCurrentProgram(), 7);

        // Whole component states, framework data included, must be equal between the original and
        // each reopening.
        const auto firstBlob = componentState (*first);
        const auto reopenedBlob = componentState (*reopened);
        EXPECT_EQ (firstBlob, reopenedBlob);
        reopened->releaseResources();
    }

    first->releaseResources();
}

TEST_P (PluginHostTest, ProcessBlockTakesHostMidiAndPassesAudio)
{
    auto instance = createInstance (description());
    ASSERT_NE (instance, nullptr);

    instance->prepareToPlay (44100.0, 512);

    for (int block = 0; block < 8; ++block)
    {
        juce::AudioBuffer<float> audio (1, 512);

        // A ramp of i/512 goes in with a note on at sample 0 and off at 100. In each of 8 blocks
        // the output must equal the input exactly and the MIDI buffer must come back empty.
        for (int i = 0; i < 512; ++i)
            audio.setSample (0, i, (float) i / 512.0f);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 100);

        instance->processBlock (audio, midi);

        // Host notes are taken, never echoed; no synthesizer is attached here.
        EXPECT_TRUE (midi.isEmpty());

        for (int i = 0; i < 512; ++i)
            ASSERT_FLOAT_EQ (audio.getSample (0, i), (float) i / 512.0f);
    }

    instance->releaseResources();
}

TEST_P (PluginHostTest, HostAutomationChangesTheParameterValueAndText)
{
    auto instance = createInstance (description());
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 256);

    auto* volume = instance->getParameters()[192];
    auto* bank = instance->getParameters()[217];
    ASSERT_NE (volume, nullptr);
    ASSERT_NE (bank, nullptr);

    // VOLUME at 64/127 should read "64". BANK at 1.0, the top of its three steps, should read "C".
    volume->setValueNotifyingHost (64.0f / 127.0f);
    bank->setValueNotifyingHost (1.0f);

    juce::AudioBuffer<float> audio (1, 256);
    juce::MidiBuffer midi;
    audio.clear();
    // The texts are read only after one block has been processed.
    instance->processBlock (audio, midi);

    EXPECT_EQ (volume->getCurrentValueAsText(), "64");
    EXPECT_EQ (bank->getCurrentValueAsText(), "C");
    // With bank C, the program text begins "C:001 ", so the bank letter it shows follows the BANK
    // parameter.
    EXPECT_TRUE (instance->getParameters()[184]->getCurrentValueAsText().startsWith ("C:001 "));

    instance->releaseResources();
}

// Each build becomes its own instance of every test, named with the suffix Instrument or
// Controller.
INSTANTIATE_TEST_SUITE_P (Builds, PluginHostTest, ::testing::Values (instrumentBuild, controllerBuild),
                          [] (const auto& info) { return std::string (info.param.isInstrument ? "Instrument" : "Controller"); });

//==============================================================================
TEST (BothBuildsTest, AProjectTellsTheTwoBuildsApart)
{
    // A host keeps each plug-in's project state under its class and identifier; both
    // builds load side by side, and each one's state carries its own plug-in code.
    std::vector<std::unique_ptr<juce::PluginDescription>> descriptions;

    // The loop order makes descriptions[0] the instrument and descriptions[1] the controller.
    // Either bundle missing skips the whole test.
    for (const auto* build : { &instrumentBuild, &controllerBuild })
    {
        const auto bundle = findBundle (build->name);

        if (! bundle.isDirectory())
            GTEST_SKIP() << "bundle not built: " << build->name;

        juce::OwnedArray<juce::PluginDescription> found;
        juce::VST3PluginFormat().findAllTypesForFile (found, bundle.getFullPathName());
        ASSERT_EQ (found.size(), 1);
        // removeAndReturn takes the description out of the OwnedArray without deleting it, so the
        // unique_ptr still owns it after found is destroyed.
        descriptions.push_back (std::unique_ptr<juce::PluginDescription> (found.removeAndReturn (0)));
    }

    const auto& instrument = *descriptions[0];
    const auto& controller = *descriptions[1];
    // Both ids and the identifier strings must differ, and neither description may match the
    // other's identifier, so a project's saved entry can't load the wrong build.
    EXPECT_NE (instrument.uniqueId, controller.uniqueId);
    EXPECT_NE (instrument.deprecatedUid, controller.deprecatedUid);
    EXPECT_NE (instrument.createIdentifierString(), controller.createIdentifierString());
    EXPECT_FALSE (instrument.matchesIdentifierString (controller.createIdentifierString()));
    EXPECT_FALSE (controller.matchesIdentifierString (instrument.createIdentifierString()));

    auto instrumentInstance = createInstance (instrument);
    auto controllerInstance = createInstance (controller);
    ASSERT_NE (instrumentInstance, nullptr);
    ASSERT_NE (controllerInstance, nullptr);

    const auto instrumentState = componentState (*instrumentInstance);
    const auto controllerState = componentState (*controllerInstance);
    ASSERT_GE ((int) instrumentState.getSize(), vstwHeaderSize + fxBankHeaderSize);
    ASSERT_GE ((int) controllerState.getSize(), vstwHeaderSize + fxBankHeaderSize);

    // Offset 16 of the bank header must hold each build's own code.
    EXPECT_EQ (bigEndianAt (instrumentState, vstwHeaderSize + 16), juce::ByteOrder::bigEndianInt (instrumentBuild.code));
    EXPECT_EQ (bigEndianAt (controllerState, vstwHeaderSize + 16), juce::ByteOrder::bigEndianInt (controllerBuild.code));
}

} // namespace
