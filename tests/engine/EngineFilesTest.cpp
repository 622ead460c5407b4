/*
 * Tests how the engine reads and writes its files. These are the settings text, with items set
 * between "^|" and "|^" markers, the port settings file, with four items ended by the bytes 0x0f,
 * 0x10, 0x11 and 0x12, and the bank data file, with three 32768-byte banks between a header and a
 * trailer. Each test prepares the settings folder with writeSettings or writeFile, builds an
 * engine with start, then checks its memory. Destroying the engine saves, so many checks read the
 * files only after engine.reset(). SetUp and TearDown empty the folder so no test sees another's
 * files.
 */
#include "EngineTestHelpers.h"

using namespace EngineTest;

namespace
{
    // The text a first start writes: nine leading items, then 41 items of "0", fifty in all. That
    // is fewer than the 82 items the engine keeps in memory.
    const juce::String defaultSettingsText = "^|3.0.0|^^|-1|^^|-1|^^|-1|^^|100|^^|0|^^||^^||^^|1|^"
                                             + juce::String ("^|0|^").repeatedString ("^|0|^", 41);

    class EngineFilesTest : public ::testing::Test
    {
    protected:
        void SetUp() override       { clearSettingsFolder(); }
        // The engine is destroyed before the folder is cleared, so its shut-down save lands in the
        // folder that is then removed rather than surviving into the next test.
        void TearDown() override    { engine.reset(); clearSettingsFolder(); }

        // hostIsLogic reaches the engine's options and decides whether the stored delay mode, item
        // 17, is taken at start-up.
        void start (int hostIsLogic = 0)
        {
            MidiCntrState::Options options;
            options.portDriver = driver;
            options.hostIsLogic = hostIsLogic;
            engine = std::make_unique<MidiCntrState> (options);
        }

        static void writeFile (const juce::File& file, const Bytes& bytes)
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithData (bytes.data(), bytes.size());
        }

        static void writeSettings (const juce::String& text)
        {
            MidiCntrState::getSettingsFolder().createDirectory();
            MidiCntrState::getSettingsFile().replaceWithText (text);
        }

        static Bytes readFile (const juce::File& file)
        {
            juce::MemoryBlock block;
            file.loadFileAsData (block);
            return bytesOf (block);
        }

        // Loads factory bank k into a scratch bank so mirrors and file contents can be compared
        // with it byte for byte.
        static Bytes factoryBankBytes (int k)
        {
            Bank_Program bank ("factory");
            bank.loadFactoryBank (k);
            return Bytes (bank.bankData.begin(), bank.bankData.end());
        }

        // Needs an engine built by start first.
        Bytes mirrorBytes (int k) const   { return EngineTest::mirrorBytes (*engine, k); }

        std::shared_ptr<FakePortDriver> driver { makeDriver() };
        std::unique_ptr<MidiCntrState> engine;
    };
}

