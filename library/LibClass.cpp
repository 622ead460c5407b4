/*
 * The LIBRARY view: it keeps the program records in list, loads new programs into list.staging,
 * and asks its questions through one lazily made text box. A LOAD menu item stages records
 * (runLoadItem), and mergeStaged then commits them at once or asks first. Answers come back
 * through textmsgConfirmed, textmsgAlternative and textmsgCancelled, told apart by DialogKind and
 * a value: 5 for the append question, 6 for the save question. Engine banks and the edit buffer
 * are read only under the engine's bank lock. Menus and file dialogs are modal, so a SafePointer
 * to the view is checked after each one.
 */
#include "LibClass.h"

#include "FileMan.h"
#include "LibraryPage.h"
#include "LibraryRecords.h"
#include "engine/MidiCntrState.h"
#include "engine/processor/TavrelAudioProcessor.h"
#include "model/Bank_Program.h"
#include "LibraryMenu.h"
#include "model/ProgramCategoryNames.h"
#include "model/ProgramRecord.h"

LibClass::LibClass (TavrelAudioProcessor* p)
    : processor (p)
{
    list.rowHeight = 34;
    list.backgroundColour = fillColour;
    list.addListener (this);
    addAndMakeVisible (list);

    categoryCaption.fillColour = fillColour;
    categoryCaption.textColour = juce::Colour (0xffffffff);
    categoryCaption.fontHeight = 16.0f;
    categoryCaption.fontStyle = juce::Font::bold;
    categoryCaption.justification = juce::Justification::left;

    // The order of this list fixes the ButtonIndex values, the show flags in updateButtons and the
    // rows in resized; DONE must stay eighth because getDoneButton takes index 7.
    LibraryPage::addButtons (*this, buttons, *this,
                             { { "LOAD",        LibButId::loadLibrary, "Load Library or Bank Files" },
                               { "SAVE",        LibButId::save,        "Save Library File" },
                               { "CLEAR ALL",   LibButId::clearAll,    "Remove all items from Library" },
                               { "APPLY",       LibButId::apply,       "Apply selected program and set as the current program" },
                               { "RENAME",      LibButId::rename,      "Rename selected program in the Library" },
                               { "DELETE",      LibButId::remove,      "Delete selected program from the Library" },
                               { "ADD CURRENT", LibButId::addCurrent,  "Add the current program to the Library" },
                               { "DONE",        LibButId::done,        "" } });
    setSize (500, 600);
    updateButtons();

    categories.addListener (this);
    addAndMakeVisible (categories);
    categories.setBounds (400, 140, 440, 380);
    categoryCaption.setBounds (400, 16, 200, 20);
    addAndMakeVisible (categoryCaption);

    addAndMakeVisible (helpLabel);

    // Fills every category count label and the size label once, from the list as it stands.
    updateCountLabels (QonsFile::allCategories);
}

LibClass::~LibClass()
{
    // A default library that could not be read is never written over: the engine names
    // the file beside it instead.
    const auto file = processor != nullptr ? processor->getEngine().getDefaultLibraryFileToWrite()
                                           : getDefaultLibraryFile();
    list.saveLibraryToFile (file.getFullPathName());
}

juce::File LibClass::getDefaultLibraryFile()
{
    return MidiCntrState::getDefaultLibraryFile();
}

void LibClass::loadDefaultLibrary()
{
    if (processor == nullptr)
        return;

    auto& engine = processor->getEngine();
    auto content = engine.readDefaultLibraryFile (FileMan::getMaximumFileSize (FileMan::libraryFile));

    // An empty read of a missing file is the first-run case and changes nothing. If the file
    // exists but reads empty, the records are kept while modified and the filter are reset.
    if (! content.isEmpty() || getDefaultLibraryFile().existsAsFile())
    {
        // Content shorter than the minimum library size keeps the current records rather than
        // loading a truncated library.
        if (content.getSize() >= (size_t) QonsFile::minimumLibraryFileSize)
            list.records = QonsFile::readLibraryFile (std::move (content));

        list.modified = false;
        // Filter mode 0 shows all categories, the same mode categorySelected sets for the list-all
        // entry.
        list.setFilterMode (0);
    }

    // Last: the message box runs a modal loop, after which this view may be gone.
    const auto notice = engine.takeUnreadFileNotice();
    // Both the notice and the write target are taken before the message box, because this view may
    // be gone once the box closes.
    const auto fileToWrite = engine.getDefaultLibraryFileToWrite();

    if (notice.isNotEmpty())
        FileMan::showMessage ("File left untouched",
                              notice + "."
                                + (fileToWrite != getDefaultLibraryFile() ? "\nThe library is saved beside it, in "
                                                                              + fileToWrite.getFileName() + "."
                                                                          : juce::String()));
}

