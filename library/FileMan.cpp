/*
 * Asks the user for files through a table of dialog types, reads the chosen file within a size
 * limit for its kind, and decodes SysEx programs from the bytes. browse leaves its result in
 * chosenPath, readChosenFile fills fileData, and the load methods parse that into message, program
 * or the dumps. Every dialog, question and message passes through one process-wide Script, so
 * tests answer them without a display.
 */
#include "FileMan.h"

#include "QonsFile.h"
#include "engine/MidiCntrState.h"
#include "engine/processor/HostStateBlocks.h"
#include "model/ProgramRecord.h"

namespace
{
    struct DialogTypeEntry
    {
        int type;
        const char* title;
        std::initializer_list<const char*> patterns;
    };

    // Each save type is its open type plus 100; type 7 has no save entry, and 8 and 9 appear in
    // neither, so setDialogType returns false for them.
    const DialogTypeEntry dialogTypes[] =
    {
        { 1,   "Load Single Rized Program",   { "*.m_p", "*.syx" } },
        { 2,   "Load Rized Main Settings",    { "*.m_m", "*.syx" } },
        { 3,   "Load Rized Program Bank",     { "*.m_b", "*.syx" } },
        { 4,   "Load Program Library",        { "*.m_l" } },
        { 5,   "Load Sequence Templates",     { "*.m_s" } },
        { 6,   "Load Rized Data",             { ".mph" } },
        { 7,   "Load Sysex File",             { "*.syx" } },
        { 10,  "Load FX Preset Bank",         { "*.fxb" } },
        { 11,  "Load FX Preset",              { "*.fxp" } },
        { 101, "Save Rized Program",          { "*.m_p", "*.syx" } },
        { 102, "Save Rized Main Settings",    { "*.m_m", "*.syx" } },
        { 103, "Save Rized Program Bank",     { "*.m_b", "*.syx" } },
        { 104, "Save Rized Program Library",  { "*.m_l" } },
        { 105, "Save Sequence Templates",     { "*.m_s" } },
        { 106, "Save Rized Data",             { "*.mph" } },
        { 110, "Save FX Preset Bank",         { "*.fxb" } },
        { 111, "Save FX Preset",              { "*.fxp" } }
    };

    // One script is shared by every FileMan in the process, built on first use.
    FileMan::Script& getScript()
    {
        static FileMan::Script script;
        return script;
    }

    bool isScripted()
    {
        const auto& script = getScript();
        // Setting any one function switches all three seams to the script, which is why a missing
        // chooseFile cancels instead of opening a real dialog.
        return script.chooseFile || script.confirmOverwrite || script.showMessage;
    }
}

FileMan::FileMan()
    : program (std::make_unique<SYN_Program>())
{
}

FileMan::~FileMan() = default;

juce::File FileMan::getSettingsFolder()
{
    return MidiCntrState::getSettingsFolder();
}

bool FileMan::setDialogType (int dialogType)
{
    // Cleared before the search, so an unknown type leaves no patterns and the previous title.
    patterns.clear();

    for (const auto& entry : dialogTypes)
    {
        if (entry.type != dialogType)
            continue;

        for (auto* pattern : entry.patterns)
            patterns.add (pattern);

        dialogTitle = entry.title;
        return true;
    }

    return false;
}

bool FileMan::browse (int action, int dialogType, const juce::String& defaultName)
{
    if (action != openAction && action != saveAction)
        return false;

    setDialogType (dialogType);

    auto folder = getSettingsFolder();
    // Created first, so that the dialog can start inside it on a first run.
    folder.createDirectory();

    DialogRequest request;
    request.isSave = action == saveAction;
    request.title = dialogTitle;
    request.filter = patterns.joinIntoString (";");
    // createLegalFileName strips characters the file system refuses, so a program name containing
    // a slash or colon still names a file inside the settings folder.
    request.initialFile = request.isSave ? folder.getChildFile (juce::File::createLegalFileName (defaultName))
                                         : folder;

    // Copied now because the modal loop lets other code call setDialogType on this object before
    // the dialog returns.
    const auto savedPatterns = patterns;
    juce::Component::SafePointer<FileMan> self (this);
    const auto chosen = runFileDialog (request);

    // The dialog ran a modal loop: whoever owns this object may have deleted it.
    if (self == nullptr || chosen == juce::File())
        return false;

    if (! request.isSave)
    {
        chosenPath = chosen.getFullPathName();
        return true;
    }

    // The extension is added before the existence check, so the overwrite question is about the
    // file that will really be written.
    const auto finalPath = applySaveExtension (chosen.getFullPathName(), savedPatterns);
    const juce::File finalFile (finalPath);

    if (finalFile.exists() && ! confirmOverwrite (finalFile))
        return false;

    // confirmOverwrite may have run a second modal loop, so the object is checked again.
    if (self == nullptr)
        return false;

    chosenPath = finalPath;
    return true;
}

