/*
 * Checks the compiled-in factory bank against its generator and against the record rules that the
 * model classes rely on. The generator source is included directly with its main left out, so a
 * test can rebuild the bank in memory and compare it byte for byte with the embedded data. Other
 * tests walk the raw block through a helper that computes each program's record offset, then load
 * each bank through Bank_Program to check it as a caller sees it.
 */
#include <gtest/gtest.h>

#include "model/Bank_Program.h"
#include "model/FactoryBank.h"
#include "model/ParamInfoTable.h"
#include "model/ParDes.h"
#include "model/SYN_Program.h"

// Must be defined before the include so the tool's own main is left out and does not clash with
// the test runner's main.
#define TAVREL_FACTORY_MAKER_NO_MAIN 1
#include "../resources/tools/FactoryBankMaker.cpp"

#include <set>

namespace
{
    // Records follow each other after the header with no gaps, so program p starts at the header
    // size plus p record sizes; index is not checked, and callers keep it in 0..383.
    const juce::uint8* factoryRecord (int index)
    {
        return FactoryBank::getData() + FactoryBank::headerSize + ProgramRecord::numBytes * index;
    }
}

TEST (FactoryBank, CompiledInDataIsWhatTheGeneratorMakes)
{
    const auto generated = FactoryBankMaker::makeFactoryBankData();

    ASSERT_NE (FactoryBank::getData(), nullptr);
    // The sizes are asserted first so that the memcmp below never reads past the end of the
    // shorter block.
    ASSERT_EQ (generated.getSize(), (size_t) FactoryBank::dataSize);
    EXPECT_EQ (std::memcmp (generated.getData(), FactoryBank::getData(), generated.getSize()), 0)
        << "resources/FactoryBankData.bin is out of date: run tavrel_factory_maker";
}

TEST (FactoryBank, LayoutAndHeaderAndTrailer)
{
    const auto* data = FactoryBank::getData();
    ASSERT_NE (data, nullptr);
    // A 13-byte header, three banks of 32768 bytes and a 13-byte trailer: 13 + 3 × 32768 + 13 =
    // 98330.
    EXPECT_EQ (FactoryBank::dataSize, 98330);

    EXPECT_EQ (std::memcmp (data, "Rized  Data >", 13), 0);
    EXPECT_EQ (std::memcmp (data + 98330 - 13, "< Rized  Data", 13), 0);

    // Bank k starts right after the header, so bank 2 starts at 13 + 65536 = 65549.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (FactoryBank::getBank (k), data + 13 + 32768 * k);

    EXPECT_EQ (FactoryBank::getBank (3), nullptr);
    EXPECT_EQ (FactoryBank::getBank (-1), nullptr);
}

TEST (FactoryBank, EveryProgramIsAValidNamedSound)
{
    ASSERT_NE (FactoryBank::getData(), nullptr);

    const ParamInfoTable table;
    const SYN_Program defaultProgram;
    std::set<juce::String> names;
    std::set<std::vector<juce::uint8>> sounds;
    std::map<int, int> perCategory;

    // 3 banks of 128 programs give 384 records.
    for (int p = 0; p < 384; ++p)
    {
        const auto* record = factoryRecord (p);

        // Only the parameter bytes before the name are range-checked against the table; the name
        // bytes are checked on their own below.
        for (int b = 0; b < ProgramRecord::nameStart; ++b)
        {
            EXPECT_GE (record[b], table.minimum[(size_t) b]) << "program " << p << " byte " << b;
            EXPECT_LE (record[b], table.maximum[(size_t) b]) << "program " << p << " byte " << b;
        }

        // Bytes 200..255 lie past the described bytes and must all be zero.
        for (int b = 200; b < 256; ++b)
            ASSERT_EQ (record[b], 0) << "program " << p << " byte " << b;

        const int category = record[ProgramRecord::categoryByte];
        ASSERT_LT (category, 26) << "program " << p;
        ++perCategory[category];

        const auto name = ProgramRecord::readName (record + ProgramRecord::nameStart);
        EXPECT_EQ (name.length(), 16) << "program " << p;
        EXPECT_TRUE (name.trim().isNotEmpty()) << "program " << p;
        // Names are compared trimmed and lower-cased, so "Bass" and "bass  " count as the same
        // name.
        EXPECT_TRUE (names.insert (name.trim().toLowerCase()).second) << "two programs named " << name;

        for (int j = 0; j < 16; ++j)
            EXPECT_TRUE (record[184 + j] >= 32 && record[184 + j] < 127) << name;

        // The sound itself (name and category left out) is no copy of another or of the default.
        std::vector<juce::uint8> sound (record, record + 117);
        // Byte 117 is skipped and nothing from 184 on is copied, so two programs that differ only
        // there count as one sound.
        sound.insert (sound.end(), record + 118, record + 184);
        EXPECT_TRUE (sounds.insert (sound).second) << name << " repeats another program's sound";
        // Only the first 117 bytes are compared with the default program.
        EXPECT_FALSE (std::equal (record, record + 117, defaultProgram.programData.begin())) << name;
    }

    // All 26 categories must appear, and each at least three times among the 384 programs.
    EXPECT_EQ (perCategory.size(), 26u);
    for (const auto& [category, count] : perCategory)
        EXPECT_GE (count, 3) << ProgramCategoryNames::getName (category);
}

TEST (FactoryBank, BanksLoadIntoProgramBanks)
{
    for (int k = 0; k < 3; ++k)
    {
        Bank_Program bank ("Program Bank");
        bank.loadFactoryBank (k);
        // 128 records of 256 bytes give 32768.
        ASSERT_EQ (bank.bankData.size(), 32768);

        std::set<int> categories;
        for (int slot = 0; slot < 128; ++slot)
        {
            EXPECT_TRUE (bank.getProgramName (slot).trim().isNotEmpty());
            categories.insert (bank.getProgramCategory (slot));
        }

        // Each bank holds a mix of every kind of sound.
        EXPECT_GE (categories.size(), 25u) << "bank " << k;
    }
}
