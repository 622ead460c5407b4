// The processor's host state: each input is handed to setStateInformation and to
// setCurrentProgramStateInformation. A block too short for its format changes nothing;
// the bytes present land only where the format puts them; the slot the edit came from is
// read only from a whole origin block behind a whole session; the blocks the processor
// writes read back to the same state.

#include "FuzzSupport.h"
#include "engine/processor/TavrelAudioProcessor.h"

namespace
{
    constexpr int bankHeaderSize = 25, presetHeaderSize = 29, recordSize = ProgramRecord::numBytes;
    constexpr int sessionStart = 33050, sessionSize = 23 + 256 + 2 * 259, originStart = sessionStart + sessionSize;
    constexpr int originSize = 26 + 1 + 16 + 1;

    const juce::uint8* slotOf (const FuzzSupport::ProcessorState& s, int slot)   { return s.slots.data() + slot * recordSize; }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = FuzzSupport::getResetProcessor();
    auto& engine = processor.getEngine();
    const auto snapshot = [&processor] { return FuzzSupport::getState (processor); };

    // Some inputs start from a fresh preset index, the rest from the slot the input names.
    engine.currentPresetIndex = size > 0 && data[0] < 0x80 ? data[0] - 1 : -1;

    // The bank block: only whole records of the slot area land, in their slots.
    auto before = snapshot();
    processor.setStateInformation (data, (int) size);
    auto after = snapshot();

    const int slotsPresent = size > (size_t) bankHeaderSize
                           ? juce::jmin (128, (int) (size - bankHeaderSize) / recordSize) : 0;

    FUZZ_CHECK (after.slots.size() == (size_t) ProgramRecord::bankSize || (slotsPresent == 0 && after.slots == before.slots));
    FUZZ_CHECK (juce::isPositiveAndBelow (after.currentPreset, 128) || after.currentPreset == before.currentPreset);

    for (int slot = 0; slot < slotsPresent; ++slot)
        FUZZ_CHECK (std::equal (data + bankHeaderSize + slot * recordSize,
                                data + bankHeaderSize + (slot + 1) * recordSize, slotOf (after, slot)));

    for (int slot = slotsPresent; slot < 128 && before.slots.size() == (size_t) ProgramRecord::bankSize; ++slot)
        FUZZ_CHECK (std::equal (slotOf (before, slot), slotOf (before, slot) + recordSize, slotOf (after, slot)));

    FUZZ_CHECK (after.editBufferOrigin.slot >= -1 && after.editBufferOrigin.slot < 128);

    if (size >= (size_t) (originStart + originSize)
         && std::memcmp (data + sessionStart, "TavrelSessionVersion100", 23) == 0
         && std::memcmp (data + originStart, "TavrelEditOriginVersion100", 26) == 0)
    {
        const int slot = data[originStart + 26];
        FUZZ_CHECK (after.editBufferOrigin.slot == (slot < 128 ? slot : -1));
        FUZZ_CHECK (slot >= 128 || std::equal (data + originStart + 27, data + originStart + 43, after.editBufferOrigin.name.begin()));
    }

    // The preset block: 285 bytes or more make the program current, fewer change nothing.
    before = std::move (after);
    processor.setCurrentProgramStateInformation (data, (int) size);
    after = snapshot();

    if (size < (size_t) (presetHeaderSize + recordSize))
    {
        FUZZ_CHECK (after == before);
    }
    else
    {
        FUZZ_CHECK (after.currentPreset == juce::jmax (0, before.currentPreset));
        FUZZ_CHECK (std::equal (data + presetHeaderSize, data + presetHeaderSize + recordSize, after.editBuffer.begin()));
        FUZZ_CHECK (std::equal (after.editBuffer.begin(), after.editBuffer.end(), slotOf (after, after.currentPreset)));
    }

    // What the processor writes reads back to the same state.
    // (The preset's get stores the edit buffer into the current slot, so it goes first.)
    juce::MemoryBlock bankBlock, presetBlock;
    processor.getCurrentProgramStateInformation (presetBlock);
    processor.getStateInformation (bankBlock);
    FUZZ_CHECK (bankBlock.getSize() >= 33050 && presetBlock.getSize() == 285);

    const auto written = snapshot();
    processor.setStateInformation (bankBlock.getData(), (int) bankBlock.getSize());
    processor.setCurrentProgramStateInformation (presetBlock.getData(), (int) presetBlock.getSize());
    FUZZ_CHECK (written.isHeldBy (processor));

    juce::MemoryBlock bankAgain;
    processor.getStateInformation (bankAgain);
    FUZZ_CHECK (bankAgain == bankBlock);

    return 0;
}