juce::String FileMan::applySaveExtension (const juce::String& path, const juce::StringArray& patterns)
{
    // Either separator counts, so a dot in a folder name such as /a.b/name is not taken for an
    // extension.
    const int lastSeparator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    const int lastDot = path.lastIndexOfChar ('.');
    const auto extension = lastDot > lastSeparator ? path.substring (lastDot) : juce::String();

    auto result = path;

    // The extension includes its dot: with pattern *.m_b, "name" gives name.m_b, "name.x" gives
    // name.x.m_b, and "name.syx" stays as it is.
    if (extension.length() <= 2 && patterns.size() > 0)
        result += patterns[0].substring (1);

    return juce::File::getCurrentWorkingDirectory().getChildFile (result).getFullPathName();
}

juce::MemoryBlock FileMan::readFileData (const juce::String& path)
{
    // Emptied even when the read then fails, so an earlier file's bytes never remain.
    fileData.reset();

    juce::MemoryBlock bytes;

    if (path.isEmpty())
        return bytes;

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);

    if (! file.existsAsFile())
        return bytes;

    // One read into a block of the file's size: the framework's loadFileAsData grows its
    // block as it goes, which costs a lot for a large library.
    juce::FileInputStream in (file);
    const auto size = in.openedOk() ? in.getTotalLength() : 0;

    // Zero, unreadable and larger-than-int sizes all give an empty block; the int limit exists
    // because read takes an int count.
    if (size <= 0 || size > (juce::int64) std::numeric_limits<int>::max())
        return bytes;

    bytes.setSize ((size_t) size, false);
    const auto read = in.read (bytes.getData(), (int) size);
    // A short read shrinks the block to what arrived and a negative result to nothing, so callers
    // can compare the size with the file's.
    bytes.setSize ((size_t) juce::jmax (0, read), false);
    return bytes;
}

juce::int64 FileMan::getMaximumFileSize (int dialogType) noexcept
{
    constexpr juce::int64 megabyte = 1024 * 1024;

    switch (dialogType)
    {
        case singleProgramFile:  return megabyte;
        case programBankFile:    return 16 * megabyte;
        case libraryFile:        return 128 * megabyte;
        case presetBankFile:     return HostStateBlocks::bankBlobSize;
        case presetFile:         return HostStateBlocks::presetBlobSize;
        // Types without a reader get 0, so readChosenFile refuses any non-empty file for them.
        default:                 return 0;
    }
}

bool FileMan::readChosenFile (int dialogType)
{
    fileData.reset();

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (chosenPath);

    if (chosenPath.isEmpty() || ! file.existsAsFile())
        return false;

    const auto size = file.getSize();
    const auto maximum = getMaximumFileSize (dialogType);

    // Checked from the file's size before any read, so an oversized file is never loaded; an empty
    // file passes and leaves fileData empty.
    if (size > maximum)
    {
        refuseChosenFile ("is too large for this kind of file (" + juce::File::descriptionOfSizeInBytes (size)
                            + "; " + juce::File::descriptionOfSizeInBytes (maximum) + " at most).");
        return false;
    }

    fileData = readFileData (chosenPath);

    // A difference means the read failed or the file changed between the size check and the read.
    if ((juce::int64) fileData.getSize() != size)
    {
        fileData.reset();
        refuseChosenFile ("could not be read.");
        return false;
    }

    return true;
}

void FileMan::refuseChosenFile (const juce::String& reason) const
{
    showMessage (dialogTitle, "\"" + juce::File (chosenPath).getFileName() + "\" " + reason + "\nNothing was loaded.");
}

bool FileMan::loadSingleProgram()
{
    // The program exists before anything can fail, so a caller always finds one.
    program = std::make_unique<SYN_Program>();
    message.reset();

    if (! browse (openAction, singleProgramFile, {}) || ! readChosenFile (singleProgramFile))
        return false;

    // Only the first start-to-end message goes to the decoder; a file with several messages is
    // decoded from its first.
    if (findProgramMessage (fileData, message)
         && program->loadFromSysex (message.getData(), (int) message.getSize()))
        return true;

    // A fresh default program replaces the one the failed decode was given.
    program = std::make_unique<SYN_Program>();
    refuseChosenFile ("holds no program.");
    return false;
}

bool FileMan::loadProgramBank()
{
    program = std::make_unique<SYN_Program>();

    if (! browse (openAction, programBankFile, {}) || ! readChosenFile (programBankFile))
        return false;

    program->programData.clearQuick();
    program->dumpCount = 0;

    juce::MemoryBlock dumps;
    const int count = collectProgramDumps (fileData, dumps);

    if (count == 0)
    {
        refuseChosenFile ("holds no program dump.");
        return false;
    }

    program->programData.addArray (static_cast<const juce::uint8*> (dumps.getData()), (int) dumps.getSize());
    program->dumpCount = count;
    // On success fileData holds only the whole dumps, packed back to back; on failure it keeps the
    // file as read.
    fileData = dumps;
    return true;
}

