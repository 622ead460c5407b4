#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/EditorTestHelpers.h"
#include "engine/processor/TavrelAudioProcessor.h"
#include "library/FileMan.h"
#include "model/MenuRunner.h"
#include "model/ProgramCategoryNames.h"
#include "model/Bank_Program.h"
#include "model/ProgramRecord.h"
#include "model/SYN_Program.h"

#include <initializer_list>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

/** Fixtures shared by the library window's tests: scripted file dialogs, program
    records and files made here.
*/
namespace LibraryTestSupport
{
    /** Scripts FileMan's dialogs while it lives: each dialog takes the next answer (none
        left: cancelled), overwrite questions get overwriteAnswer, messages are kept.
    */
    struct ScriptedDialogs
    {
        ScriptedDialogs()
        {
            FileMan::Script script;
            script.chooseFile = [this] (const FileMan::DialogRequest& request)
            {
                requests.push_back (request);

                if (answers.isEmpty())
                    return juce::File();

                auto answer = answers.getReference (0);
                answers.remove (0);
                return answer;
            };
            script.confirmOverwrite = [this] (const juce::File& file)
            {
                overwriteQuestions.add (file);
                return overwriteAnswer;
            };
            script.showMessage = [this] (const juce::String& title, const juce::String& text)
            {
                messages.add (title + ": " + text);
            };
            FileMan::setScript (std::move (script));
        }

        ~ScriptedDialogs()   { FileMan::setScript ({}); }

        juce::Array<juce::File> answers;
        std::vector<FileMan::DialogRequest> requests;
        juce::Array<juce::File> overwriteQuestions;
        bool overwriteAnswer = true;
        juce::StringArray messages;
    };

    /** Makes every file write past a few bytes fail while it lives, also for root (whom
        a read-only folder does not stop): the process's file size limit.
    */
    struct ScopedWriteFailure
    {
        explicit ScopedWriteFailure (rlim_t limitBytes = 64)
        {
            getrlimit (RLIMIT_FSIZE, &saved);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            auto limited = saved;
            limited.rlim_cur = limitBytes;
            setrlimit (RLIMIT_FSIZE, &limited);
        }

        ~ScopedWriteFailure()
        {
            setrlimit (RLIMIT_FSIZE, &saved);
            std::signal (SIGXFSZ, previousHandler);
        }

        rlimit saved {};
        void (*previousHandler) (int) = nullptr;
    };

    /** A fresh folder under the temporary folder, removed at the end of the run. */
    inline juce::File makeTempFolder()
    {
        static juce::TemporaryFile root ("tavrel-library-tests", juce::TemporaryFile::useHiddenFile);
        root.getFile().createDirectory();
        auto folder = root.getFile().getNonexistentChildFile ("case", {}, false);
        folder.createDirectory();
        return folder;
    }

    inline juce::File writeTempFile (const juce::String& name, const juce::MemoryBlock& content)
    {
        auto file = makeTempFolder().getChildFile (name);
        file.create();   // replaceWithData deletes the file for an empty block
        if (content.getSize() > 0)
            file.replaceWithData (content.getData(), content.getSize());
        return file;
    }

