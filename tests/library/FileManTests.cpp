/*
 * Tests the file manager's dialog types, browsing, size limits and its readers for single-program,
 * bank and library files, plus the helper that writes a block to a file. In each test a
 * ScriptedDialogs object records every dialog request and message and hands out the files queued
 * in its answers. When nothing is queued, the dialog acts as cancelled. The readers look for F0…F7
 * messages 300 bytes long, and every refused file must produce exactly one message that names it
 * in quotes. The write tests check that a failed write leaves the old file as it was, with nothing
 * left beside it.
 */
#include <gtest/gtest.h>

#include "library/FileMan.h"
#include "engine/MidiCntrState.h"
#include "model/ProgramRecord.h"
#include "LibraryTestSupport.h"

namespace
{
    using namespace LibraryTestSupport;

    //==============================================================================
    TEST (FileManDialogTypes, TitlesAndFiltersFollowTheTable)
    {
        // Types below 100 open and types from 100 up save; each row pairs a type with the title
        // and filter that browse must put on its dialog.
        struct Case { int type; const char* title; const char* filter; };

        const Case cases[] =
        {
            { 1,   "Load Single Rized Program",  "*.m_p;*.syx" },
            { 3,   "Load Rized Program Bank",    "*.m_b;*.syx" },
            { 4,   "Load Program Library",       "*.m_l" },
            { 6,   "Load Rized Data",            ".mph" },
            { 10,  "Load FX Preset Bank",        "*.fxb" },
            { 11,  "Load FX Preset",             "*.fxp" },
            { 104, "Save Rized Program Library", "*.m_l" },
            { 106, "Save Rized Data",            "*.mph" },
            { 110, "Save FX Preset Bank",        "*.fxb" },
            { 111, "Save FX Preset",             "*.fxp" }
        };

        ScriptedDialogs dialogs;

        for (const auto& c : cases)
        {
            // A fresh FileMan per case, so no earlier type's title or patterns carry over.
            FileMan fileMan;
            fileMan.browse (c.type >= 100 ? FileMan::saveAction : FileMan::openAction, c.type, "Name");

            // ASSERT ends the test here when the count is wrong, so the [0] reads below never
            // index an empty list.
            ASSERT_EQ (dialogs.requests.size(), 1u) << c.type;
            EXPECT_EQ (dialogs.requests[0].title, juce::String (c.title)) << c.type;
            EXPECT_EQ (dialogs.requests[0].filter, juce::String (c.filter)) << c.type;
            EXPECT_EQ (dialogs.requests[0].isSave, c.type >= 100) << c.type;
            // Cleared so that the next case finds its own request at index 0.
            dialogs.requests.clear();
        }
    }

    TEST (FileManDialogTypes, UnknownTypeEmptiesPatternsAndKeepsTitle)
    {
        FileMan fileMan;
        // A known type sets the title first; the unknown type 8 then returns false, keeps that
        // title and leaves no filter patterns.
        fileMan.setDialogType (4);
        EXPECT_FALSE (fileMan.setDialogType (8));
        EXPECT_EQ (fileMan.dialogTitle, "Load Program Library");
        EXPECT_TRUE (fileMan.patterns.isEmpty());
    }

    TEST (FileManBrowse, OpenStartsInTheSettingsFolderAndKeepsTheChoice)
    {
        ScriptedDialogs dialogs;
        // The file need not exist; the scripted dialog just returns it as the user's pick.
        const auto picked = makeTempFolder().getChildFile ("lib.m_l");
        dialogs.answers.add (picked);

        FileMan fileMan;
        ASSERT_TRUE (fileMan.browse (FileMan::openAction, 4, {}));
        EXPECT_EQ (fileMan.chosenPath, picked.getFullPathName());
        // The dialog starts in the settings folder, and browse must have created that folder by
        // then.
        EXPECT_EQ (dialogs.requests[0].initialFile, FileMan::getSettingsFolder());
        EXPECT_TRUE (FileMan::getSettingsFolder().isDirectory());

        // A cancelled dialog keeps the previous choice.
        EXPECT_FALSE (fileMan.browse (FileMan::openAction, 4, {}));
        // No answer is left, so the dialog cancels and chosenPath still holds the earlier pick.
        EXPECT_EQ (fileMan.chosenPath, picked.getFullPathName());

        // Only actions 98 and 99 open a dialog.
        EXPECT_FALSE (fileMan.browse (97, 4, {}));
        // Still two requests from the two earlier browses, so action 97 opened no dialog.
        EXPECT_EQ (dialogs.requests.size(), 2u);
    }

