/*
 * The PRESET BANK view: a scrolling list of the engine's preset bank, a button column, popup menus
 * for loading and saving, and two overlay boxes, one to rename a preset and one to store the
 * edited sound into a slot. Boxes are created on first use, reused, and parked when dismissed.
 * Every read or change of the engine's banks holds the engine's bank lock. Changes are followed by
 * a list repaint, a program-changed notice to the host and a button refresh. After each modal menu
 * or file dialog, a SafePointer is checked, because the view may have been deleted meanwhile.
 */
#include "Plugin_Bank.h"

#include "FileMan.h"
#include "engine/processor/HostStateBlocks.h"
#include "engine/processor/TavrelAudioProcessor.h"
#include "model/Bank_Program.h"
#include "LibraryMenu.h"
#include "LibraryPage.h"
#include "model/ProgramRecord.h"
#include "model/SYN_Program.h"

namespace
{
    bool startsWithTag (const juce::MemoryBlock& data, const juce::String& tag)
    {
        // The tag is encoded the same way the writer encodes it, then compared with the start of
        // the data; data shorter than the tag fails.
        juce::MemoryBlock expected;
        HostStateBlocks::appendStringToBlock (tag, expected);
        return data.getSize() >= expected.getSize()
                && std::memcmp (data.getData(), expected.getData(), expected.getSize()) == 0;
    }
}

Plugin_Bank::Plugin_Bank (TavrelAudioProcessor* p)
    : processor (p), list (p)
{
    addAndMakeVisible (list);
    list.addListener (this);
    list.backgroundColour = LibraryPage::fillColour;

    // Table order fixes each button's index, which resized's places and updateButtons' flags rely
    // on: 0 LOAD, 1 SAVE, 2 APPLY, 3 RENAME, 4 SET CURRENT, 5 DONE.
    LibraryPage::addButtons (*this, buttons, *this,
                             { { "LOAD",        LibButId::loadPreset, "Load preset or preset bank from files." },
                               { "SAVE",        LibButId::save,       "Save th current preset or preset bank." },
                               { "APPLY",       LibButId::apply,      "Apply the current preset from the preset bank." },
                               { "RENAME",      LibButId::rename,     "Rename the current preset." },
                               { "SET CURRENT", LibButId::setCurrent, "Import current preset to the preset bank." },
                               { "DONE",        LibButId::done,       "" } });
    setSize (500, 600);
    updateButtons();

    addAndMakeVisible (helpLabel);
}

Plugin_Bank::~Plugin_Bank() = default;

//==============================================================================
void Plugin_Bank::paint (juce::Graphics& g)
{
    LibraryPage::paintBackground (g, getWidth());
}

void Plugin_Bank::resized()
{
    const int w = getWidth(), h = getHeight();
    LibraryPage::placeListAndHelp (list, helpLabel, h);

    // DONE sits at the bottom, with SET CURRENT, RENAME and APPLY stacked above it 40 pixels
    // apart. For h 600: DONE y 560, APPLY 510, RENAME 470, SET CURRENT 430.
    const juce::Rectangle<int> places[] = { { w - 120, 10, 100, 34 },
                                            { w - 120, 50, 100, 34 },
                                            { w - 120, h - 90, 100, 34 },
                                            { w - 120, h - 130, 100, 34 },
                                            { w - 120, h - 170, 100, 34 },
                                            { w - 120, h - 40, 100, 34 } };

    for (int i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->setBounds (places[i]);
        buttons[i]->repaint();
    }

    updateButtons();

    // A box on show follows the new size; a parked box stays parked.
    for (juce::Component* box : { (juce::Component*) renameBox.get(), (juce::Component*) setCurrentBox.get() })
        if (box != nullptr && box->isVisible())
            box->setBounds (getLocalBounds());
}

void Plugin_Bank::updateButtons()
{
    const bool hasRows = list.rowCount > 0;
    // LOAD, SET CURRENT and DONE always show; SAVE needs rows; APPLY is always hidden; RENAME
    // needs rows and a selected slot.
    LibraryPage::showButtons (buttons, { true, hasRows, false, hasRows && list.selectedSlot >= 0, true, true });
}

