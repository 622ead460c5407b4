/*
 * Checks ParDes, which turns program bytes into parameter names and display texts, along with the
 * category names and the popup menu helpers. Names are looked up by byte index, and value texts by
 * a display code and a value, using the codes that ParamInfoTable gives each byte. Most tests are
 * tables of expected pairs. The longest one sweeps every code over wide ranges and the extremes of
 * int, so that no lookup indexes outside its list and every result stays printable. The category
 * chooser is driven through MenuRunner's script hook, which has to be cleared afterwards.
 */
#include <gtest/gtest.h>

#include "model/MenuRunner.h"
#include "model/ParDes.h"
#include "model/ParamInfoTable.h"

#include <limits>

namespace
{
    // A value text is shown in a one-line display: every character must be printable.
    ::testing::AssertionResult isPrintableText (const juce::String& text)
    {
        // Goes through code points and rejects C0 controls, DEL and the C1 range 0x80..0x9f;
        // Latin-1 letters from 0xa0 up pass.
        for (auto c : text)
            if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
                return ::testing::AssertionFailure() << "character " << (int) c << " in \"" << text << "\"";

        return ::testing::AssertionSuccess();
    }
}

TEST (ParDes, ParameterNames)
{
    struct Case { int index; const char* longName; const char* shortName; };

    // An empty short name means the byte has none, and index 200 or any index outside the record
    // gives empty strings for both names.
    const Case cases[] =
    {
        { 0, "OSC1 FREQ", "OSC1 Freq" },
        { 16, "Key Assign", "Key Mode" },
        { 19, "Audio In Volume", "Ext In Volume" },
        { 40, "Preset Volume", "Program Volume" },
        { 44, "LFO 1 Mod  Destin", "LFO 1 Mod Dst" },
        { 59, "LFO 4 Mod  Destin", "LFO 4 Mod Dst" },
        { 83, "Mod Wheel  Dest", "Mod Wheel Dst" },
        { 87, "Breath  Destin", "Breath Dst" },
        { 92, "Play Note", "PushIt Sw Note" },
        { 95, "BMP Tempo", "BPM Tempo" },
        { 104, "Sequence 4 Dest", "Seq 4 Dest" },
        { 105, "Knob 1", "" },
        { 108, "Knob 4", "" },
        { 109, "  Reserved", "" },
        { 119, "  Reserved", "" },
        { 120, "Seq 1 Step 1", "Seq 1 Step 1" },
        { 135, "Seq 1 Step 16", "Seq 1 Step 16" },
        { 136, "Seq 2 Step 1", "Seq 2 Step 1" },
        { 183, "Seq 4 Step 16", "Seq 4 Step 16" },
        { 184, "Name Character 1", "" },
        { 199, "Name Character 16", "" },
        { 200, "", "" },
        { -1, "", "" },
        { 100000, "", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (ParDes::getParameterName (c.index), c.longName) << c.index;
        EXPECT_EQ (ParDes::getParameterShortName (c.index), c.shortName) << c.index;
    }

    // Every program byte below 200 has a long name.
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE (ParDes::getParameterName (i).isNotEmpty()) << i;
}

TEST (ParDes, ValueTexts)
{
    struct Case { int code, value; const char* text; };

    // Each case is a code, a raw value and the expected text. For code 2 the list ends at 3, and
    // then value − 4 is shown as two digits, so 13 gives "PW 09". Code 555 shows value − 127 and
    // code 888 shows value − 50. Code 777 gives the note two octaves above code 111's, so 0 gives
    // C2 against C0. Code 105 shows the name of the byte the value indexes.
    const Case cases[] =
    {
        { 2, 0, "OFF" }, { 2, 3, "SAW/TRI" }, { 2, 4, "PW 00" }, { 2, 13, "PW 09" }, { 2, 14, "PW 10" },
        { 2, 103, "PW 99" },
        { 11, 3, "Fixed Time Auto" }, { 11, 4, "*/*" },
        { 37, 150, "150" }, { 37, 151, "32 st" }, { 37, 158, "1.5 st" }, { 37, 166, "1/16 st" }, { 37, 167, "167" },
        { 38, 3, "Pulse (square)" }, { 38, 5, "*/*" },
        { 40, 0, "OFF" }, { 40, 46, "Sub Osc 2" }, { 40, 47, "" },
        { 4009, 46, "Sub Osc 2" }, { 4009, 47, "Sequencer 1 Slew" }, { 4009, 48, "" },
        { 4011, 47, "Sequencer 2 Slew" }, { 4011, 9, "Low Pass" },
        { 65, 22, "Peak Hold" }, { 65, 23, "*/*" },
        { 92, 12, "64th N T" }, { 92, 13, "*/*" },
        { 93, 12, "Range   12" },
        { 94, 5, "Audio In" }, { 94, 6, "*/*" },
        { 96, 0, "Low Note " }, { 96, 2, "High Note " }, { 96, 5, "Last Note Hit RT" }, { 96, 6, "*/*" },
        { 97, 14, "3 Oct Random" }, { 97, 15, "*/*" },
        { 105, 0, "OSC1 FREQ" }, { 105, 109, "  Reserved" }, { 105, 199, "Name Character 16" }, { 105, 200, "" },
        { 111, 0, "C0" }, { 111, 1, "C#0" }, { 111, 60, "C5" }, { 111, 127, "G10" },
        { 113, 0, "NORMAL" }, { 113, 1, "TOGGLE" }, { 113, 2, "*/*" },
        { 333, 0, "OFF" }, { 333, 1, "ON" }, { 333, 2, "ON" },
        { 444, 30, "30 bpm" }, { 444, 250, "250 bpm" },
        { 555, 0, "-127" }, { 555, 127, "0" }, { 555, 254, "127" },
        { 777, 0, "C2" }, { 777, 120, "C12" },
        { 888, 0, "-50" }, { 888, 50, "0" }, { 888, 100, "50" },
        { 0, 64, "64" }, { 222, 126, "126" }, { 567, 126, "126" }, { 12345, -7, "-7" },
        // Values below a list never index before it.
        { 11, -1, "*/*" }, { 40, -1, "" }, { 105, -1, "" }, { 111, -1, "" }, { 113, -1, "*/*" },
        { 37, -1, "-1" }, { 2, -1, "-1" }, { 4009, -300, "" }, { 777, -25, "" },
    };

    for (const auto& c : cases)
    {
        // Both overloads are checked. The reference starts as "stale", so an overload that leaves
        // it untouched on an empty result would fail.
        EXPECT_EQ (ParDes::getValueText (c.code, c.value), c.text) << c.code << " " << c.value;

        juce::String text ("stale");
        ParDes::getValueText (text, c.code, c.value);
        EXPECT_EQ (text, c.text);
    }
}

TEST (ParDes, EveryCodeAndValueGivesAText)
{
    const ParamInfoTable table;
    // Covers codes with a list, codes shown as a plain number such as 0, 222 and 567, and unknown
    // codes such as -1 and 1000000.
    juce::Array<int> codes { 0, 2, 11, 37, 38, 40, 65, 92, 93, 94, 96, 97, 105, 111, 113,
                             222, 333, 444, 555, 567, 777, 888, 4009, 4011, -1, 1000000 };

    for (int code : codes)
        for (int value = -300; value <= 300; ++value)
            EXPECT_TRUE (isPrintableText (ParDes::getValueText (code, value))) << code << " " << value;

    // Outside its list a code gives its marker, on both sides of the list.
    struct List { int code, first, last; const char* outside; };
    const List lists[] =
    {
        { 11, 0, 3, "*/*" }, { 38, 0, 4, "*/*" }, { 65, 0, 22, "*/*" }, { 92, 0, 12, "*/*" },
        { 94, 0, 5, "*/*" }, { 96, 0, 5, "*/*" }, { 97, 0, 14, "*/*" }, { 113, 0, 1, "*/*" },
        { 40, 0, 46, "" }, { 4009, 0, 47, "" }, { 4011, 0, 47, "" }, { 105, 0, 199, "" },
    };

    for (const auto& list : lists)
    {
        for (int value = -300; value <= 300; ++value)
        {
            const auto text = ParDes::getValueText (list.code, value);
            const bool inside = value >= list.first && value <= list.last;
            EXPECT_EQ (text == list.outside, ! inside) << list.code << " " << value;
        }
    }

    // Every value that the tables allow has a real text, but the push-it mode's third value,
    // which its list does not name.
    for (int byte = 0; byte < 200; ++byte)
        for (int value = table.minimum[(size_t) byte]; value <= table.maximum[(size_t) byte]; ++value)
            EXPECT_EQ (ParDes::getValueText (table.displayCode[(size_t) byte], value) == "*/*", byte == 94 && value == 2)
                << byte << " " << value;

    // The extremes of int: offsets never overflow, and every code still gives its text.
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();

    struct Extreme { int code, value; const char* text; };
    // Offsets are worked without overflowing int: 555 at INT_MIN gives −2147483648 − 127 =
    // −2147483775, and at INT_MAX gives 2147483520. For notes, 2147483647 = 12 × 178956970 + 7, so
    // code 111 gives G178956970 and code 777, two octaves higher, gives G178956972. Code 2 at
    // INT_MAX gives 2147483647 − 4.
    const Extreme extremes[] =
    {
        { 555, lowest, "-2147483775" }, { 555, highest, "2147483520" },
        { 888, lowest, "-2147483698" }, { 888, highest, "2147483597" },
        { 777, highest, "G178956972" }, { 777, lowest, "" },
        { 111, highest, "G178956970" }, { 37, lowest, "-2147483648" }, { 37, highest, "2147483647" },
        { 2, highest, "PW 2147483643" }, { 2, lowest, "-2147483648" }, { 105, highest, "" },
        { 40, lowest, "" }, { 11, highest, "*/*" }, { 444, lowest, "-2147483648 bpm" },
    };

    for (const auto& e : extremes)
        EXPECT_EQ (ParDes::getValueText (e.code, e.value), e.text) << e.code << " " << e.value;

    for (int code : codes)
        for (int value : { lowest, lowest + 1, highest - 1, highest })
            EXPECT_TRUE (isPrintableText (ParDes::getValueText (code, value))) << code << " " << value;

    // A negative note gives an empty string instead of a name with a negative octave.
    for (int note : { -1, -12, -300 })
        EXPECT_EQ (ParDes::getNoteName (note), juce::String());

    // Destination names cover 0..46 only.
    EXPECT_EQ (ParDes::getModDestinationName (47), juce::String());
    EXPECT_EQ (ParDes::getModDestinationName (-1), juce::String());
}

TEST (ParDes, CategoryNames)
{
    const auto names = ProgramCategoryNames::getAllNames();
    // 26 categories, with index 0 being the unassigned entry.
    ASSERT_EQ (names.size(), 26);

    EXPECT_EQ (names[0], "- Not Assigned -");
    EXPECT_EQ (names[11], "Sub Bass");
    EXPECT_EQ (names[25], "Arpeggiator");

    for (int i = 0; i < 26; ++i)
    {
        // Both lookups must give the same names.
        EXPECT_EQ (ProgramCategoryNames::getName (i), names[i]);
        EXPECT_EQ (ParDes::getCategoryName (i), names[i]);
    }

    // Any index outside 0..25 gives an empty string.
    for (int outside : { -1, 26, 255, 100000 })
        EXPECT_EQ (ProgramCategoryNames::getName (outside), juce::String());
}

TEST (ParDes, PopupLookColours)
{
    const auto look = ParDes::createPopupLookAndFeel();
    ASSERT_NE (look, nullptr);

    // Expected colours are an opaque black background, white text and a mid-grey highlight.
    EXPECT_EQ (look->findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (look->findColour (juce::PopupMenu::textColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ (look->findColour (juce::PopupMenu::headerTextColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xff808080u);
    EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedTextColourId).getARGB(), 0xffffffffu);

    // Each call gives a look of its own.
    EXPECT_NE (ParDes::createPopupLookAndFeel().get(), look.get());
}

TEST (ParDes, ChooseCategory)
{
    struct Case { int chosenId; int result; };
    // Menu item ids are category + 1, because an id of 0 means the menu was dismissed.
    // chooseCategory subtracts one and gives −1 for any id outside 1..26, so 26 gives 25 and 27
    // gives −1.
    const Case cases[] = { { 1, 0 }, { 26, 25 }, { 12, 11 }, { 0, -1 }, { 27, -1 }, { -5, -1 } };

    for (const auto& c : cases)
    {
        std::vector<MenuRunner::Item> shown;

        // The script stands in for showing the menu: it records the items and returns the id as if
        // the user had picked it.
        MenuRunner::setScript ([&] (const juce::PopupMenu& menu)
        {
            shown = MenuRunner::listItems (menu);
            return c.chosenId;
        });

        EXPECT_EQ (ParDes::chooseCategory(), c.result) << c.chosenId;
        // Each call to chooseCategory shows the menu once.
        EXPECT_EQ (MenuRunner::getShowCount(), 1);

        ASSERT_EQ (shown.size(), 26u);
        for (int i = 0; i < 26; ++i)
        {
            EXPECT_EQ (shown[(size_t) i].itemId, i + 1);
            EXPECT_EQ (shown[(size_t) i].text, ProgramCategoryNames::getName (i));
            EXPECT_TRUE (shown[(size_t) i].isEnabled);
            EXPECT_FALSE (shown[(size_t) i].isTicked);
            EXPECT_FALSE (shown[(size_t) i].isSeparator);
        }
    }

    // Clears the script, whose lambda captures references to locals of the loop that no longer
    // exist, so later tests show real menus.
    MenuRunner::setScript ({});
}