//==============================================================================
TEST_F (EngineFilesTest, SettingsItemsAreTakenFromBetweenTheirMarkers)
{
    // Each row pairs raw file text with the items expected from it. An unterminated tail is
    // dropped ("^|a|^junk^|b" gives only "a"), a "^|" inside an item stays part of it, and
    // multibyte UTF-8 comes back as the decoded characters.
    const struct { const char* text; std::vector<juce::String> items; } cases[] =
    {
        { "",                          {} },
        { "^|a|^^|b|^",                { "a", "b" } },
        { "^||^^|x|^",                 { "", "x" } },
        { "^|a|^junk^|b",              { "a" } },
        { "|^^|a|^",                   {} },
        { "x|^y^|z|^",                 { "", "z" } },
        { "^|a^|b|^",                  { "a^|b" } },
        { "^|\xc3\xa9t\xc3\xa9|^^|\xe2\x82\xac|^", { juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9"), juce::CharPointer_UTF8 ("\xe2\x82\xac") } },
    };

    for (const auto& c : cases)
    {
        const auto items = MidiCntrState::splitSettings (juce::CharPointer_UTF8 (c.text));
        EXPECT_EQ (std::vector<juce::String> (items.begin(), items.end()), c.items) << c.text;
    }
}

TEST_F (EngineFilesTest, FilesThatAlreadyHoldWhatIsSavedAreNotRewritten)
{
    // Every engine saves its files when it goes; rewriting one that would not change only
    // makes the host wait for the disk.
    start();
    engine.reset();

    const juce::File files[] = { MidiCntrState::getSettingsFile(), MidiCntrState::getBankDataFile() };
    // An old modification time that any real write would replace. The second start and shut-down
    // below must leave it in place.
    const juce::Time longAgo (2001, 0, 1, 12, 0);

    for (auto& file : files)
        ASSERT_TRUE (file.setLastModificationTime (longAgo)) << file.getFileName();

    start();
    engine.reset();

    for (auto& file : files)
        EXPECT_EQ (file.getLastModificationTime(), longAgo) << file.getFileName();

    // A change is written.
    start();
    engine->setSettingsItem (42, "7");
    {
        // Item 42 is changed through the engine and one byte of bank B is flipped with XOR 1 under
        // the bank lock. The flip changes the byte whatever its value, so both files now differ
        // from the disk and shut-down must write them.
        const juce::ScopedLock sl (engine->getBankLock());
        engine->getBank (1)->bankData.set (300, (juce::uint8) (engine->getBank (1)->bankData[300] ^ 1));
    }
    engine.reset();

    for (auto& file : files)
        EXPECT_NE (file.getLastModificationTime(), longAgo) << file.getFileName();
}

TEST_F (EngineFilesTest, FirstStartWritesTheDefaultSettings)
{
    start();

    EXPECT_EQ (MidiCntrState::getSettingsFile().loadFileAsString(), defaultSettingsText);
    // The settings folder is expected beside the user application-data folder, sharing its parent.
    EXPECT_EQ (MidiCntrState::getSettingsFile().getParentDirectory().getFileName(), "TavrelSettings");
    EXPECT_EQ (MidiCntrState::getSettingsFolder().getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getParentDirectory());
    EXPECT_FALSE (engine->settingsWereReset.load());
    // The file holds fifty items but memory holds 82. Item 42 is "0" in the default text yet reads
    // "1", as an out-of-range channel is turned into "1" (see
    // StartUpReadsChannelSwitchesAndLatency).
    EXPECT_EQ (engine->getNumSettingsItems(), 82);
    EXPECT_EQ (engine->getMidiChannel(), 1);
    EXPECT_EQ (engine->getSettingsItem (42), "1");
    EXPECT_EQ (engine->portSettings, juce::StringArray ({ "NONE", "NONE", "NONE", "0" }));
}

TEST_F (EngineFilesTest, UnusableSettingsFilesGiveTheDefaultsAndTheResetFlag)
{
    // Even two well-formed items count as unusable here, whereas the three-item file in the next
    // test is kept.
    for (auto text : { "abcde", "abcdef", "^|1|^^|2|^", "xx^|7|^yy", "", "|^|^^|" })
    {
        SCOPED_TRACE (text);
        writeSettings (text);
        start();

        EXPECT_TRUE (engine->settingsWereReset.load());
        EXPECT_EQ (engine->getSettingsItem (0), "3.0.0");
        EXPECT_EQ (engine->getSettingsItem (4), "100");
        EXPECT_EQ (engine->getNumSettingsItems(), 82);
        // Start-up leaves the unusable file untouched. Only the save at shut-down replaces it with
        // the full list.
        EXPECT_EQ (MidiCntrState::getSettingsFile().loadFileAsString(), juce::String (text));

        engine.reset();   // the next save writes the list
        EXPECT_EQ (MidiCntrState::splitSettings (MidiCntrState::getSettingsFile().loadFileAsString()).size(), 82);
    }
}

TEST_F (EngineFilesTest, ShortSettingsFilesKeepTheirItemsAndFillWithZeros)
{
    // Junk around the markers is ignored and three items are read. The items the file lacks read
    // "0", checked here at indices from 3 up to 81.
    writeSettings ("junk^|a|^^||^^|c|^tail");
    start();

    EXPECT_FALSE (engine->settingsWereReset.load());
    EXPECT_EQ (engine->getSettingsItem (0), "a");
    EXPECT_EQ (engine->getSettingsItem (1), "");
    EXPECT_EQ (engine->getSettingsItem (2), "c");

    for (int i : { 3, 4, 8, 9, 19, 41, 43, 49, 50, 81 })
        EXPECT_EQ (engine->getSettingsItem (i), "0") << i;
}

TEST_F (EngineFilesTest, OversizedOrGarbledFilesNeverBreakStartUp)
{
    // Settings: far too long, then not UTF-8 at all.
    Bytes huge (2 * 1024 * 1024, '^');
    // Two mebibytes of '^' give no usable items, so the defaults are taken and the reset flag is
    // set.
    writeFile (MidiCntrState::getSettingsFile(), huge);
    start();
    EXPECT_TRUE (engine->settingsWereReset.load());
    EXPECT_EQ (engine->getSettingsItem (0), "3.0.0");
    engine.reset();

    // Bytes that are not valid UTF-8 still give items, and the file is not treated as reset. The
    // bytes 0xff and 0xfe come back as the characters of those codes.
    writeFile (MidiCntrState::getSettingsFile(), { '^', '|', 0xff, 0xfe, '|', '^', '^', '|', 0xc3, '|', '^', '^', '|', 'c', '|', '^' });
    start();
    EXPECT_FALSE (engine->settingsWereReset.load());
    EXPECT_EQ (engine->getSettingsItem (0), juce::String::charToString (0xff) + juce::String::charToString (0xfe));
    EXPECT_EQ (engine->getSettingsItem (2), "c");
    engine.reset();

    // Port settings: too long to be ours; the defaults stay in memory.
    writeFile (MidiCntrState::getPortSettingsFile(), Bytes (100000, 0x0f));
    // With the port file rejected no saved input name is known, so no input is opened.
    start();
    EXPECT_EQ (engine->portSettings, juce::StringArray ({ "NONE", "NONE", "NONE", "0" }));
    EXPECT_FALSE (engine->getPorts().isInputOpen());
    engine.reset();

    // Bank data longer than the layout: the banks are read from their offsets.
    Bytes longBankFile (200000, 0x21);
    // With 200000 bytes of 0x21, bank B at offset 32782 fills wholly from the file. The save at
    // shut-down writes back only the 98331 bytes of the layout, 14 + 3 × 32768 + 13.
    writeFile (MidiCntrState::getBankDataFile(), longBankFile);
    start();
    EXPECT_EQ (mirrorBytes (1), Bytes (32768, 0x21));
    engine.reset();
    EXPECT_EQ (readFile (MidiCntrState::getBankDataFile()).size(), (size_t) 98331);
}

TEST_F (EngineFilesTest, StoredItemsBeyondFiftyAreDroppedAtLoad)
{
    auto list = MidiCntrState::getDefaultSettings();

    // The default list is padded with "x" to 82 items and saved. Item 60 still reads "0", so the
    // stored items past the first fifty are not taken.
    while (list.size() < 82)
        list.add ("x");

    writeSettings (MidiCntrState::joinSettings (list));
    start();

    EXPECT_EQ (engine->getNumSettingsItems(), 82);
    EXPECT_EQ (engine->getSettingsItem (60), "0");
}

TEST_F (EngineFilesTest, SavingAfterADefaultStartWritesTheRunningList)
{
    start();
    engine.reset();

    // The shut-down save writes all 82 items, including values the engine set at start-up. Item 10
    // is "333", items 11 to 16 and 18 are "0" and item 17 is "402", as
    // LatencyItemsAreResetUntilMarked shows for a file whose item 10 lacks its mark.
    const auto saved = MidiCntrState::splitSettings (MidiCntrState::getSettingsFile().loadFileAsString());
    ASSERT_EQ (saved.size(), 82);
    EXPECT_EQ (saved[42], "1");
    EXPECT_EQ (saved[10], "333");

    for (int i = 11; i <= 16; ++i)
        EXPECT_EQ (saved[i], "0");

    EXPECT_EQ (saved[17], "402");
    EXPECT_EQ (saved[18], "0");
}

TEST_F (EngineFilesTest, SavingWhenTheFileIsMissingWritesTheCurrentList)
{
    start();
    engine->setSettingsItem (44, "1");
    engine->setSettingsItem (6, "1148");
    MidiCntrState::getSettingsFile().deleteFile();

    // The file was deleted under a running engine. This call writes the in-memory list with both
    // changed items and leaves memory as it was.
    engine->loadOrSaveSettings (1);

    const auto saved = MidiCntrState::splitSettings (MidiCntrState::getSettingsFile().loadFileAsString());
    ASSERT_EQ (saved.size(), 82);
    EXPECT_EQ (saved[44], "1");
    EXPECT_EQ (saved[6], "1148");
    EXPECT_EQ (engine->getSettingsItem (44), "1");
}

TEST_F (EngineFilesTest, StartUpReadsChannelSwitchesAndLatency)
{
    struct Case { const char* channel; int expectedChannel; const char* storedChannel; };
    // Channel text outside 1 to 16 or not a number falls back to 1, and item 42 is rewritten as
    // "1". " +5abc" reads as 5 from its leading number yet is stored unchanged.
    const Case cases[] = { { "0", 1, "1" }, { "17", 1, "1" }, { "x", 1, "1" }, { "16", 16, "16" }, { " +5abc", 5, " +5abc" } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.channel);
        auto list = MidiCntrState::getDefaultSettings();
        list.set (42, c.channel);
        list.set (8, "0");
        list.set (44, "1");
        list.set (47, "1");
        // Item 10 holds "333", the mark that keeps the latency items 11 to 18 as stored (compare
        // LatencyItemsAreResetUntilMarked). Items 11, 13 and 18 land in delayList[0], [2] and [6].
        list.set (10, "333");
        list.set (11, "12");
        list.set (13, "-7");
        list.set (17, "401");
        list.set (18, "99");
        writeSettings (MidiCntrState::joinSettings (list));

        // With hostIsLogic 0 the delay mode reads 0 although item 17 holds "401"; only start (1)
        // below takes it.
        start (0);
        EXPECT_EQ (engine->getMidiChannel(), c.expectedChannel);
        EXPECT_EQ (engine->getSettingsItem (42), c.storedChannel);
        EXPECT_TRUE (engine->hostToSynthThru.load());
        EXPECT_TRUE (engine->clockOn.load());
        EXPECT_TRUE (engine->synthToHostThru.load());
        EXPECT_EQ (engine->delayMode.load(), 0);
        EXPECT_EQ (engine->delayList[0].load(), 12);
        EXPECT_EQ (engine->delayList[2].load(), -7);
        EXPECT_EQ (engine->delayList[6].load(), 99);
        engine.reset();
    }

    start (1);
    EXPECT_EQ (engine->delayMode.load(), 401);
}

TEST_F (EngineFilesTest, LatencyItemsAreResetUntilMarked)
{
    auto list = MidiCntrState::getDefaultSettings();
    // Item 10 keeps its default, so the stored latency items are discarded. Items 11 and 18 become
    // "0", item 17 becomes "402" and item 10 receives its mark "333".
    list.set (11, "50");
    list.set (17, "400");
    list.set (18, "30");
    writeSettings (MidiCntrState::joinSettings (list));
    start (1);

    EXPECT_EQ (engine->getSettingsItem (10), "333");
    EXPECT_EQ (engine->getSettingsItem (11), "0");
    EXPECT_EQ (engine->getSettingsItem (17), "402");
    EXPECT_EQ (engine->getSettingsItem (18), "0");
    EXPECT_EQ (engine->delayMode.load(), 402);
}

TEST_F (EngineFilesTest, MidiDelayFollowsModeAndRate)
{
    start();
    // Mode 0 picks from the user list by rate: 44100 gives delayList[0] = 10 and 88200 gives
    // delayList[2] = 12. Mode 400 gives delayList[6] = 25, and modes 401 to 403 give values set by
    // mode and rate (48100 maps to a different code from 48000, so mode 401 yields 66 rather than
    // 62). Modes 399 and 500 give 0.
    const struct { int mode; double rate; int expected; } cases[] =
    {
        { 402, 96000, 31 }, { 402, 48000, 64 }, { 402, 44100, 67 }, { 401, 48000, 62 }, { 401, 48100, 66 }, { 403, 192000, 40 },
        { 400, 44100, 25 }, { 0, 44100, 10 }, { 0, 88200, 12 }, { 500, 44100, 0 }, { 399, 44100, 0 }
    };

    engine->delayList[0] = 10;
    engine->delayList[2] = 12;
    engine->delayList[6] = 25;

    for (auto& c : cases)
    {
        engine->delayMode = c.mode;
        engine->sampleRateCode = MidiCntrState::getSampleRateCode (c.rate);
        EXPECT_EQ (engine->getMidiDelayMs(), c.expected) << c.mode << " at " << c.rate;
    }
}

//==============================================================================
TEST_F (EngineFilesTest, PortSettingsFileLayout)
{
    // Each file is read into the defaults "NONE", "NONE", "NONE", "0". The first item runs up to
    // 0x0f, and the others are read only when 0x10, 0x11 and 0x12 all follow in order. A zero byte
    // cuts an item short ('a', 0, 'z' gives "a"). The fourth item is also returned as the sysex
    // size: "007" gives "7" and 7, while "abc" or an empty item gives "0" and 0.
    const struct { Bytes file; juce::StringArray items; int sysexSize; } cases[] =
    {
        { { 'N','O','N','E', 0x0f, 'N','O','N','E', 0x10, 'N','O','N','E', 0x11, '0', 0x12 },
          { "NONE", "NONE", "NONE", "0" }, 0 },
        { { 'I','n',' ','A', 0x0f, 'O','u','t',' ','B', 0x10, 0x11, '1', 0x12 },
          { "In A", "Out B", "", "1" }, 1 },
        { { 'a', 0x0f, 'b', 0x10, 'c', 0x11, '0','0','7', 0x12 },   { "a", "b", "c", "7" }, 7 },
        { { 'a', 0x0f, 'b', 0x10, 'c', 0x11, 'a','b','c', 0x12 },   { "a", "b", "c", "0" }, 0 },
        { { 'a', 0x0f, 'b', 0x10, 'c', 0x11, '-','2', 0x12 },       { "a", "b", "c", "-2" }, -2 },
        { { 'a', 0, 'z', 0x0f, 'b', 0x10, 0, 'c', 0x11, 0x12 },     { "a", "b", "", "0" }, 0 },
        { { 'a', 0x0f, 'b', 0x10, 'c' },                            { "a", "NONE", "NONE", "0" }, 0 },   // no 0x11
        { { 0x12, 'x', 0x11, 'y', 0x10, 'z', 0x0f },                { "\x12x\x11y\x10z", "NONE", "NONE", "0" }, 0 },   // out of order
        { { 'a', 0x11, 'b', 0x10, 'c', 0x0f, '5', 0x12 },           { "a\x11" "b\x10" "c", "NONE", "NONE", "0" }, 0 }
    };

    for (auto& c : cases)
    {
        juce::StringArray list { "NONE", "NONE", "NONE", "0" };
        const int value = MidiCntrState::parsePortSettings (juce::MemoryBlock (c.file.data(), c.file.size()), list);
        EXPECT_EQ (list, c.items) << list.joinIntoString ("|");
        EXPECT_EQ (value, c.sysexSize);
    }

    // makePortSettingsBytes writes the same layout back, each item followed by its marker byte.
    EXPECT_EQ (bytesOf (MidiCntrState::makePortSettingsBytes ({ "Port 1", "NONE", "NONE", "1" })),
               (Bytes { 'P','o','r','t',' ','1', 0x0f, 'N','O','N','E', 0x10, 'N','O','N','E', 0x11, '1', 0x12 }));
}

TEST_F (EngineFilesTest, PortSettingsFileIsCreatedAndReplacedWhenShort)
{
    start();
    const Bytes defaults { 'N','O','N','E', 0x0f, 'N','O','N','E', 0x10, 'N','O','N','E', 0x11, '0', 0x12 };
    EXPECT_EQ (readFile (MidiCntrState::getPortSettingsFile()), defaults);
    engine.reset();

    // A two-byte file that stops after the first marker is replaced with the defaults at start,
    // and the sysex size stays 0.
    writeFile (MidiCntrState::getPortSettingsFile(), { 'a', 0x0f });
    start();
    EXPECT_EQ (readFile (MidiCntrState::getPortSettingsFile()), defaults);
    EXPECT_EQ (engine->getPorts().sysexSizeSetting.load(), 0);
    engine.reset();

    writeFile (MidiCntrState::getPortSettingsFile(), { 'a', 0x0f, 'b', 0x10, 'c', 0x11, '1', 0x12 });
    start();
    EXPECT_EQ (engine->getPorts().sysexSizeSetting.load(), 1);
    engine->portSettings.set (0, "Port 1");
    engine->getPorts().sysexSizeSetting = 0;
    // loadPortSettings (1) saves, so the edited port name and the sysex size of 0 set just before
    // replace the stored "a" and "1".
    engine->loadPortSettings (1);
    EXPECT_EQ (readFile (MidiCntrState::getPortSettingsFile()),
               (Bytes { 'P','o','r','t',' ','1', 0x0f, 'b', 0x10, 'c', 0x11, '0', 0x12 }));
}

TEST_F (EngineFilesTest, SavedPortsAreOpenedByExactName)
{
    // Two more inputs beside the simulated synthesizer's devices; true adds an input, as in
    // makeDriver.
    driver->addDevice (true, "ab");
    driver->addDevice (true, "NONE");

    // Names must match in full and in case, so "Sim Synth" and "sim synth in" open nothing. A
    // device literally named "NONE" is opened as an input, and the output "Gone", which no device
    // has, stays closed.
    const struct { juce::String input, output; bool inputOpen, outputOpen; } cases[] =
    {
        { fromSynth, toSynth, true, true },
        { "Sim Synth", "sim synth in", false, false },
        { "ab", "NONE", false, false },
        { "NONE", "Gone", true, false }
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.input + " / " + c.output);
        writeFile (MidiCntrState::getPortSettingsFile(),
                   bytesOf (MidiCntrState::makePortSettingsBytes ({ c.input, c.output, "NONE", "0" })));
        start();
        EXPECT_EQ (engine->getPorts().isInputOpen(), c.inputOpen);
        EXPECT_EQ (engine->getPorts().isOutputOpen(), c.outputOpen);
        EXPECT_TRUE (driver->getSentMessages().empty());   // nothing is sent while building
        engine.reset();
        // Destroying the engine must close every port it opened, so the next row starts with none.
        EXPECT_EQ (driver->getNumOpenInputs() + driver->getNumOpenOutputs(), 0);
    }
}