int Plugin_Bank::getCurrentIndex() const
{
    if (processor == nullptr)
        return 0;

    auto& engine = processor->getEngine();
    // A negative index is reset to 0 in the engine too, so later reads agree.
    int index = engine.currentPresetIndex.load();

    if (index < 0)
    {
        index = 0;
        engine.currentPresetIndex = 0;
    }

    return index;
}

void Plugin_Bank::selectCurrentPreset()
{
    const int index = getCurrentIndex();
    const int rows = list.rowCount;

    // For 128 rows, 15 visible and index 120, topRow is min(113, 120) = 113, keeping the last page
    // full; for index 5 it is 5.
    if (rows > 0 && index < rows && index != list.selectedRow)
    {
        list.selectedRow = index;
        list.selectedSlot = list.getSlotOfRow (index);
        list.topRow = juce::jmax (0, juce::jmin (rows - list.getVisibleRows(), index));
        list.repaint();
    }
}

void Plugin_Bank::notifyHost()
{
    // Tells the host that the program or its names changed.
    if (processor != nullptr)
        processor->updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

//==============================================================================
void Plugin_Bank::addMenuItem (int id, const juce::String& text)
{
    // Parallel arrays; an id of 0 or less becomes a separator in showMenu.
    menuIds.add (id);
    menuTexts.add (text);
}

int Plugin_Bank::showMenu (juce::Component* under)
{
    juce::PopupMenu menu;

    for (int i = 0; i < menuIds.size(); ++i)
    {
        if (menuIds[i] > 0)
            menu.addItem (menuIds[i], menuTexts[i]);
        else
            menu.addSeparator();
    }

    // Returns 0 when dismissed, which runMenuItem ignores.
    return LibraryMenu::show (menu, juce::PopupMenu::Options().withTargetComponent (under));
}

void Plugin_Bank::libButClicked (LibBut* button, int id)
{
    if (! buttons.contains (button))
        return;

    // Menus and file dialogs run modally, so the view may be deleted before they return.
    juce::Component::SafePointer<Plugin_Bank> self (this);

    switch (id)
    {
        case LibButId::loadPreset:
        {
            // Rebuilt each time, because the mirror names can change.
            menuIds.clearQuick();
            menuTexts.clearQuick();
            addMenuItem (loadPresetFile, "Load Single Preset File");
            addMenuItem (loadPresetBankFile, "Load Preset Bank File");
            addMenuItem (-1, {});
            addMenuItem (loadProgramBankFile, "Load Program Bank From File");
            addMenuItem (-1, {});

            const auto bankNames = LibraryPage::getBankMirrorNames (processor);

            // The k-th mirror name gets id loadFromBankA + k, which runMenuItem maps back to bank
            // k.
            for (int k = 0; k < bankNames.size(); ++k)
                addMenuItem (loadFromBankA + k, "Load From " + bankNames[k]);

            const int chosen = showMenu (button);

            if (self == nullptr)
                return;

            runMenuItem (chosen);

            // Running an item can open a file dialog, so the view is checked again.
            if (self == nullptr)
                return;

            list.repaint();
            updateButtons();
            break;
        }

        case LibButId::save:
        {
            menuIds.clearQuick();
            menuTexts.clearQuick();
            // The menu names the current slot's program, trimmed. The name is empty when there is
            // no preset bank.
            const int index = getCurrentIndex();
            juce::String name;

            if (processor != nullptr)
            {
                auto& engine = processor->getEngine();
                const juce::ScopedLock sl (engine.getBankLock());

                if (auto* presetBank = engine.getPresetBank())
                    name = presetBank->getProgramName (index).trimEnd();
            }

            addMenuItem (savePresetFile, "Save " + name + " Preset as");
            addMenuItem (savePresetBankFile, "Save Preset Bank as");

            const int chosen = showMenu (button);

            if (self == nullptr)
                return;

            runMenuItem (chosen);

            if (self != nullptr)
                updateButtons();

            break;
        }

        case LibButId::apply:
            applySelectedSlot();
            break;

        case LibButId::rename:
        {
            // The same test that decides whether RENAME shows.
            if (list.rowCount <= 0 || list.selectedSlot < 0)
                break;

            const int slot = list.selectedSlot;
            juce::String name;
            int category = 0;

            if (processor != nullptr)
            {
                auto& engine = processor->getEngine();
                const juce::ScopedLock sl (engine.getBankLock());

                if (auto* presetBank = engine.getPresetBank())
                {
                    name = presetBank->getProgramName (slot);
                    // The slot's category byte: slot × numBytes + categoryByte. A position past
                    // the bank data gives category 0.
                    const int position = slot * ProgramRecord::numBytes + ProgramRecord::categoryByte;
                    category = position < presetBank->bankData.size() ? presetBank->bankData[position] : 0;
                }
            }

            if (renameBox == nullptr)
            {
                renameBox = std::make_unique<TextInputCont>();
                addChildComponent (*renameBox);
                renameBox->addListener (this);
            }

            LibraryPage::cover (*this, *renameBox, renameBox->nameEditor, true);
            // The slot is passed as the box's value and comes back in textmsgConfirmed. renameKind
            // marks the answer as a rename.
            renameBox->show ("Rename " + name.trimEnd() + ":", ProgramRecord::nameForEditing (name), "CANCEL", "OK", {},
                             category, renameKind, slot);
            renameBox->nameEditor.grabKeyboardFocus();
            break;
        }

        case LibButId::setCurrent:
        {
            if (setCurrentBox == nullptr)
            {
                setCurrentBox = std::make_unique<TextSetCurCont> (processor);
                addChildComponent (*setCurrentBox);
                setCurrentBox->addListener (this);
            }

            LibraryPage::cover (*this, *setCurrentBox, setCurrentBox->nameEditor, true);

            juce::String name;

            if (processor != nullptr)
            {
                auto& engine = processor->getEngine();
                const juce::ScopedLock sl (engine.getBankLock());

                if (auto* presetBank = engine.getPresetBank())
                    name = presetBank->getEditBufferName();
            }

            // A name that is empty or starts with "---" is offered as "Untitled".
            if (name.startsWith ("---") || name.isEmpty())
                name = "Untitled";

            setCurrentBox->nameEditor.setText (ProgramRecord::nameForEditing (name), false);
            // The current slot is preselected as the target.
            setCurrentBox->chosenSlot = getCurrentIndex();
            setCurrentBox->chosenSlotText = setCurrentBox->getSlotText (setCurrentBox->chosenSlot);
            setCurrentBox->resized();
            setCurrentBox->repaint();
            setCurrentBox->nameEditor.grabKeyboardFocus();
            break;
        }

        default:
            break;
    }
}

void Plugin_Bank::libButMouseEnter (LibBut* button, int)
{
    helpLabel.showHelpOf (button);
}

void Plugin_Bank::libButMouseExit (LibBut*, int)
{
    helpLabel.clearHelp();
}

//==============================================================================
void Plugin_Bank::runMenuItem (int item)
{
    juce::Component::SafePointer<Plugin_Bank> self (this);

    switch (item)
    {
        case loadPresetBankFile:
            loadFile (FileMan::presetBankFile);
            break;

        case loadPresetFile:
            loadFile (FileMan::presetFile);
            break;

        case loadProgramBankFile:
        {
            // A scratch bank receives the file's dumps; only the first count of them are imported
            // into the list.
            Bank_Program scratch ("");
            const int count = LibraryPage::loadProgramBankFile (scratch);

            // The file dialog may outlive the view; a cancelled or empty file imports nothing.
            if (self == nullptr || count < 1)
                return;

            list.importBank (scratch, count);
            notifyHost();
            updateButtons();
            break;
        }

        // Three consecutive ids select bank 0, 1 or 2 by item − loadFromBankA.
        case loadFromBankA:
        case loadFromBankA + 1:
        case loadFromBankA + 2:
        {
            if (processor == nullptr)
                return;

            Bank_Program copy ("");

            {
                auto& engine = processor->getEngine();
                const juce::ScopedLock sl (engine.getBankLock());

                // The bytes are copied under the lock, so the import runs without holding it. A
                // null bank leaves the copy as constructed.
                if (auto* bank = engine.getBank (item - loadFromBankA))
                    copy.bankData = bank->bankData;
            }

            list.importBank (copy, ProgramRecord::numSlots);
            notifyHost();
            updateButtons();
            break;
        }

        case savePresetBankFile:
            // saveOffset plus the file type selects the save form of the dialog.
            saveFile (FileMan::saveOffset + FileMan::presetBankFile, "Rized Preset Bank");
            break;

        case savePresetFile:
        {
            juce::String name;

            if (processor != nullptr)
            {
                auto& engine = processor->getEngine();
                const juce::ScopedLock sl (engine.getBankLock());

                if (auto* presetBank = engine.getPresetBank())
                    name = presetBank->getProgramName (getCurrentIndex()).trimEnd();
            }

            // The current program's trimmed name is the default file name.
            saveFile (FileMan::saveOffset + FileMan::presetFile, name);
            break;
        }

        default:
            break;
    }
}

void Plugin_Bank::loadFile (int dialogType)
{
    if (processor == nullptr)
        return;

    juce::Component::SafePointer<Plugin_Bank> self (this);
    FileMan fileMan;

    // False when the dialog was cancelled.
    if (! fileMan.browse (FileMan::openAction, dialogType, {}) || self == nullptr)
        return;

    const juce::File file (fileMan.chosenPath);

    if (! file.existsAsFile())
        return;

    const bool isBank = dialogType == FileMan::presetBankFile;
    const int expectedSize = isBank ? HostStateBlocks::bankBlobSize : HostStateBlocks::presetBlobSize;
    juce::MemoryBlock data;

    // The size is known before the file is read: any other is refused unread.
    if (file.getSize() == expectedSize)
        data = fileMan.readFileData (fileMan.chosenPath);

    // Data left empty because of a wrong size fails here too, so the user gets the same message.
    if (! isPresetFileContent (data, isBank))
    {
        FileMan::showMessage (isBank ? "Not a preset bank file" : "Not a preset file",
                              "\"" + file.getFileName() + "\" is not a " + (isBank ? "preset bank" : "preset")
                                + " file of this plug-in (" + juce::String (expectedSize)
                                + " bytes). Nothing was loaded.");
        return;
    }

    // A preset-bank file brings the 128 presets only: the sound being edited stays.
    if (isBank)
        processor->loadPresetBankSlots (data.getData(), (int) data.getSize());
    else
        processor->setCurrentProgramStateInformation (data.getData(), (int) data.getSize());

    // Reached only after a load.
    notifyHost();
}

void Plugin_Bank::saveFile (int dialogType, const juce::String& defaultName)
{
    if (processor == nullptr)
        return;

    juce::Component::SafePointer<Plugin_Bank> self (this);
    FileMan fileMan;

    if (! fileMan.browse (FileMan::saveAction, dialogType, defaultName) || self == nullptr)
        return;

    juce::MemoryBlock block;
    int editedSlot = -1;

    // A bank save writes the whole bank blob. A preset save also reports which slot's edit was
    // saved.
    if (dialogType == FileMan::saveOffset + FileMan::presetBankFile)
        processor->getPresetBankBlob (block);
    else
        editedSlot = appendCurrentPreset (block);

    // On failure, nothing is stored into the bank.
    if (! MidiCntrState::writeBlockToFile (block, juce::File (fileMan.chosenPath)))
    {
        FileMan::showMessage ("File not saved",
                              "The file could not be written to\n" + fileMan.chosenPath
                                + "\nThe file there was left as it was.");
        return;
    }

    // Only a saved edit goes into its slot, and only while the edit buffer still holds it.
    if (editedSlot >= 0)
    {
        {
            auto& engine = processor->getEngine();
            const juce::ScopedLock sl (engine.getBankLock());

            // The lock was released while the file was written, so the edit buffer's slot is
            // checked again before storing.
            if (auto* presetBank = engine.getPresetBank(); presetBank != nullptr && presetBank->getEditBufferSlot() == editedSlot)
                presetBank->storeEditBufferTo (editedSlot);
        }

        list.repaint();
        notifyHost();
    }
}

int Plugin_Bank::appendCurrentPreset (juce::MemoryBlock& block)
{
    // Called only from saveFile, which has already returned when processor is null.
    auto& engine = processor->getEngine();
    const juce::ScopedLock sl (engine.getBankLock());
    auto* presetBank = engine.getPresetBank();

    if (presetBank == nullptr)
        return -1;

    // The menu names the current slot's program. The edit buffer is that program, edited,
    // when it came from that slot: it is what is saved, under the name and category the
    // slot was given since. Any other program in the edit buffer, whatever its name, leaves
    // the slot alone, and the slot's own program is saved.
    const int index = getCurrentIndex();
    const bool isEdit = presetBank->getEditBufferSlot() == index;
    const auto program = isEdit ? presetBank->getEditBufferAsSlotProgram() : presetBank->getProgram (index);
    HostStateBlocks::appendPresetBlobOf (program.getRawDataPointer(), block);
    // Returns the slot only when the edit buffer was saved; -1 means no slot needs updating.
    return isEdit ? index : -1;
}

bool Plugin_Bank::isPresetFileContent (const juce::MemoryBlock& data, bool isBank)
{
    const int expectedSize = isBank ? HostStateBlocks::bankBlobSize : HostStateBlocks::presetBlobSize;
    const auto tag = isBank ? HostStateBlocks::getBankHeader() : HostStateBlocks::getPresetHeader();
    // Both the exact size and the leading header tag must match.
    return (int) data.getSize() == expectedSize && startsWithTag (data, tag);
}

//==============================================================================
void Plugin_Bank::textmsgConfirmed (int kind, int value)
{
    // The box is parked whatever the answer; only a confirmed rename changes the bank.
    LibraryPage::park (renameBox.get());

    if (kind == renameKind)
        renamePreset (value);
}

void Plugin_Bank::textmsgAlternative (int, int)
{
    LibraryPage::park (renameBox.get());
}

void Plugin_Bank::textmsgCancelled (int, int)
{
    LibraryPage::park (renameBox.get());
}

void Plugin_Bank::renamePreset (int slot)
{
    // The slot is the value passed to the box in libButClicked.
    if (slot < 0 || renameBox == nullptr || processor == nullptr)
        return;

    const auto text = renameBox->nameEditor.getText();
    const int category = renameBox->categoryIndex;

    {
        auto& engine = processor->getEngine();
        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* presetBank = engine.getPresetBank())
        {
            // Empty text keeps the old name, but the category is still set.
            if (text.isNotEmpty())
                presetBank->setProgramName (slot, text);

            presetBank->setProgramCategory (slot, category);
        }
    }

    list.repaint();
    notifyHost();
    updateButtons();
}

