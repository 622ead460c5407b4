/*
 * Checks that MidiCntrState never writes over a settings or bank-data file it could not read, and
 * that it writes through symbolic links instead of replacing them. The fixture builds each engine
 * with a file-opening hook. For paths listed in the unreadable map, that hook returns no stream or
 * a stream that fails midway; a missing read permission is made with chmod instead. Each failure
 * case writes the user's file, runs an engine, destroys it and compares the file with its earlier
 * bytes. Session data goes to an "unsaved" sibling, which a later start reads back.
 */
#include "EngineTestHelpers.h"

#include <map>

#if JUCE_LINUX || JUCE_MAC
 #include <sys/stat.h>
 #include <unistd.h>
#endif

using namespace EngineTest;

// The settings and bank-data files hold the user's settings and 384 programs: a file that
// exists but cannot be read is never written over, and a link keeps pointing at its file.

namespace
{
    // A stream that opens but fails in the middle of reading, as a disk with an I/O error does.
    class FailingStream final : public juce::InputStream
    {
    public:
        explicit FailingStream (juce::int64 size) : length (size) {}

        juce::int64 getTotalLength() override   { return length; }
        // isExhausted never turns true, so only the result of read ends a reading loop.
        bool isExhausted() override              { return false; }
        // Requests of up to 100 bytes succeed; any larger request fills the first 100 bytes and
        // returns -1, so a whole-file read fails after it has started.
        int read (void* dest, int numBytes) override
        {
            const int half = juce::jmin (numBytes, 100);
            std::fill_n (static_cast<char*> (dest), half, 'x');
            return half < numBytes ? -1 : half;
        }
        juce::int64 getPosition() override       { return 0; }
        bool setPosition (juce::int64) override  { return false; }

    private:
        juce::int64 length;
    };

    enum class Failure { cannotOpen, ioError, noPermission };

    struct FailureCase
    {
        const char* name;
        Failure failure;
    };

    // Every test loops over these three cases and names the active one with SCOPED_TRACE.
    const FailureCase failureCases[] =
    {
        { "cannot be opened (locked)", Failure::cannotOpen },
        { "read fails midway (I/O error)", Failure::ioError },
        { "no read permission", Failure::noPermission },
    };

    Bytes readFile (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return bytesOf (block);
    }