//==============================================================================
TEST_F (EngineFilesTest, BankDataFileRoundTrip)
{
    start();

    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (mirrorBytes (k), factoryBankBytes (k)) << k;

    // Seed 5 makes the stored record the same on every run.
    juce::Random random (5);
    auto record = juce::Array<juce::uint8>();
    for (int i = 0; i < 256; ++i)
        record.add ((juce::uint8) random.nextInt (256));

    // The random 256-byte record is stored with bank index 2 and 127, so mirror 2 no longer
    // matches its factory bank.
    engine->storeProgram (true, 2, 127, record.getRawDataPointer(), 256);
    const auto bankC = mirrorBytes (2);
    engine.reset();

    const auto file = readFile (MidiCntrState::getBankDataFile());
    // Layout: a 14-byte header, banks A, B and C at offsets 14, 32782 and 65550, and a 13-byte
    // trailer at 98318, 98331 bytes in all.
    ASSERT_EQ (file.size(), (size_t) 98331);
    EXPECT_EQ (juce::String ((const char*) file.data(), 14), "*Rized  Data >");
    EXPECT_EQ (juce::String ((const char*) file.data() + 98318, 13), "< Rized  Data");
    EXPECT_EQ (Bytes (file.begin() + 14, file.begin() + 14 + 32768), factoryBankBytes (0));
    EXPECT_EQ (Bytes (file.begin() + 32782, file.begin() + 32782 + 32768), factoryBankBytes (1));
    EXPECT_EQ (Bytes (file.begin() + 65550, file.begin() + 65550 + 32768), bankC);

    // A damaged header does not matter: the banks are read from their offsets.
    auto damaged = file;
    damaged[0] = 'X';
    damaged[13] = 0;
    writeFile (MidiCntrState::getBankDataFile(), damaged);
    start();
    EXPECT_EQ (mirrorBytes (2), bankC);
}