void Plugin_Bank::textSetCurChosen (int slot)
{
    if (setCurrentBox == nullptr || processor == nullptr)
        return;

    const auto text = setCurrentBox->nameEditor.getText();
    // The text is read before the box is parked.
    LibraryPage::park (setCurrentBox.get());

    // Only slots 0 to numSlots − 1 are written.
    if (! juce::isPositiveAndBelow (slot, ProgramRecord::numSlots))
        return;

    {
        auto& engine = processor->getEngine();
        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* presetBank = engine.getPresetBank())
        {
            SYN_Program scratch;
            // Record 0 of the edit buffer is copied into a scratch program and renamed there, and
            // its bytes become the slot's program; the edit buffer's own name is untouched.
            const auto bytes = ProgramRecord::readRecord (presetBank->editBuffer, 0);
            scratch.setData (juce::MemoryBlock (bytes.begin(), (size_t) bytes.size()));
            scratch.setName (text);
            presetBank->setProgramBlock (slot, juce::MemoryBlock (scratch.programData.begin(),
                                                                  (size_t) scratch.programData.size()));
        }
    }

    // Called after the bank lock is released.
    processor->setCurrentProgramFromEditor (slot);
    list.repaint();
    notifyHost();
    updateButtons();
}

void Plugin_Bank::textSetCurCancelled()
{
    LibraryPage::park (setCurrentBox.get());
}

//==============================================================================
void Plugin_Bank::applySelectedSlot()
{
    // A slot is applied only while rows exist and one is selected.
    if (processor == nullptr || list.rowCount <= 0 || list.selectedSlot < 0)
        return;

    processor->setCurrentProgramFromEditor (list.selectedSlot);
    notifyHost();
}

void Plugin_Bank::presetRowClicked (int, int)
{
    updateButtons();
    // One click both selects the row and applies its slot.
    applySelectedSlot();
}

void Plugin_Bank::presetRowDoubleClicked (int, int)
{
    // A double click does what a press of DONE does.
    getDoneButton().notifyClicked();
}