    void writeFile (const juce::File& file, const Bytes& bytes)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }

    Bytes textBytes (const juce::String& text)
    {
        // Copies the UTF-8 bytes of the text without a terminator, ready for writeFile.
        return Bytes (text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8());
    }

    class StoredFilesKeptTest : public ::testing::Test
    {
    protected:
        void SetUp() override       { clearSettingsFolder(); }
        void TearDown() override
        {
            // The engine goes first, so anything it writes when destroyed lands before the files
            // are made readable and the folder is cleared.
            engine.reset();
            unreadable.clear();
            chmodReadable (MidiCntrState::getSettingsFile());
            chmodReadable (MidiCntrState::getBankDataFile());
            clearSettingsFolder();
        }

        static void chmodReadable (const juce::File& file)
        {
           #if JUCE_LINUX || JUCE_MAC
            ::chmod (file.getFullPathName().toRawUTF8(), 0644);
           #else
            juce::ignoreUnused (file);
           #endif
        }

        /** Makes the file unreadable the given way; false when this machine can't do it. */
        bool makeUnreadable (const juce::File& file, Failure failure)
        {
            // The path is recorded for every kind of failure, and start's hook reads this map. A
            // noPermission entry falls through to a real FileInputStream, which then fails to
            // open.
            unreadable[file.getFullPathName()] = failure;

            switch (failure)
            {
                case Failure::cannotOpen:
                case Failure::ioError:
                    return true;

                // chmod 0 removes every permission. If the process can still open the file, the
                // case cannot be produced and the caller skips it; on other platforms it is always
                // skipped.
                case Failure::noPermission:
                   #if JUCE_LINUX || JUCE_MAC
                    ::chmod (file.getFullPathName().toRawUTF8(), 0);
                    // The super-user reads it anyway: nothing to test then.
                    return ! juce::FileInputStream (file).openedOk();
                   #else
                    return false;
                   #endif
            }

            return false;
        }

        void start()
        {
            MidiCntrState::Options options;
            options.portDriver = driver;
            options.hostIsLogic = 0;
            // The hook stands in for the engine's file reads: listed paths fail the chosen way,
            // others open normally, and a file that will not open yields nullptr.
            options.openFileForReading = [this] (const juce::File& file) -> std::unique_ptr<juce::InputStream>
            {
                const auto found = unreadable.find (file.getFullPathName());

                if (found != unreadable.end() && found->second == Failure::cannotOpen)
                    return nullptr;

                if (found != unreadable.end() && found->second == Failure::ioError)
                    return std::make_unique<FailingStream> (file.getSize());

                auto stream = std::make_unique<juce::FileInputStream> (file);
                return stream->openedOk() ? std::move (stream) : nullptr;
            };

            engine = std::make_unique<MidiCntrState> (options);
        }

        Bytes mirrorBytes (int k) const   { return EngineTest::mirrorBytes (*engine, k); }

        static Bytes userBankFile()
        {
            // Each byte is i * 7 + i / 256 cut to 8 bits, a pattern unlike zeros or the factory
            // banks, so data read from this file is easy to recognise.
            Bytes bytes (MidiCntrState::bankDataFileSize);

            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = (juce::uint8) (i * 7 + i / 256);

            return bytes;
        }

        std::shared_ptr<FakePortDriver> driver { makeDriver() };
        std::unique_ptr<MidiCntrState> engine;
        std::map<juce::String, Failure> unreadable;
    };
}

//==============================================================================
TEST_F (StoredFilesKeptTest, AnUnreadableSettingsFileIsNeverWrittenOver)
{
    const auto file = MidiCntrState::getSettingsFile();
    // Every item equal to 100, item 4 among them, becomes 7. Reading back 100 therefore means the
    // defaults are in use, and 7 means the user's file was read.
    const auto userSettings = textBytes (MidiCntrState::joinSettings (MidiCntrState::getDefaultSettings())
                                             .replace ("^|100|^", "^|7|^"));

    for (const auto& c : failureCases)
    {
        SCOPED_TRACE (c.name);
        clearSettingsFolder();
        writeFile (file, userSettings);

        // A case this machine cannot produce is skipped.
        if (! makeUnreadable (file, c.failure))
            continue;

        // Read before the engine starts, so the comparison after shutdown covers everything the
        // engine did to the file.
        const auto before = readFile (file);

        start();
        EXPECT_EQ (engine->getSettingsItem (4), "100");            // the defaults in memory
        EXPECT_TRUE (engine->settingsWereReset.load());
        // Changing item 42, which getMidiChannel reads below, and saving gives the session
        // settings that must end up beside the file rather than in it.
        engine->setSettingsItem (42, "9");
        engine->loadOrSaveSettings (1);
        engine.reset();

        chmodReadable (file);
        EXPECT_EQ (readFile (file), before);
        EXPECT_TRUE (file.existsAsFile());

        // The session's settings went beside it, and come back from there while it stays unreadable.
        const auto beside = MidiCntrState::getUnsavedSibling (file);
        // The sibling sits in the same folder under a name derived from the original.
        EXPECT_EQ (beside.getFileName(), "korvadin-unsaved.dat");
        EXPECT_TRUE (beside.loadFileAsString().contains ("^|9|^"));

        // The original is made unreadable again, so the channel 9 the new engine reports can only
        // come from the sibling.
        makeUnreadable (file, c.failure);
        start();
        EXPECT_EQ (engine->getMidiChannel(), 9);
        engine.reset();

        // Readable again: the user's own file is read.
        chmodReadable (file);
        // With the map cleared the hook no longer fails, so this start reads the original: item 4
        // is 7 again, no reset is flagged and no notice is pending.
        unreadable.clear();

        start();
        EXPECT_EQ (engine->getSettingsItem (4), "7");
        EXPECT_FALSE (engine->settingsWereReset.load());
        EXPECT_EQ (engine->takeUnreadFileNotice(), juce::String());
        engine.reset();
    }
}

