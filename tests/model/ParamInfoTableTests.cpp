/*
 * Checks ParamInfoTable, which holds a range, a display code and an NRPN number for each byte of a
 * program record, plus a map from NRPN number back to byte. Spot values pin single entries. A
 * second test proves the NRPN numbers of the sound bytes are distinct and that the map inverts
 * them. A third shows that fill() rebuilds the same contents and that the bounded getters give
 * fixed defaults outside their ranges.
 */
#include <gtest/gtest.h>

#include "model/ParamInfoTable.h"

#include <set>

TEST (ParamInfoTable, SpotValues)
{
    const ParamInfoTable table;

    struct Range { int byte, minimum, maximum; };
    // Byte 95 is the only byte with a minimum above 0.
    const Range ranges[] =
    {
        { 0, 0, 120 }, { 25, 0, 254 }, { 95, 30, 250 }, { 105, 0, 199 }, { 110, 0, 199 },
        { 117, 0, 127 }, { 120, 0, 127 }, { 135, 0, 127 }, { 136, 0, 127 }, { 183, 0, 127 }, { 184, 0, 126 },
        { 185, 0, 127 }, { 199, 0, 127 }
    };

    for (const auto& r : ranges)
    {
        EXPECT_EQ (table.minimum[(size_t) r.byte], r.minimum) << r.byte;
        EXPECT_EQ (table.maximum[(size_t) r.byte], r.maximum) << r.byte;
    }

    const std::pair<int, int> codes[] =
    {
        { 13, 11 }, { 44, 40 }, { 102, 40 }, { 110, 0 }, { 119, 0 }, { 130, 567 }, { 184, 567 },
        { 190, 0 }, { 0, 777 }, { 2, 2 }, { 95, 444 }
    };

    for (const auto& [byte, code] : codes)
        EXPECT_EQ (table.displayCode[(size_t) byte], code) << byte;

    const std::pair<int, int> nrpns[] =
    {
        { 5, 114 }, { 33, 30 }, { 40, 29 }, { 69, 98 }, { 111, 111 }, { 150, 150 }, { 199, 199 }
    };

    for (const auto& [byte, nrpn] : nrpns)
        EXPECT_EQ (table.nrpnNumber[(size_t) byte], nrpn) << byte;

    // NRPN numbers with no sound byte, such as 28 and 95, map to themselves, as 117 and 255 do.
    const std::pair<int, int> map[] =
    {
        { 27, 32 }, { 28, 28 }, { 29, 40 }, { 77, 101 }, { 91, 95 }, { 95, 95 }, { 111, 92 },
        { 116, 19 }, { 117, 117 }, { 255, 255 }
    };

    for (const auto& [nrpn, byte] : map)
        EXPECT_EQ (table.nrpnMap[(size_t) nrpn], byte) << nrpn;
}

TEST (ParamInfoTable, NrpnNumbersOfTheSoundBytesAreDistinctAndTheMapInvertsThem)
{
    const ParamInfoTable table;
    std::set<int> numbers;

    // Bytes 0..110 are the sound bytes that carry NRPN numbers.
    for (int byte = 0; byte <= 110; ++byte)
    {
        const int nrpn = table.nrpnNumber[(size_t) byte];
        EXPECT_TRUE (numbers.insert (nrpn).second) << "byte " << byte;
        EXPECT_EQ (table.nrpnMap[(size_t) nrpn], byte) << "byte " << byte;
    }

    // Together they are 0..116 except six numbers, which map to the byte of their own number.
    const std::set<int> unused { 28, 95, 99, 102, 103, 104 };

    for (int n = 0; n <= 116; ++n)
    {
        // Each number in 0..116 is either used or unused, never both: 111 used plus 6 unused make
        // 117.
        EXPECT_NE (numbers.count (n) == 1, unused.count (n) == 1) << n;

        if (unused.count (n) == 1)
        {
            EXPECT_EQ (table.nrpnMap[(size_t) n], n);
        }
    }

    for (int byte = 0; byte < 200; ++byte)
        EXPECT_EQ (table.minimum[(size_t) byte], byte == 95 ? 30 : 0) << byte;
}

TEST (ParamInfoTable, RefillingGivesTheSameTableAndReadersAreBounded)
{
    ParamInfoTable table;
    const auto maximum = table.maximum;
    const auto map = table.nrpnMap;

    // Two entries are corrupted first, so that equality after fill() proves it rewrites them.
    table.maximum[3] = 1;
    table.nrpnMap[3] = 99;
    table.fill();

    EXPECT_EQ (table.maximum, maximum);
    EXPECT_EQ (table.nrpnMap, map);

    EXPECT_EQ (table.getMaximum (95), 250);
    EXPECT_EQ (table.getMinimum (95), 30);
    EXPECT_EQ (table.getDisplayCode (13), 11);
    EXPECT_EQ (table.getNrpnNumber (5), 114);
    EXPECT_EQ (table.getProgramByteForNrpn (114), 5);

    // Outside 0..199 the getters give the defaults 0, 127, 0 and −1.
    for (int outside : { -1, 200, 100000 })
    {
        EXPECT_EQ (table.getMinimum (outside), 0);
        EXPECT_EQ (table.getMaximum (outside), 127);
        EXPECT_EQ (table.getDisplayCode (outside), 0);
        EXPECT_EQ (table.getNrpnNumber (outside), -1);
    }

    // The map reader is bounded to 0..255.
    EXPECT_EQ (table.getProgramByteForNrpn (-1), -1);
    EXPECT_EQ (table.getProgramByteForNrpn (256), -1);
}