    TEST (FileManBrowse, SaveProposesTheDefaultNameAsALegalFileName)
    {
        ScriptedDialogs dialogs;
        FileMan fileMan;
        // A default name with parent-folder steps and a colon; the proposed file must stay
        // directly inside the settings folder.
        fileMan.browse (FileMan::saveAction, 111, "../../etc/pass:wd");

        ASSERT_EQ (dialogs.requests.size(), 1u);
        const auto proposed = dialogs.requests[0].initialFile;
        EXPECT_EQ (proposed.getParentDirectory(), FileMan::getSettingsFolder());
        // The parent check above already keeps the file in the folder; this one makes sure no
        // separator is left in the name.
        EXPECT_FALSE (proposed.getFileName().containsChar ('/'));
    }

    TEST (FileManBrowse, SaveExtensionRule)
    {
        struct Case { int type; const char* typed; const char* expectedName; };

        // The type's extension is added unless the typed name already ends in one. Going by these
        // rows, the one-character suffix ".a" does not count as one and gets ".m_l", while ".ab"
        // counts and is kept.
        const Case cases[] =
        {
            { 104, "Untitled",          "Untitled.m_l" },
            { 104, "Mine.a",            "Mine.a.m_l" },
            { 104, "Mine.ab",           "Mine.ab" },
            { 104, "Mine.m_l",          "Mine.m_l" },
            { 110, "Rized Preset Bank", "Rized Preset Bank.fxb" },
            { 111, "Pad",               "Pad.fxp" }
        };

        // Dots in the folder's name check that only the file name's own suffix decides the rule.
        const auto folder = makeTempFolder().getChildFile ("with.dots");
        folder.createDirectory();

        for (const auto& c : cases)
        {
            ScriptedDialogs dialogs;
            // The dialog returns exactly what was typed; chosenPath must then be that name with
            // the rule applied.
            dialogs.answers.add (folder.getChildFile (c.typed));

            FileMan fileMan;
            ASSERT_TRUE (fileMan.browse (FileMan::saveAction, c.type, c.typed)) << c.typed;
            EXPECT_EQ (fileMan.chosenPath, folder.getChildFile (c.expectedName).getFullPathName()) << c.typed;
        }
    }

    TEST (FileManBrowse, OverwriteQuestionIsAboutTheFinalPath)
    {
        const auto folder = makeTempFolder();
        const auto existing = folder.getChildFile ("Mine.m_l");
        existing.replaceWithText ("old");

        ScriptedDialogs dialogs;
        // The user typed "Mine", but the question must be about Mine.m_l, the path after the
        // extension is added, which already exists.
        dialogs.overwriteAnswer = false;
        dialogs.answers.add (folder.getChildFile ("Mine"));

        FileMan fileMan;
        // A marker that shows a refused overwrite leaves chosenPath unchanged.
        fileMan.chosenPath = "before";
        EXPECT_FALSE (fileMan.browse (FileMan::saveAction, 104, "Untitled"));
        ASSERT_EQ (dialogs.overwriteQuestions.size(), 1);
        EXPECT_EQ (dialogs.overwriteQuestions[0], existing);
        EXPECT_EQ (fileMan.chosenPath, "before");

        dialogs.overwriteAnswer = true;
        dialogs.answers.add (folder.getChildFile ("Mine"));
        // The same pick with a yes answer is accepted and stores the final path with its
        // extension.
        EXPECT_TRUE (fileMan.browse (FileMan::saveAction, 104, "Untitled"));
        EXPECT_EQ (fileMan.chosenPath, existing.getFullPathName());

        // A new file asks nothing.
        dialogs.answers.add (folder.getChildFile ("New"));
        EXPECT_TRUE (fileMan.browse (FileMan::saveAction, 104, "Untitled"));
        // Still two questions: New.m_l does not exist, so that save asked none.
        EXPECT_EQ (dialogs.overwriteQuestions.size(), 2);
    }

    TEST (FileManReadFileData, MissingFilesAndFoldersReadAsNothing)
    {
        const auto folder = makeTempFolder();
        const auto file = folder.getChildFile ("data.bin");
        file.replaceWithData ("abc", 3);

        FileMan fileMan;
        // A stale byte; a successful read must leave fileData empty, not still holding it.
        fileMan.fileData.append ("x", 1);
        // readFileData returns the file's three bytes, yet fileData afterwards holds none of them.
        EXPECT_EQ (fileMan.readFileData (file.getFullPathName()).getSize(), 3u);
        EXPECT_EQ (fileMan.fileData.getSize(), 0u);
        // A folder, a missing file and an empty path each read as an empty block.
        EXPECT_EQ (fileMan.readFileData (folder.getFullPathName()).getSize(), 0u);
        EXPECT_EQ (fileMan.readFileData (folder.getChildFile ("none").getFullPathName()).getSize(), 0u);
        EXPECT_EQ (fileMan.readFileData ({}).getSize(), 0u);
    }