TEST_F (EngineFilesTest, ShortBankDataFiles)
{
    Bytes file (1000, 0x33);
    // A 1000-byte file is not used at all: every mirror stays the factory bank, although a
    // 1001-byte file below already gives records.
    writeFile (MidiCntrState::getBankDataFile(), file);
    start();

    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (mirrorBytes (k), factoryBankBytes (k));

    engine.reset();

    // Complete records come from the file, every record it lacks from the factory banks;
    // the file written at shut-down holds no garbage.
    for (int size : { 1001, 14 + 256 * 5 + 100, 32782 + 256 * 3, 98317 })
    {
        SCOPED_TRACE (size);
        Bytes shortFile ((size_t) size, 0x44);
        writeFile (MidiCntrState::getBankDataFile(), shortFile);
        start();

        for (int k = 0; k < 3; ++k)
        {
            const auto mirror = mirrorBytes (k);
            const auto factory = factoryBankBytes (k);

            for (int slot = 0; slot < 128; ++slot)
            {
                const int start = 14 + k * 32768 + slot * 256;
                const Bytes slotBytes (mirror.begin() + slot * 256, mirror.begin() + slot * 256 + 256);

                if (start + 256 <= size)
                    EXPECT_EQ (slotBytes, Bytes (256, 0x44)) << k << "/" << slot;
                else
                    EXPECT_EQ (slotBytes, Bytes (factory.begin() + slot * 256, factory.begin() + slot * 256 + 256)) << k << "/" << slot;
            }
        }

        engine.reset();
        // The save always writes the full layout, whatever length was read.
        EXPECT_EQ (readFile (MidiCntrState::getBankDataFile()).size(), (size_t) 98331);
    }
}