//==============================================================================
void LibClass::updateButtons()
{
    // The flags follow the button order: LOAD is always shown, SAVE and CLEAR ALL need rows, APPLY
    // is always hidden, RENAME and DELETE need a selection, and ADD CURRENT and DONE are always
    // shown.
    const bool hasRows = list.rowCount > 0;
    const bool selection = hasSelection();

    LibraryPage::showButtons (buttons, { true, hasRows, hasRows, false, selection, selection, true, true });
}

void LibClass::applySelected()
{
    if (! hasSelection() || processor == nullptr)
        return;

    // The blob is the preset header followed by one library record, so the processor reads it the
    // same way it reads a stored program state.
    juce::MemoryBlock blob;
    TavrelAudioProcessor::appendStringToBlock (TavrelAudioProcessor::getPresetHeader(), blob);
    blob.append (LibraryRecords::getRecord (list.records, list.selectedRecord), (size_t) LibraryRecords::recordSize);
    processor->setCurrentProgramStateInformation (blob.getData(), (int) blob.getSize());
    // Tells the host that the current program changed so its display refreshes.
    processor->updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
    updateButtons();
}

juce::MemoryBlock LibClass::getEditBufferRecord (int& category) const
{
    // The record starts zero-filled and the category at 0, so with no processor or no preset bank
    // the caller still gets numBytes bytes.
    juce::MemoryBlock record ((size_t) ProgramRecord::numBytes, true);
    category = 0;

    if (processor == nullptr)
        return record;

    auto& engine = processor->getEngine();
    const juce::ScopedLock sl (engine.getBankLock());

    if (auto* presetBank = engine.getPresetBank())
    {
        const auto& buffer = presetBank->editBuffer;
        // At most numBytes are copied; a shorter edit buffer leaves the remaining bytes zero.
        record.copyFrom (buffer.begin(), 0, (size_t) juce::jmin (buffer.size(), ProgramRecord::numBytes));

        // The category is taken only when the buffer reaches the category byte.
        if (buffer.size() > ProgramRecord::categoryByte)
            category = buffer[ProgramRecord::categoryByte];
    }

    return record;
}

//==============================================================================
void LibClass::showTextInput (const juce::String& title, const juce::String& text, int category,
                              const juce::String& cancelLabel, const juce::String& okLabel, int kind)
{
    ensureTextBox();
    LibraryPage::cover (*this, *textBox, textBox->nameEditor, true);
    // The title loses its trailing spaces; questions pass category -1, while name entry passes the
    // record's category.
    textBox->show (title.trimEnd(), text, cancelLabel, okLabel, {}, category, kind, 0);
    // Focus is grabbed after show so typing goes straight into the name editor.
    textBox->nameEditor.grabKeyboardFocus();
}

void LibClass::showQuestion (const juce::String& title, const juce::String& cancelLabel, const juce::String& okLabel,
                             const juce::String& noLabel, int kind, int value)
{
    ensureTextBox();
    LibraryPage::cover (*this, *textBox, textBox->nameEditor, false);
    textBox->show (title.trimEnd(), {}, cancelLabel, okLabel, noLabel, -1, kind, value);
}

void LibClass::ensureTextBox()
{
    // One box is made on first use and reused for every dialog; it starts as a hidden child.
    if (textBox != nullptr)
        return;

    textBox = std::make_unique<TextInputCont>();
    addChildComponent (*textBox);
    textBox->addListener (this);
}

void LibClass::hideTextBox()
{
    LibraryPage::park (textBox.get());
}