    //==============================================================================
    TEST (FileManProgramReader, FindsTheFirstMessage)
    {
        const auto dumpA = makeProgramDump ("Alpha", 3);
        const auto dumpB = makeProgramDump ("Beta", 4);
        const auto editDump = makeEditBufferDump ("Gamma", 5);

        juce::MemoryBlock oversized (dumpA);
        // Inserting one byte at offset 10 of the 300-byte dump makes the first F0…F7 span 301
        // bytes long. That size is refused even though a good dump follows it.
        oversized.insert ("\x11", 1, 10);   // a 301-byte first message

        struct Case { const char* what; juce::MemoryBlock file; bool decoded; const char* name; };

        // Stray bytes before and after are skipped, and with two dumps the first one wins. An
        // edit-buffer dump also decodes. No F0, no closing F7, or a span of only nine bytes all
        // decode nothing.
        const Case cases[] =
        {
            { "plain dump",            dumpA,                                   true,  "Alpha" },
            { "stray bytes around",    concat ({ bytes ({ 1, 2, 3, 0xf7 }), dumpA, bytes ({ 9, 9 }) }), true, "Alpha" },
            { "two messages",          concat ({ dumpB, dumpA }),               true,  "Beta" },
            { "edit-buffer dump",      editDump,                                true,  "Gamma" },
            { "301-byte first message", concat ({ oversized, dumpA }),          false, nullptr },
            { "no F0",                 bytes ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }), false, nullptr },
            { "F0 without F7",         bytes ({ 1, 0xf0, 3, 4, 5, 6, 7, 8, 9, 10, 11 }), false, nullptr },
            { "nine bytes",            bytes ({ 0xf0, 2, 3, 4, 5, 6, 7, 8, 0xf7 }), false, nullptr },
            { "empty",                 juce::MemoryBlock(),                     false, nullptr }
        };

        for (const auto& c : cases)
        {
            // Fresh dialogs per case, so the message count below covers only this case.
            ScriptedDialogs dialogs;
            dialogs.answers.add (writeTempFile ("program.syx", c.file));

            FileMan fileMan;
            EXPECT_EQ (fileMan.loadSingleProgram(), c.decoded) << c.what;

            // Whatever happened, the caller finds a program.
            ASSERT_NE (fileMan.program, nullptr) << c.what;

            // A file without a program is refused with a message that names it.
            ASSERT_EQ (dialogs.messages.size(), c.decoded ? 0 : 1) << c.what;
            if (! c.decoded)
            {
                EXPECT_TRUE (dialogs.messages[0].contains ("\"program.syx\"")) << dialogs.messages[0];
            }

            if (c.decoded)
                EXPECT_EQ (fileMan.program->getName().trimEnd(), juce::String (c.name)) << c.what;
            else
                EXPECT_EQ (fileMan.program->getName().trimEnd(), "Untitled") << c.what;
        }
    }

    TEST (FileManProgramReader, CancelReadsNothing)
    {
        // Nothing queued: the dialog is cancelled, the result is false, and no file bytes end up
        // in fileData.
        ScriptedDialogs dialogs;
        FileMan fileMan;
        EXPECT_FALSE (fileMan.loadSingleProgram());
        ASSERT_NE (fileMan.program, nullptr);
        EXPECT_EQ (fileMan.fileData.getSize(), 0u);
    }

    TEST (FileManBankReader, CollectsEveryWholeDump)
    {
        juce::MemoryBlock stray;

        // Four dumps, each after five stray bytes; every one is found.
        for (int i = 0; i < 4; ++i)
        {
            stray.append ("\x01\x02\x03\x04\x05", 5);
            const auto dump = makeProgramDump ("P" + juce::String (i), i);
            stray.append (dump.getData(), dump.getSize());
        }

        // An F0 whose byte 299 is no F7, right before a real dump: skipped, and the
        // search goes on at the next byte.
        auto broken = makeProgramDump ("Broken", 0);
        // Byte 299 is the last of the 300; clearing it leaves an F0 with no F7 at the place where
        // a dump must end.
        static_cast<juce::uint8*> (broken.getData())[299] = 0x00;
        // A lone F0 directly before a real dump: the search must move on one byte, not 300, or it
        // would step past the good dump.
        auto brokenThenDump = concat ({ bytes ({ 0xf0 }), makeProgramDump ("Found", 1) });

        juce::MemoryBlock many;
        // 130 dumps, more than 128 programs; the reader collects every one, with program numbers
        // wrapping at 128.
        for (int i = 0; i < 130; ++i)
            many.append (makeProgramDump ("M" + juce::String (i), i % 128).getData(), 300);

        auto cut = makeProgramDump ("Cut", 0);
        // One byte short of a whole dump, so nothing is found.
        cut.setSize (299);

        struct Case { const char* what; juce::MemoryBlock file; int count; };

        const Case cases[] =
        {
            { "stray bytes before each dump", stray, 4 },
            { "broken dump",                  broken, 0 },
            { "F0 before a dump",             brokenThenDump, 1 },
            { "130 dumps",                    many, 130 },
            { "exactly one dump",             makeProgramDump ("One", 0), 1 },
            { "299 bytes",                    cut, 0 },
            { "nine bytes",                   bytes ({ 0xf0, 2, 3, 4, 5, 6, 7, 8, 0xf7 }), 0 }
        };

        for (const auto& c : cases)
        {
            ScriptedDialogs dialogs;
            dialogs.answers.add (writeTempFile ("bank.syx", c.file));

            FileMan fileMan;
            // Success means at least one dump was collected.
            EXPECT_EQ (fileMan.loadProgramBank(), c.count > 0) << c.what;
            ASSERT_NE (fileMan.program, nullptr) << c.what;
            ASSERT_EQ (dialogs.messages.size(), c.count > 0 ? 0 : 1) << c.what;
            if (c.count == 0)
            {
                EXPECT_TRUE (dialogs.messages[0].contains ("\"bank.syx\"")) << dialogs.messages[0];
            }

            if (c.count > 0)
            {
                EXPECT_EQ (fileMan.program->dumpCount, c.count) << c.what;
                // The program's data and fileData both hold only the dumps, 300 bytes each, with
                // every stray byte dropped; for example, 4 dumps give 1200 bytes.
                EXPECT_EQ (fileMan.program->programData.size(), 300 * c.count) << c.what;
                EXPECT_EQ ((int) fileMan.fileData.getSize(), 300 * c.count) << c.what;
            }
        }
    }

    TEST (FileManBankReader, DumpsAreAppendedAfterWhatTheBlockHeld)
    {
        // 300-byte dump, three stray bytes, 300-byte dump: the second dump starts at file offset
        // 303.
        const auto file = concat ({ makeProgramDump ("First", 0), bytes ({ 0xf0, 1, 2 }), makeProgramDump ("Second", 1) });

        juce::MemoryBlock dumps ("held", 4);
        // Dumps are appended after the block's existing four bytes: 4 + 2 × 300 = 604.
        ASSERT_EQ (FileMan::collectProgramDumps (file, dumps), 2);
        ASSERT_EQ (dumps.getSize(), 604u);
        EXPECT_EQ (std::memcmp (dumps.getData(), "held", 4), 0);
        EXPECT_EQ (std::memcmp (static_cast<const char*> (dumps.getData()) + 4, file.getData(), 300), 0);
        EXPECT_EQ (std::memcmp (static_cast<const char*> (dumps.getData()) + 304, static_cast<const char*> (file.getData()) + 303, 300), 0);

        juce::MemoryBlock none ("held", 4);
        // An F0…F7 span of 11 bytes is no dump; the block keeps its four bytes untouched.
        EXPECT_EQ (FileMan::collectProgramDumps (bytes ({ 0xf0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xf7 }), none), 0);
        EXPECT_EQ (none.getSize(), 4u);
    }

    TEST (FileManBankReader, DumpsComeOutInFileOrderAndDecodeIntoABank)
    {
        juce::MemoryBlock file;
        for (int i = 0; i < 3; ++i)
        {
            // Two stray bytes before each dump test that file order survives the skipping.
            file.append ("xx", 2);
            file.append (makeProgramDump ("Slot " + juce::String (i), i).getData(), 300);
        }

        ScriptedDialogs dialogs;
        dialogs.answers.add (writeTempFile ("bank.m_b", file));

        FileMan fileMan;
        ASSERT_TRUE (fileMan.loadProgramBank());

        Bank_Program bank ("");
        // The collected dumps decode as a bank, slot i named "Slot i", which shows that the order
        // is kept.
        bank.importSysexBank (fileMan.fileData);

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (bank.getProgramName (i).trimEnd(), "Slot " + juce::String (i));
    }

    TEST (FileManReaders, AFileTooLargeForItsTypeIsRefusedUnread)
    {
        // Sparse: the file takes no room on disk, but reading it whole would take memory.
        const auto huge = makeSparseFile ("huge.bin", 300 * 1024 * 1024);
        // Peak resident memory is compared after the loop; reading the 300 MiB file whole would
        // push it well past the 100 MiB bound.
        const auto peakBefore = getPeakResidentBytes();

        struct Case { const char* what; std::function<bool (FileMan&)> load; };
        const Case cases[] =
        {
            { "program file", [] (FileMan& f) { return f.loadSingleProgram(); } },
            { "bank file",    [] (FileMan& f) { return f.loadProgramBank(); } },
            { "library file", [] (FileMan& f) { return f.loadLibraryFile(); } }
        };

        for (const auto& c : cases)
        {
            ScriptedDialogs dialogs;
            dialogs.answers.add (huge);
            FileMan fileMan;
            // Each of the three readers must refuse the file before reading it, leave fileData
            // empty and report "too large".
            EXPECT_FALSE (c.load (fileMan)) << c.what;
            EXPECT_EQ (fileMan.fileData.getSize(), 0u) << c.what;
            ASSERT_EQ (dialogs.messages.size(), 1) << c.what;
            EXPECT_TRUE (dialogs.messages[0].contains ("\"huge.bin\" is too large")) << dialogs.messages[0];
        }

        EXPECT_LT (getPeakResidentBytes() - peakBefore, (juce::int64) 100 * 1024 * 1024);

        // At the limit a file is read.
        ScriptedDialogs dialogs;
        // A file exactly at the single-program limit passes the size check and is read; it holds
        // no dump, so it fails later with "holds no program", which shows the limit itself is
        // allowed.
        dialogs.answers.add (makeSparseFile ("limit.m_p", FileMan::getMaximumFileSize (FileMan::singleProgramFile)));
        FileMan fileMan;
        EXPECT_FALSE (fileMan.loadSingleProgram());
        EXPECT_TRUE (dialogs.messages[0].contains ("holds no program")) << dialogs.messages[0];
    }

    //==============================================================================
    TEST (LibraryFileWrite, FailedWriteKeepsTheOldFile)
    {
        const auto folder = makeTempFolder();
        const auto target = folder.getChildFile ("keep.m_l");
        target.replaceWithText ("old content");

        // A root user can write into a read-only folder, so this case runs only for other users.
        if (geteuid() != 0)
        {
            // With the folder read-only, no new file can be created in it, so the write must fail.
            ASSERT_TRUE (folder.setReadOnly (true));
            const bool written = MidiCntrState::writeBlockToFile (juce::MemoryBlock ("new", 3), target);
            // The folder's write access is restored right away, so the steps below can use it
            // again.
            folder.setReadOnly (false);
            EXPECT_FALSE (written);
            EXPECT_EQ (target.loadFileAsString(), "old content");
        }

        // Larger than the stream's buffer, and smaller: a short write of the buffer fails too.
        for (size_t size : { 20000, 1000 })
        {
            // Each size runs under its own failure scope, from a buffered short write up to one
            // larger than the buffer.
            ScopedWriteFailure failure;
            EXPECT_FALSE (MidiCntrState::writeBlockToFile (juce::MemoryBlock (size, true), target)) << size;
        }

        EXPECT_EQ (target.loadFileAsString(), "old content");
        // The old content is intact and the folder still holds only keep.m_l, so a failed write
        // leaves no partial file behind.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    }

    TEST (LibraryFileWrite, ReplacesAndCreatesFolders)
    {
        // Neither a nor b exists; the first write must create both folders.
        const auto target = makeTempFolder().getChildFile ("a/b/file.fxp");
        ASSERT_TRUE (MidiCntrState::writeBlockToFile (juce::MemoryBlock ("one", 3), target));
        // A second write replaces the first one's content.
        ASSERT_TRUE (MidiCntrState::writeBlockToFile (juce::MemoryBlock ("two!", 4), target));
        EXPECT_EQ (target.loadFileAsString(), "two!");
        // A path that is a folder cannot be written.
        EXPECT_FALSE (MidiCntrState::writeBlockToFile (juce::MemoryBlock ("x", 1), target.getParentDirectory()));
    }
}
