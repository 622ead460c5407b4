// The settings file "korvadin.dat": any content. Loading never writes the file; the list
// always has its 50 items; a save of the loaded list loads back to the same list.

#include "FuzzSupport.h"

namespace
{
    juce::MemoryBlock readFile (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& engine = FuzzSupport::getEngine();
    const auto file = MidiCntrState::getSettingsFile();

    FuzzSupport::writeFile (file, data, size);
    engine.loadOrSaveSettings (0);

    FUZZ_CHECK (FuzzSupport::sameBytes (readFile (file), FuzzSupport::toBlock (data, size)));

    const auto loaded = engine.getSettingsList();
    FUZZ_CHECK (loaded.size() == MidiCntrState::numStoredSettings);

    engine.loadOrSaveSettings (1);
    const auto saved = readFile (file);
    const auto text = MidiCntrState::joinSettings (loaded);
    FUZZ_CHECK (FuzzSupport::sameBytes (saved, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())));

    engine.loadOrSaveSettings (0);
    FUZZ_CHECK (engine.getSettingsList() == loaded);

    return 0;
}
