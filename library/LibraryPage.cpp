/*
 * Helpers shared by the library window's two views. They build a button column from a table, set
 * each button's visibility from a matching list of flags, place the list and help line, paint the
 * background, and lay an overlay box over a view or park it off screen. They also read the
 * bank-mirror names under the engine's bank lock and import a program-bank file into a bank. The
 * functions keep no state and act only on what they are passed.
 */
#include "LibraryPage.h"

#include "FileMan.h"
#include "ScrollingList.h"
#include "engine/processor/TavrelAudioProcessor.h"
#include "model/Bank_Program.h"
#include "model/ProgramRecord.h"

namespace LibraryPage
{
    void addButtons (juce::Component& owner, juce::OwnedArray<LibBut>& buttons, LibButListener& listener,
                     std::initializer_list<ButtonEntry> table)
    {
        for (const auto& entry : table)
        {
            // The array takes ownership of each new button. Buttons start hidden as children, so
            // only showButtons decides which appear.
            auto* button = buttons.add (new LibBut (entry.caption, entry.id));
            button->helpText = entry.help;
            owner.addChildComponent (button);
            button->addListener (&listener);
        }
    }

    void showButtons (const juce::OwnedArray<LibBut>& buttons, std::initializer_list<bool> wanted)
    {
        int i = 0;

        for (const bool shown : wanted)
        {
            // Flags match buttons by position, in table order. Indexing an OwnedArray past its end
            // gives null, so extra flags are ignored. Buttons beyond the last flag keep their
            // visibility.
            if (auto* button = buttons[i++])
                if (button->isVisible() != shown)
                    button->setVisible (shown);
        }
    }

    void placeListAndHelp (ScrollingList& list, HelpLabel& helpLabel, int pageHeight)
    {
        list.listWidth = 302;
        // The list is 15 rows high, with rows 302 pixels wide inside a 334-pixel area.
        list.setBounds (20, 10, 334, 15 * list.rowHeight);
        // The help line sits 30 pixels above the bottom; for a page 600 high, that is y 570.
        helpLabel.setBounds (400, pageHeight - 30, 400, 24);
    }

    void paintBackground (juce::Graphics& g, int width, juce::Colour fill)
    {
        g.fillAll (fill);
        g.setColour (juce::Colour (0xff0a0a0a));
        // A 2-pixel dark line at y 4, across the full width.
        g.fillRect (0, 4, width, 2);
    }

    void cover (juce::Component& owner, juce::Component& box, juce::TextEditor& nameEditor, bool showEditor)
    {
        nameEditor.setVisible (showEditor);
        box.setBounds (owner.getLocalBounds());
        box.setVisible (true);
        // Raising the box without focus puts it above the buttons; the caller grabs focus for the
        // editor afterwards.
        box.toFront (false);
    }

    void park (juce::Component* box)
    {
        if (box == nullptr)
            return;

        box->setVisible (false);
        box->setBounds (-100, -100, 50, 50);
    }

    juce::StringArray getBankMirrorNames (TavrelAudioProcessor* processor)
    {
        juce::StringArray names;

        if (processor == nullptr)
            return names;

        auto& engine = processor->getEngine();
        // Names are read under the bank lock. A null mirror is skipped, so the result can have
        // fewer than three names.
        const juce::ScopedLock sl (engine.getBankLock());

        for (int k = 0; k < 3; ++k)
            if (auto* bank = engine.getBank (k))
                names.add (bank->bankName);

        return names;
    }

    int loadProgramBankFile (Bank_Program& bank)
    {
        FileMan fileMan;

        // Cancelled or refused files and files without dumps all give 0. A file with 200 dumps
        // returns numSlots.
        if (! fileMan.loadProgramBank() || fileMan.program->dumpCount < 1)
            return 0;

        bank.importSysexBank (fileMan.fileData);
        return juce::jmin (fileMan.program->dumpCount, ProgramRecord::numSlots);
    }
}
