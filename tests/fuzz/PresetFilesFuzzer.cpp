// The ".fxp" and ".fxb" preset file readers: any file content. Only a block of the exact
// size with its tag is taken, and then read into the preset bank as the host state is;
// what the processor writes for either file is always taken and reads back unchanged.

#include "FuzzSupport.h"
#include "engine/processor/TavrelAudioProcessor.h"
#include "library/Plugin_Bank.h"

namespace
{
    bool startsWith (const uint8_t* data, size_t size, const juce::String& tag)
    {
        return size >= (size_t) tag.length() && std::memcmp (data, tag.toRawUTF8(), (size_t) tag.length()) == 0;
    }

    juce::Array<juce::uint8> slots (MidiCntrState& engine)
    {
        const juce::ScopedLock sl (engine.getBankLock());
        return engine.getPresetBank()->bankData;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzSupport::getResetProcessor();
    auto& engine = processor.getEngine();

    const auto file = FuzzSupport::toBlock (data, size);
    const bool isBank = Plugin_Bank::isPresetFileContent (file, true);
    const bool isPreset = Plugin_Bank::isPresetFileContent (file, false);

    FUZZ_CHECK (isBank == (size == 33050 && startsWith (data, size, "RizedPluginBankVersion100")));
    FUZZ_CHECK (isPreset == (size == 285 && startsWith (data, size, "RizivAvurerIdizirurVersion100")));

    if (isBank)
    {
        processor.setStateInformation (data, (int) size);
        FUZZ_CHECK (std::equal (data + 25, data + 25 + 32768, slots (engine).begin()));
    }
    else if (isPreset)
    {
        processor.setCurrentProgramStateInformation (data, (int) size);
        FUZZ_CHECK (std::equal (data + 29, data + 285, engine.getEditBufferCopy().begin()));
    }

    // The product's own files are always taken, and read back to the same bytes.
    juce::MemoryBlock presetFile, bankFile;
    processor.getCurrentProgramStateInformation (presetFile);
    processor.getPresetBankBlob (bankFile);
    FUZZ_CHECK (Plugin_Bank::isPresetFileContent (presetFile, false) && ! Plugin_Bank::isPresetFileContent (presetFile, true));
    FUZZ_CHECK (Plugin_Bank::isPresetFileContent (bankFile, true) && ! Plugin_Bank::isPresetFileContent (bankFile, false));

    processor.setStateInformation (bankFile.getData(), (int) bankFile.getSize());
    juce::MemoryBlock again;
    processor.getPresetBankBlob (again);
    FUZZ_CHECK (FuzzSupport::sameBytes (again, bankFile));

    return 0;
}