//==============================================================================
void LibClass::libButClicked (LibBut* button, int id)
{
    // Reacts only to this view's own eight buttons.
    if (! buttons.contains (button))
        return;

    juce::Component::SafePointer<LibClass> self (this);

    switch (id)
    {
        case LibButId::loadLibrary:
        {
            juce::PopupMenu menu;
            menu.addItem (fromLibraryFile, "From Library File");
            menu.addItem (fromProgramBankFile, "From Program Bank File");
            menu.addSeparator();

            const auto bankNames = LibraryPage::getBankMirrorNames (processor);

            // Bank items get ids fromBankA + k, and runLoadItem subtracts fromBankA to get the
            // bank index; only the three ids fromBankA to fromBankC are handled there.
            for (int k = 0; k < bankNames.size(); ++k)
                menu.addItem (fromBankA + k, bankNames[k]);

            menu.addSeparator();
            menu.addItem (fromPresetBank, "Import from FX Preset Bank");

            const int chosen = LibraryMenu::show (menu, juce::PopupMenu::Options().withTargetComponent (button));

            if (self == nullptr)
                return;

            // A value that is not positive is treated as no choice.
            if (chosen > 0)
                runLoadItem (chosen);

            // runLoadItem can open file dialogs and questions, so the view is checked a second
            // time.
            if (self != nullptr)
                updateButtons();

            break;
        }

        case LibButId::save:
            list.saveLibraryAs();

            if (self != nullptr)
                updateButtons();

            break;

        case LibButId::clearAll:
            // With records present, YES saves before clearing and NO clears at once
            // (textmsgConfirmed and textmsgAlternative). An empty library is simply cleared.
            if (list.getNumRecords() > 0)
                showQuestion ("Save Current Library?", "CANCEL", "YES", "NO", clearQuestion, 6);
            else
                clearLibrary();

            updateButtons();
            break;

        case LibButId::apply:
            applySelected();
            break;

        case LibButId::rename:
            if (hasSelection())
            {
                const auto name = getRecordName (list.records, list.selectedRecord);
                // The record's own category byte becomes the category preselected in the text box.
                const int category = LibraryRecords::getRecord (list.records, list.selectedRecord)[ProgramRecord::categoryByte];
                showTextInput ("Rename " + name + ":", ProgramRecord::nameForEditing (name), category, "CANCEL", "OK", renameEntry);
            }

            break;

        case LibButId::remove:
            if (hasSelection())
            {
                const auto name = getRecordName (list.records, list.selectedRecord);
                // With no NO label, the question can only be confirmed or cancelled.
                showQuestion ("Delete " + name + " ?", "CANCEL", "OK", {}, deleteQuestion, 0);
            }

            updateButtons();
            break;

        case LibButId::addCurrent:
        {
            int category = 0;
            const auto record = getEditBufferRecord (category);
            juce::String name;

            if (processor != nullptr)
            {
                auto& engine = processor->getEngine();
                // The name is read under a separate lock from the record in getEditBufferRecord,
                // so the two come from two separate lockings of the bank.
                const juce::ScopedLock sl (engine.getBankLock());

                if (auto* presetBank = engine.getPresetBank())
                    name = presetBank->getEditBufferName();
            }

            // A duplicate is a whole edit-buffer record equal to one in the library. Its notice
            // puts OK in the NO slot, and textmsgAlternative then only hides the box, since
            // messageOnly matches none of its cases.
            if (LibraryRecords::containsRecord (list.records, record.getData()))
                showQuestion (name.trimEnd() + " Program already exists in the library.", {}, {}, "OK", messageOnly, 0);
            else
                showTextInput ("Program name:", ProgramRecord::nameForEditing (name), category, "CANCEL", "OK", addEntry);

            break;
        }

        default:
            break;
    }
}

void LibClass::libButMouseEnter (LibBut* button, int)
{
    helpLabel.showHelpOf (button);
}

void LibClass::libButMouseExit (LibBut*, int)
{
    helpLabel.clearHelp();
}