TEST_F (StoredFilesKeptTest, AnUnreadableBankDataFileIsNeverWrittenOver)
{
    const auto file = MidiCntrState::getBankDataFile();
    const auto userBanks = userBankFile();

    for (const auto& c : failureCases)
    {
        SCOPED_TRACE (c.name);
        clearSettingsFolder();
        writeFile (file, userBanks);

        if (! makeUnreadable (file, c.failure))
            continue;

        const auto before = readFile (file);

        start();
        Bank_Program factory ("factory");
        factory.loadFactoryBank (1);
        // With the file unreadable, bank 1's mirror equals the factory bank loaded directly.
        EXPECT_EQ (mirrorBytes (1), Bytes (factory.bankData.begin(), factory.bankData.end()));

        const auto notice = engine->takeUnreadFileNotice();
        // The notice names the unreadable bank file and is handed out once; a second take returns
        // an empty string.
        EXPECT_TRUE (notice.contains ("dataDsk.mph")) << notice;
        EXPECT_EQ (engine->takeUnreadFileNotice(), juce::String());   // once

        // A program received in this session is kept beside the file.
        engine->storeProgram (true, 2, 5, Bytes (256, 0x4d).data(), 256);
        // The 256-byte program stored into bank 2, program 5 just before this is session data that
        // must be kept beside the original, never written into it.
        engine.reset();

        chmodReadable (file);
        EXPECT_EQ (readFile (file), before);

        const auto beside = MidiCntrState::getUnsavedSibling (file);
        // The sibling is a whole bank-data file of the usual size. While the original stays
        // unreadable, the next start takes program 2/5 from it.
        ASSERT_EQ (beside.getSize(), MidiCntrState::bankDataFileSize);

        makeUnreadable (file, c.failure);
        start();
        EXPECT_EQ (engine->getProgramCopy (2, 5), juce::Array<juce::uint8> (Bytes (256, 0x4d).data(), 256));
        engine.reset();
        chmodReadable (file);
        // Even after a second session that read from the sibling, the original is unchanged.
        EXPECT_EQ (readFile (file), before);

        unreadable.clear();

        start();
        // The 32768 bytes after the file's first 14, 128 programs of 256 bytes, are bank 0's
        // mirror.
        EXPECT_EQ (mirrorBytes (0), Bytes (userBanks.begin() + 14, userBanks.begin() + 14 + 32768));
        engine.reset();
    }
}

TEST_F (StoredFilesKeptTest, BothFilesUnreadableAreNamedInOneNotice)
{
    writeFile (MidiCntrState::getSettingsFile(), textBytes ("^|a|^^|b|^^|c|^"));
    writeFile (MidiCntrState::getBankDataFile(), userBankFile());
    // Only the bank file fails at first, so the notice names it alone.
    makeUnreadable (MidiCntrState::getBankDataFile(), Failure::ioError);

    start();
    EXPECT_EQ (engine->takeUnreadFileNotice(), "Can't read dataDsk.mph: left untouched");
    engine.reset();

    // Both at once: one notice names them both.
    makeUnreadable (MidiCntrState::getSettingsFile(), Failure::cannotOpen);
    start();
    // With both failing, one notice lists the settings file first, then the bank file.
    EXPECT_EQ (engine->takeUnreadFileNotice(), "Can't read korvadin.dat, dataDsk.mph: left untouched");
}

