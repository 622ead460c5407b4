#pragma once

#include "MainWindowTestFixture.h"

#include "controls/EditorPanel.h"
#include "controls/LCD_Comp.h"
#include "controls/ProgBar.h"
#include "controls/QonsLabel.h"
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
