#pragma once

#include <juce_core/juce_core.h>
#include "ProgramRecord.h"

/**
    The factory banks A, B and C compiled into the plug-in: the header "Rized  Data >",
    3 x 32768 bytes of programs, and the trailer "< Rized  Data" (98330 bytes). Any thread.
*/
struct FactoryBank final
{
    static constexpr int numBanks   = 3;
    static constexpr int headerSize = 13;
    static constexpr int dataSize   = headerSize + numBanks * ProgramRecord::bankSize + headerSize;   // 98330

    static constexpr const char* header  = "Rized  Data >";
    static constexpr const char* trailer = "< Rized  Data";

    /** The whole compiled-in block, or nullptr when it is missing or has the wrong size. */
    static const juce::uint8* getData() noexcept;

    /** The 32768 bytes of bank k (0..2), or nullptr for another k or missing data. */
    static const juce::uint8* getBank (int k) noexcept;
};
