#pragma once

#include "MainWindowTestFixture.h"

#include "controls/EditorPanel.h"
#include "controls/LCD_Comp.h"
#include "controls/ProgBar.h"
#include "controls/QonsLabel.h"
#include "engine/processor/HostParameters.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/BankComp.h"
#include "mainwindow/WriteSnd.h"
#include "model/ProgramRecord.h"

#include <vector>

/** An open editor on a processor whose engine talks to the simulated synthesizer, with
    the synthesizer's banks filled with distinct test programs and menus scripted.
*/
namespace BankTest
{
    using namespace EditorTest;
    using Bytes = std::vector<juce::uint8>;

    inline Bytes toBytes (const juce::Array<juce::uint8>& a)    { return Bytes (a.begin(), a.end()); }
    inline Bytes toBytes (const SimulatedSynth::Record& r)      { return Bytes (r.begin(), r.end()); }

    inline Bytes toBytes (const juce::MemoryBlock& block)
    {
        auto* data = static_cast<const juce::uint8*> (block.getData());
        return Bytes (data, data + block.getSize());
    }

    /** Presses a command button as its user does. */
    inline void pressButton (QonsBut& button)
    {
        if (button.innerButton != nullptr)
            button.buttonClicked (button.innerButton.get());
        else
            button.mouseDown (makeMouseEvent (button, { 2, 2 }));
    }

    class BankFixture : public MainWindowFixture
    {
    protected:
        void SetUp() override
        {
            MainWindowFixture::SetUp();
            synth->fillWithTestPrograms (4711);
        }

        /** Answers every menu with the item the function picks; records the menus' items. */
        void scriptMenus (std::function<int (const std::vector<MenuRunner::Item>&)> pick)
        {
            MenuRunner::setScript ([this, pick] (const juce::PopupMenu& menu)
            {
                menus.push_back (MenuRunner::listItems (menu));
                return pick (menus.back());
            });
        }

        /** Answers the next menus with these ids in turn, then dismisses. */
        void scriptMenuChoices (std::vector<int> ids)
        {
            auto next = std::make_shared<size_t> (0);
            scriptMenus ([ids, next] (const std::vector<MenuRunner::Item>&)
            {
                return *next < ids.size() ? ids[(*next)++] : 0;
            });
        }

        BankComp& openBankPage()
        {
            if (! main->isBankPageShown())
                main->qonsbutClicked (99);

            pump();
            return *main->getBankPage();
        }

        /** Presses a bank page button whose command goes through a menu, and lets the
            page's change message reach the main component.
        */
        void pressPageButton (QonsBut& button)
        {
            pressButton (button);
            pump();
        }

        /** A click on a row of the page's list (counted from the first row shown), as its
            user does it.
        */
        void clickRow (int visibleRow, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), int x = 80)
        {
            auto& list = main->getBankPage()->programList;
            list.mouseDown (makeMouseEvent (list, { x, visibleRow * list.rowHeight + 5 }, mods));
            pump();
        }

        /** What the user hears and the host sees: the edit buffer and the current program on
            both sides of the cable, and every host value.
        */
        struct SoundInUse
        {
            Bytes editBuffer, synthsEditBuffer;
            std::pair<int, int> current, synthsCurrent;
            std::vector<float> hostValues;
        };

        SoundInUse soundInUse()
        {
            SoundInUse sound;
            sound.editBuffer = toBytes (engine().getEditBufferCopy());
            sound.synthsEditBuffer = toBytes (synth->getEditBuffer());
            sound.current = { engine().synthBank.load(), engine().synthProgram.load() };
            sound.synthsCurrent = { synth->getCurrentBank(), synth->getCurrentProgram() };

            for (int i = 0; i < HostParameters::numParameters; ++i)
                sound.hostValues.push_back (processor->getHostValue (i));

            return sound;
        }

        /** Makes slot of the shown bank the sound being edited, as its user does: the row is
            clicked on the open bank page (the synthesizer holds the same program there), then
            one value is turned as a knob turns it, so the edit buffer differs from the slot.
            Events reach the main component through deliver.
        */
        SoundInUse editProgramFromList (int slot, std::function<void()> deliver = [] {})
        {
            auto& list = openBankPage().programList;
            const auto bank = list.listArg;
            const auto stored = engine().getProgramCopy (bank, slot);

            SimulatedSynth::Record record {};
            std::copy (stored.begin(), stored.end(), record.begin());
            synth->setProgram (bank, slot, record);

            // The synthesizer applies an edit to the sound it plays, as the engine maps it.
            const auto& table = engine().paramInfo;
            std::vector<int> targets;

            for (int number = 0; number < ParamInfoTable::numNrpns; ++number)
                targets.push_back (table.getProgramByteForNrpn (number));

            synth->setNrpnTargets (targets);

            list.firstRow = list.thumbRow = list.lastThumbRow = slot;
            clickRow (0);
            settle();
            deliver();

            const auto byte = 20;
            EXPECT_EQ (table.getProgramByteForNrpn (table.getNrpnNumber (byte)), byte);
            processor->setParameterFromEditor (byte, (stored[byte] + 9) % (table.getMaximum (byte) + 1), true, true);
            settle();
            deliver();

            auto sound = soundInUse();
            EXPECT_NE (sound.editBuffer, toBytes (stored)) << "an unsaved edit";
            EXPECT_EQ (sound.current, std::make_pair (bank, slot));
            EXPECT_EQ (sound.synthsEditBuffer, sound.editBuffer) << "both sides hold the sound";
            EXPECT_EQ (sound.synthsCurrent, sound.current);
            return sound;
        }

        /** The sound in use is still the one before, on both sides and for the host. */
        void expectSoundKept (const SoundInUse& before)
        {
            const auto now = soundInUse();
            EXPECT_EQ (now.editBuffer, before.editBuffer) << "the sound being edited";
            EXPECT_EQ (now.synthsEditBuffer, before.synthsEditBuffer) << "the synthesizer's sound";
            EXPECT_EQ (now.current, before.current) << "the current program";
            EXPECT_EQ (now.synthsCurrent, before.synthsCurrent) << "the synthesizer's current program";
            EXPECT_EQ (now.hostValues, before.hostValues) << "the host's values";
        }

        juce::String listName (int row)
        {
            auto& list = main->getBankPage()->programList;
            const juce::ScopedLock sl (engine().getBankLock());
            return engine().getBank (list.rowBanks[row])->getProgramName (list.rowPrograms[row]);
        }

        Bytes mirror (int bank, int program)     { return toBytes (engine().getProgramCopy (bank, program)); }
        Bytes theirs (int bank, int program)     { return toBytes (synth->getProgram (bank, program)); }

        std::vector<std::vector<juce::uint8>> programRequests() const
        {
            std::vector<std::vector<juce::uint8>> requests;

            for (auto& sysex : synth->getReceivedSysex())
                if (sysex.size() == 7 && sysex[3] == 0x05)
                    requests.push_back (sysex);

            return requests;
        }

        std::vector<FakePortDriver::SentMessage> sentProgramDumps() const
        {
            std::vector<FakePortDriver::SentMessage> dumps;

            for (auto& m : driver->getSentMessages())
                if (m.message.isSysEx() && m.message.getRawDataSize() == ProgramRecord::programDumpSize)
                    dumps.push_back (m);

            return dumps;
        }

        std::vector<std::vector<MenuRunner::Item>> menus;
    };
}