//==============================================================================
void LibClass::runLoadItem (int item)
{
    juce::Component::SafePointer<LibClass> self (this);

    switch (item)
    {
        case fromLibraryFile:
        {
            // A cancelled dialog empties the staging; so does a file without programs,
            // which the reader refuses with a message.
            FileMan fileMan;
            const bool loaded = fileMan.loadLibraryFile();

            if (self == nullptr)
                return;

            // Staging is emptied after the dialog whether or not a file was read.
            list.staging.reset();

            if (! loaded)
                return;

            // The library file's header bytes are skipped before its records.
            list.stageRecords (fileMan.fileData, QonsFile::headerSize);
            mergeStaged();
            break;
        }

        case fromProgramBankFile:
        {
            Bank_Program scratch ("");
            // Staging is emptied before the bank file is read, so a failed or empty read leaves
            // nothing for the check below to merge.
            list.staging.reset();

            const int count = LibraryPage::loadProgramBankFile (scratch);

            if (self == nullptr)
                return;

            if (count > 0)
                list.stageBank (&scratch, count);

            if (LibraryRecords::getNumRecords (list.staging) > 0)
                mergeStaged();

            break;
        }

        case fromBankA:
        case fromBankB:
        case fromBankC:
        {
            if (processor == nullptr)
                return;

            {
                auto& engine = processor->getEngine();
                const juce::ScopedLock sl (engine.getBankLock());
                // item - fromBankA selects bank 0 to 2; the lock is held while stageBank copies
                // it.
                list.stageBank (engine.getBank (item - fromBankA), ProgramRecord::numSlots);
            }

            mergeStaged();
            break;
        }

        case fromPresetBank:
        {
            if (processor == nullptr)
                return;

            // A zero-filled block of bankSize; a shorter preset bank leaves the tail zero.
            juce::MemoryBlock block ((size_t) ProgramRecord::bankSize, true);

            {
                auto& engine = processor->getEngine();
                const juce::ScopedLock sl (engine.getBankLock());

                if (auto* presetBank = engine.getPresetBank())
                    block.copyFrom (presetBank->bankData.begin(), 0,
                                    (size_t) juce::jmin (presetBank->bankData.size(), ProgramRecord::bankSize));
            }

            // Offset 0 because the preset bank data carries no file header.
            list.stageRecords (block, 0);
            mergeStaged();
            break;
        }

        default:
            break;
    }
}

void LibClass::mergeStaged()
{
    // With records present, YES appends the staged programs (commitStaged with true). NO leads to
    // the save question, value 6, after which they replace the library.
    if (list.getNumRecords() > 0)
    {
        showQuestion ("Append Programs?", "CANCEL", "YES", "NO", loadQuestion, 5);
        return;
    }

    // An empty library takes the staged records without a question.
    list.commitStaged (false);
    updateButtons();
}

void LibClass::clearLibrary()
{
    // Marks the emptied library as changed; resetting the filter rebuilds the rows.
    list.modified = true;
    list.records.reset();
    list.setFilterMode (0);
}

//==============================================================================
void LibClass::textmsgConfirmed (int kind, int value)
{
    juce::Component::SafePointer<LibClass> self (this);

    if (kind == addEntry)
    {
        // Name entry reads the editor before hiding the box and builds a fresh record from the
        // current edit buffer.
        const auto text = textBox != nullptr ? textBox->nameEditor.getText() : juce::String();
        const int category = textBox != nullptr ? textBox->categoryIndex : 0;
        int editCategory = 0;
        auto record = getEditBufferRecord (editCategory);
        // The category chosen in the box overwrites the record's category byte, clamped to the
        // range 0 to 255.
        static_cast<juce::uint8*> (record.getData())[ProgramRecord::categoryByte] = (juce::uint8) juce::jlimit (0, 255, category);

        // An empty name is stored as "Untitled".
        list.addProgram (text.isEmpty() ? juce::String ("Untitled") : text, record);
        updateButtons();
        hideTextBox();
        return;
    }

    // Text and category are read before hideTextBox, which the rename branch needs.
    const auto text = textBox != nullptr ? textBox->nameEditor.getText() : juce::String();
    const int chosenCategory = textBox != nullptr ? textBox->categoryIndex : 0;
    hideTextBox();

    // YES to "Append Programs?" appends the staged records.
    if (kind == loadQuestion && value == 5)
    {
        list.commitStaged (true);
        updateButtons();
    }
    else if ((kind == loadQuestion && value == 6) || kind == clearQuestion)
    {
        // The library is replaced or cleared only once the save the user asked for is
        // written: a failed save keeps it, and so does a cancelled dialog, as CANCEL would.
        const auto saved = list.saveLibraryAs();

        if (self == nullptr)
            return;

        updateButtons();

        // Any result other than written keeps both the library and the staged records.
        if (saved != QonsFile::SaveResult::written)
            return;

        if (kind == clearQuestion)
            clearLibrary();
        else
            list.commitStaged (false);

        updateButtons();
    }
    else if (kind == deleteQuestion)
    {
        if (hasSelection())
        {
            // Byte offset of the selected record: record 3 starts at 3 × recordSize.
            const auto start = (size_t) list.selectedRecord * (size_t) LibraryRecords::recordSize;
            list.records.removeSection (start, (size_t) LibraryRecords::recordSize);
            list.modified = true;
            // Re-applying the current filter rebuilds the visible rows without the removed record.
            list.setFilterMode (list.filterMode);
        }

        updateButtons();
    }
    else if (kind == renameEntry)
    {
        if (text.isNotEmpty() && hasSelection())
        {
            auto* record = static_cast<juce::uint8*> (list.records.getData())
                             + (size_t) list.selectedRecord * (size_t) LibraryRecords::recordSize;

            // The name is written straight into the record's bytes at nameStart, fitted to the
            // name field.
            ProgramRecord::fitName (text, record + ProgramRecord::nameStart);
            record[ProgramRecord::categoryByte] = (juce::uint8) juce::jlimit (0, 255, chosenCategory);

            // Selecting the current category again refreshes the filter and the caption, because
            // the renamed program may have changed category.
            categorySelected (list.filterCategory);
            list.repaint();
            list.modified = true;
        }

        updateButtons();
    }
}