TEST_F (StoredFilesKeptTest, ASettingsFileOverOneMegabyteKeepsItsItems)
{
    // Valid settings, then junk: the items are read, the junk is dropped at the next save.
    auto list = MidiCntrState::getDefaultSettings();
    list.set (42, "5");
    list.set (44, "1");
    auto bytes = textBytes (MidiCntrState::joinSettings (list));
    // Padding with 'j' to 1536 KiB pushes the file past one megabyte while the valid items stay at
    // its start.
    bytes.resize (1536 * 1024, 'j');
    writeFile (MidiCntrState::getSettingsFile(), bytes);

    start();
    EXPECT_FALSE (engine->settingsWereReset.load());
    // Items 42 and 44 read back as channel 5 and clock on, so the oversized file was parsed rather
    // than reset.
    EXPECT_EQ (engine->getMidiChannel(), 5);
    EXPECT_TRUE (engine->clockOn.load());
    engine.reset();

    const auto saved = MidiCntrState::getSettingsFile().loadFileAsString();
    // The saved file begins like the written list and has no 'j' left, so the save wrote the items
    // alone.
    EXPECT_TRUE (saved.startsWith (MidiCntrState::joinSettings (list).substring (0, 40)));
    EXPECT_FALSE (saved.containsChar ('j'));
    EXPECT_EQ (MidiCntrState::splitSettings (saved)[42], "5");
}

TEST_F (StoredFilesKeptTest, LinksKeepPointingAtTheFilesTheyName)
{
   #if JUCE_LINUX || JUCE_MAC
    // The user keeps the files elsewhere and links them into the settings folder.
    const auto elsewhere = MidiCntrState::getSettingsFolder().getSiblingFile ("synced");
    elsewhere.createDirectory();

    const auto settingsTarget = elsewhere.getChildFile ("settings.txt");
    const auto bankTarget = elsewhere.getChildFile ("banks.bin");
    const auto bankLink2 = elsewhere.getChildFile ("banks-link");    // a link to a link
    writeFile (settingsTarget, textBytes ("^|a|^^|b|^^|c|^"));
    writeFile (bankTarget, userBankFile());

    MidiCntrState::getSettingsFolder().createDirectory();
    // createSymbolicLink is called on the target with the link's path, so the settings file
    // becomes a link to settings.txt; banks-link in turn points at banks.bin.
    ASSERT_TRUE (settingsTarget.createSymbolicLink (MidiCntrState::getSettingsFile(), true));
    ASSERT_TRUE (bankTarget.createSymbolicLink (bankLink2, true));
    // A relative link: resolved from the link's own folder.
    ASSERT_EQ (::symlink ("../synced/banks-link", MidiCntrState::getBankDataFile().getFullPathName().toRawUTF8()), 0);

    // The bank file link is relative, so it resolves from the settings folder to
    // ../synced/banks-link and on to banks.bin.
    start();
    EXPECT_EQ (engine->getSettingsItem (1), "b");
    // Storing program 0 of bank 0 gives the session bank data to save when the engine is
    // destroyed.
    engine->storeProgram (true, 0, 0, Bytes (256, 0x61).data(), 256);
    engine.reset();

    for (const auto& link : { MidiCntrState::getSettingsFile(), MidiCntrState::getBankDataFile(), bankLink2 })
        EXPECT_TRUE (link.isSymbolicLink()) << link.getFullPathName();

    // The target still starts with the user's three items, so the settings save went through the
    // link into settings.txt.
    EXPECT_TRUE (settingsTarget.loadFileAsString().startsWith ("^|a|^^|b|^^|c|^^|0|^"));
    const auto banks = readFile (bankTarget);
    ASSERT_EQ (banks.size(), (size_t) MidiCntrState::bankDataFileSize);
    // Program 0 of bank 0 sits right after the 14-byte start of the file, so the 0x61 bytes in
    // banks.bin show the save followed both links. No unsaved sibling is left beside the bank
    // link.
    EXPECT_EQ (Bytes (banks.begin() + 14, banks.begin() + 14 + 256), Bytes (256, 0x61));

    // Nothing was left in the settings folder but the links and the port settings.
    EXPECT_FALSE (MidiCntrState::getUnsavedSibling (MidiCntrState::getBankDataFile()).exists());
    elsewhere.deleteRecursively();
   #endif
}