bool FileMan::loadLibraryFile()
{
    if (! browse (openAction, libraryFile, {}) || ! readChosenFile (libraryFile))
        return false;

    // A file shorter than QonsFile::minimumLibraryFileSize is refused, though it has already been
    // read.
    if (fileData.getSize() < (size_t) QonsFile::minimumLibraryFileSize)
    {
        refuseChosenFile ("holds no program.");
        return false;
    }

    return true;
}

bool FileMan::findProgramMessage (const juce::MemoryBlock& data, juce::MemoryBlock& messageOut)
{
    messageOut.reset();

    const auto size = data.getSize();

    if (size < (size_t) minimumFileSize)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto* end = bytes + size;
    // Bytes before the first start byte are skipped, and the end is searched for from that start
    // byte on: 00 F0 41 F7 F0 gives F0 41 F7.
    const auto* start = std::find (bytes, end, ProgramRecord::sysexStart);

    if (start == end)
        return false;

    const auto* stop = std::find (start, end, ProgramRecord::sysexEnd);

    if (stop == end)
        return false;

    // The +1 keeps the end byte: a start at 3 and an end at 9 copy 7 bytes.
    messageOut.append (start, (size_t) (stop - start) + 1);
    return true;
}

int FileMan::collectProgramDumps (const juce::MemoryBlock& data, juce::MemoryBlock& dumps)
{
    const auto size = data.getSize();

    if (size < (size_t) minimumFileSize)
        return 0;

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());

    // Found once to count them and once to copy them: the block grows only once.
    auto forEachDump = [bytes, size] (auto&& use)
    {
        size_t i = 0;

        while (i + (size_t) dumpSize <= size)
        {
            if (bytes[i] == ProgramRecord::sysexStart && bytes[i + dumpSize - 1] == ProgramRecord::sysexEnd)
            {
                use (bytes + i);
                // A match skips its whole 300 bytes, so dumps never overlap; otherwise the scan
                // moves one byte. In 610 bytes with dumps at 5 and 305, both are found and the
                // scan stops at 605, since 905 exceeds 610.
                i += (size_t) dumpSize;
            }
            else
            {
                ++i;
            }
        }
    };

    int count = 0;
    forEachDump ([&count] (const juce::uint8*) { ++count; });

    if (count == 0)
        return 0;

    // Appended after whatever dumps already holds, with the block sized once for all of them.
    const auto start = dumps.getSize();
    dumps.setSize (start + (size_t) count * (size_t) dumpSize);
    auto* dest = static_cast<juce::uint8*> (dumps.getData()) + start;
    forEachDump ([&dest] (const juce::uint8* dump) { dest = std::copy_n (dump, dumpSize, dest); });

    return count;
}

//==============================================================================
void FileMan::setScript (Script script)
{
    getScript() = std::move (script);
}

juce::File FileMan::runFileDialog (const DialogRequest& request)
{
    if (isScripted())
    {
        // Copied: the script may replace itself while it runs.
        const auto chooseFile = getScript().chooseFile;
        return chooseFile ? chooseFile (request) : juce::File();
    }

   #if JUCE_MODAL_LOOPS_PERMITTED
    juce::FileChooser chooser (request.title, request.initialFile, request.filter, true, false, nullptr);

    // The overwrite question is asked by browse, about the path that will be written.
    const bool chosen = request.isSave ? chooser.browseForFileToSave (false)
                                       : chooser.browseForFileToOpen();
    return chosen ? chooser.getResult() : juce::File();
   #else
    // Without modal loops, every dialog reads as cancelled.
    return {};
   #endif
}

bool FileMan::confirmOverwrite (const juce::File& file)
{
    if (isScripted())
    {
        const auto confirm = getScript().confirmOverwrite;
        return confirm ? confirm (file) : true;
    }

   #if JUCE_MODAL_LOOPS_PERMITTED
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon,
                                               "File already exists",
                                               "\"" + file.getFileName() + "\" already exists. Do you want to replace it?",
                                               "Replace", "Cancel", nullptr, nullptr);
   #else
    // Without modal loops, an existing file is never replaced.
    return false;
   #endif
}

void FileMan::showMessage (const juce::String& title, const juce::String& text)
{
    if (isScripted())
    {
        const auto show = getScript().showMessage;

        if (show)
            show (title, text);

        // A scripted message is not also shown in a box, even when the script drops it.
        return;
    }

   #if JUCE_MODAL_LOOPS_PERMITTED
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, text, "OK", nullptr);
   #endif
}