void LibClass::textmsgAlternative (int kind, int value)
{
    hideTextBox();

    // NO to the append question asks whether to save before the staged records replace the
    // library.
    if (kind == loadQuestion && value == 5)
    {
        showQuestion ("Save the Current Library?", "CANCEL", "YES", "NO", loadQuestion, 6);
    }
    else if (kind == loadQuestion && value == 6)
    {
        // NO to the save question replaces the library without saving.
        list.commitStaged (false);
        updateButtons();
    }
    else if (kind == clearQuestion)
    {
        // NO to the clear question clears without saving.
        clearLibrary();
        updateButtons();
    }
}

void LibClass::textmsgCancelled (int, int)
{
    hideTextBox();
}

//==============================================================================
void LibClass::updateCountLabels (int which)
{
    for (int c = 0; c < ProgramCategoryNames::numCategories; ++c)
    {
        // which is either allCategories or a single category index; only the matching labels are
        // refreshed, and a count of zero leaves its label blank.
        if (which != QonsFile::allCategories && which != c)
            continue;

        const int count = list.categoryCounts[(size_t) c];
        categories.getCountLabel (c).setText (count > 0 ? juce::String (count) : juce::String());
    }

    // The size label is refreshed on every call.
    categories.getCountLabel (CatContainer::listAllIndex).setText ("Size: " + juce::String (list.getNumRecords()));
}

void LibClass::fileListChanged (int code, int value)
{
    if (code == QonsFile::listRebuilt)
        updateCountLabels (value);

    updateButtons();
    // Every list change ends in applySelected, so selecting a row makes it the current program;
    // with no selection, applySelected returns at once.
    applySelected();
}

void LibClass::fileListDoubleClicked (int, int)
{
    // A double click acts as a DONE press, so every listener of that button, the window included,
    // reacts.
    getDoneButton().notifyClicked();
}

void LibClass::categorySelected (int index)
{
    if (index == CatContainer::listAllIndex)
    {
        categoryCaption.setText ({});
        list.setFilterMode (0);
    }
    else
    {
        categoryCaption.setText (ProgramCategoryNames::getName (index));
        list.filterCategory = index;
        // Mode 1 filters by filterCategory, which has to be set first.
        list.setFilterMode (1);
    }

    categoryCaption.repaint();
}

void LibClass::mouseDown (const juce::MouseEvent&)
{
    // A click on the view background applies the current category filter again.
    categorySelected (list.filterCategory);
}

//==============================================================================
void LibClass::paint (juce::Graphics& g)
{
    LibraryPage::paintBackground (g, getWidth(), fillColour);
}

void LibClass::resized()
{
    const int w = getWidth(), h = getHeight();
    LibraryPage::placeListAndHelp (list, helpLabel, h);
    const int x = w - 120;
    // The order matches the buttons: LOAD, SAVE and CLEAR ALL at the top, the rest measured from
    // the bottom. For h = 600: APPLY 510, RENAME 470, DELETE 430, ADD CURRENT 390, DONE 560.
    const int ys[] = { 10, 50, 90, h - 90, h - 130, h - 170, h - 210, h - 40 };

    for (int i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->setBounds (x, ys[i], 100, 34);
        buttons[i]->repaint();
    }

    // Visibility is worked out again after each layout.
    updateButtons();

    // An open text box keeps covering the whole view.
    if (textBox != nullptr && textBox->isVisible())
        textBox->setBounds (getLocalBounds());
}
