// Program and bank files of the bank page: the row menu's Save and Load Program, the
// FILE menu's bank load and save.

#include "MainComp.h"

#include "BankComp.h"
#include "engine/MidiCntrState.h"
#include "library/FileMan.h"
#include "model/ProgramRecord.h"

namespace
{
    // Trims the name and strips what a file name may not hold; when nothing is left, as with a
    // blank program name, the fallback is used instead, so "  " gives "Program".
    juce::String defaultFileName (const juce::String& name, const juce::String& fallback)
    {
        const auto legal = juce::File::createLegalFileName (name.trim());
        return legal.isNotEmpty() ? legal : fallback;
    }

    /** Writes the block over the file (through a temporary file beside it); tells the
        user when that fails.
    */
    void writeChosenFile (const juce::MemoryBlock& block, const juce::String& path, const juce::String& title)
    {
        // A failed write only shows the message box; the caller is not told, so nothing after this
        // depends on the write succeeding.
        if (! MidiCntrState::writeBlockToFile (block, juce::File (path)))
            FileMan::showMessage (title, "The file could not be written:\n" + path);
    }
}

// The name is read under the bank lock, and the lock is released before the file dialog opens, so
// it is not held while the user chooses a file.
void MainComp::saveProgramFile (int bank, int slot)
{
    auto& engine = getEngine();
    juce::String name;

    {
        const juce::ScopedLock sl (engine.getBankLock());

        // With no mirror for this bank the name stays empty and the default file name falls back
        // to "Program".
        if (auto* mirror = engine.getBank (bank))
            name = mirror->getProgramName (slot);
    }

    FileMan fileMan;
    juce::Component::SafePointer<MainComp> safeThis (this);

    // Stops when the user cancels, or when this component was deleted while the dialog was up.
    if (! fileMan.browse (FileMan::saveAction, FileMan::saveOffset + FileMan::singleProgramFile,
                          defaultFileName (name, "Program"))
        || safeThis == nullptr)
        return;

    // The program's bytes are read only after the dialog closes, so the file holds the slot as it
    // is at the moment of saving.
    const auto record = engine.getProgramCopy (bank, slot);
    writeChosenFile (ProgramRecord::createProgramDump (record.getRawDataPointer(), bank, slot),
                     fileMan.chosenPath, fileMan.dialogTitle);
}

void MainComp::loadProgramIntoSlot (int bank, int slot)
{
    FileMan fileMan;
    juce::Component::SafePointer<MainComp> safeThis (this);

    if (! fileMan.loadSingleProgram() || safeThis == nullptr || fileMan.program == nullptr)
        return;

    // The loaded data is resized to exactly ProgramRecord::numBytes: a shorter file is padded with
    // zero bytes and a longer one is cut, so the mirror and the engine always get a full record.
    juce::Array<juce::uint8> bytes (fileMan.program->programData);
    bytes.resize (ProgramRecord::numBytes);

    auto& engine = getEngine();

    {
        const juce::ScopedLock sl (engine.getBankLock());

        // Without a mirror for the bank only the mirror update is skipped; the list refill and
        // storeProgram below still run.
        if (auto* mirror = engine.getBank (bank))
            mirror->setProgram (slot, bytes);
    }

    // Both calls come after the lock's scope ends, so neither runs while the bank lock is held.
    refillBankList();
    engine.storeProgram (true, bank, slot, bytes.getRawDataPointer(), bytes.size());
}

void MainComp::saveBankFile (int bank)
{
    auto& engine = getEngine();
    juce::String name;

    {
        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* mirror = engine.getBank (bank))
            name = mirror->bankName;
    }

    FileMan fileMan;
    juce::Component::SafePointer<MainComp> safeThis (this);

    if (! fileMan.browse (FileMan::saveAction, FileMan::saveOffset + FileMan::programBankFile,
                          defaultFileName (name, "Program Bank"))
        || safeThis == nullptr)
        return;

    juce::MemoryBlock block;

    {
        const juce::ScopedLock sl (engine.getBankLock());

        // The sysex bank is built under the lock after the dialog; with no mirror the block stays
        // empty and no file is written and no message shown.
        if (auto* mirror = engine.getBank (bank))
            block = mirror->createSysexBank (bank);
    }

    if (! block.isEmpty())
        writeChosenFile (block, fileMan.chosenPath, fileMan.dialogTitle);
}

void MainComp::loadBankFile (int bank)
{
    FileMan fileMan;
    juce::Component::SafePointer<MainComp> safeThis (this);

    // Stops on cancel, on a deleted component, or when no program data came back.
    if (! fileMan.loadProgramBank() || safeThis == nullptr || fileMan.program == nullptr)
        return;

    auto& engine = getEngine();

    {
        const juce::ScopedLock sl (engine.getBankLock());

        // The whole bank goes into the mirror under the lock; the page below is redrawn from it
        // only when the bank page is showing.
        if (auto* mirror = engine.getBank (bank))
            mirror->importSysexBank (fileMan.program->programData);
    }

    // The page shows what was loaded, without calling a program up.
    if (bankPageShown)
        showBankInPage (bank);
}