TEST_F (EngineFilesTest, WriteBlockToFileReplacesTheWholeFile)
{
    // The target lies under the settings folder, so the fixture's clearing removes it.
    const auto file = MidiCntrState::getSettingsFolder().getChildFile ("sub/preset.fxp");

    writeFile (file, Bytes (1000, 7));
    // A 1000-byte file replaced by a 285-byte block must end up exactly 285 bytes, keeping none of
    // its old tail.
    MidiCntrState::writeBlockToFile (juce::MemoryBlock (285, true), file);
    EXPECT_EQ (readFile (file), Bytes (285, 0));

    MidiCntrState::writeBlockToFile ({}, file);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);

    // Nothing is left beside the target.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A folder in the file's place is left alone.
    const auto folder = MidiCntrState::getSettingsFolder().getChildFile ("folder");
    folder.createDirectory();
    MidiCntrState::writeBlockToFile (juce::MemoryBlock (10, true), folder);
    EXPECT_TRUE (folder.isDirectory());

    // A path whose parent is a file cannot be written; nothing breaks.
    MidiCntrState::writeBlockToFile (juce::MemoryBlock (10, true), file.getChildFile ("x"));
    // The failed write under the file leaves the file itself empty as before.
    EXPECT_EQ (file.getSize(), 0);
}

TEST_F (EngineFilesTest, AFailedWriteLeavesTheOldFileAsItWas)
{
    // A name so long that no temporary file can be made beside it: the write cannot
    // happen, and the old content must survive it whole.
    const auto file = MidiCntrState::getSettingsFolder().getChildFile (juce::String::repeatedString ("n", 250));
    const Bytes old (5000, 0x5a);
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.appendData (old.data(), old.size()));   // written in place, no temporary file
    ASSERT_EQ (readFile (file), old);

    MidiCntrState::writeBlockToFile (juce::MemoryBlock (285, true), file);
    // Neither this 285-byte block nor the empty block below reaches the file.
    EXPECT_EQ (readFile (file), old);

    MidiCntrState::writeBlockToFile ({}, file);
    EXPECT_EQ (readFile (file), old);

    // The failed attempts leave no stray file next to the target.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