    /** A file of that size that holds no data blocks (reads as zeros). */
    inline juce::File makeSparseFile (const juce::String& name, juce::int64 size)
    {
        auto file = makeTempFolder().getChildFile (name);
        file.create();
        EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) size), 0);
        return file;
    }

    /** The process's peak resident memory so far, in bytes. */
    inline juce::int64 getPeakResidentBytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
       #if JUCE_MAC
        return (juce::int64) usage.ru_maxrss;
       #else
        return (juce::int64) usage.ru_maxrss * 1024;
       #endif
    }

    inline juce::MemoryBlock bytes (std::initializer_list<int> values)
    {
        juce::MemoryBlock block;
        for (auto v : values)
        {
            const auto b = (juce::uint8) v;
            block.append (&b, 1);
        }
        return block;
    }

    inline juce::MemoryBlock concat (std::initializer_list<juce::MemoryBlock> parts)
    {
        juce::MemoryBlock block;
        for (const auto& part : parts)
            block.append (part.getData(), part.getSize());
        return block;
    }

    /** A default record with the given name and category, and one distinguishing byte. */
    inline juce::MemoryBlock makeRecord (const juce::String& name, int category = 0, int variant = 0)
    {
        SYN_Program program;
        program.setName (name);
        program.programData.set (ProgramRecord::categoryByte, (juce::uint8) category);
        program.programData.set (0, (juce::uint8) (variant & 127));
        program.programData.set (250, (juce::uint8) ((variant >> 7) & 255));
        return juce::MemoryBlock (program.programData.begin(), (size_t) ProgramRecord::numBytes);
    }

    inline juce::MemoryBlock makeProgramDump (const juce::String& name, int program)
    {
        const auto record = makeRecord (name, 0, program);
        return ProgramRecord::createProgramDump (static_cast<const juce::uint8*> (record.getData()), 0, program);
    }

    inline juce::MemoryBlock makeEditBufferDump (const juce::String& name, int variant)
    {
        const auto record = makeRecord (name, 0, variant);
        return ProgramRecord::createEditBufferDump (static_cast<const juce::uint8*> (record.getData()));
    }

    /** Counts the host notifications that say the programs changed. */
    struct ProgramChangeCounter final : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.programChanged)
                ++count;
        }

        int count = 0;
    };

    /** A processor on a fake driver in an emptied settings folder, menus scripted by a
        queue of answers (none left: dismissed), file dialogs scripted.
    */
    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            MidiCntrState::getSettingsFolder().deleteRecursively();
            driver = std::make_shared<FakePortDriver>();
            processor = std::make_unique<TavrelAudioProcessor> (false, driver, 0);
            processor->addListener (&hostChanges);

            MenuRunner::setScript ([this] (const juce::PopupMenu& menu)
            {
                shownMenus.push_back (MenuRunner::listItems (menu));

                if (menuAnswers.isEmpty())
                    return 0;

                const int answer = menuAnswers.getFirst();
                menuAnswers.remove (0);
                return answer;
            });
        }

        void TearDown() override
        {
            MenuRunner::setScript ({});
            processor->removeListener (&hostChanges);
            processor.reset();
            driver.reset();
            MidiCntrState::getSettingsFolder().deleteRecursively();
        }

        MidiCntrState& engine()   { return processor->getEngine(); }

        Bank_Program& presetBank()   { return *engine().getPresetBank(); }

        juce::MemoryBlock slotBytes (int slot)
        {
            const juce::ScopedLock sl (engine().getBankLock());
            const auto bytes = presetBank().getProgram (slot);
            return juce::MemoryBlock (bytes.begin(), (size_t) bytes.size());
        }

        juce::MemoryBlock editBufferBytes()
        {
            const juce::ScopedLock sl (engine().getBankLock());
            const auto bytes = ProgramRecord::readRecord (presetBank().editBuffer, 0);
            return juce::MemoryBlock (bytes.begin(), (size_t) bytes.size());
        }

        void setEditBuffer (const juce::MemoryBlock& record)
        {
            const juce::ScopedLock sl (engine().getBankLock());
            presetBank().setEditBuffer (record.getData(), (int) record.getSize());
        }

        std::shared_ptr<FakePortDriver> driver;
        std::unique_ptr<TavrelAudioProcessor> processor;
        ProgramChangeCounter hostChanges;
        ScriptedDialogs dialogs;
        juce::Array<int> menuAnswers;
        std::vector<std::vector<MenuRunner::Item>> shownMenus;
    };

    using EditorTest::makeMouseEvent;
    using EditorTest::pump;
    using EditorTest::pumpUntil;

    /** A press and release at a point of a component, through its own handlers. */
    inline void click (juce::Component& component, juce::Point<int> at,
                       juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        component.mouseDown (makeMouseEvent (component, at, mods));
        component.mouseUp (makeMouseEvent (component, at, juce::ModifierKeys()));
    }
}
