#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/SYN_Program.h"

#include <functional>
#include <memory>

/**
    The one place where the system asks the user for a file. Wraps the platform's file
    chooser behind a table of dialog types (title and patterns), starts every dialog in
    the settings folder and keeps the chosen path for its caller. Also holds the two
    readers of SysEx files: one program from a program file, every 300-byte program dump
    from a bank file.

    Every dialog, overwrite question and message goes through one seam that tests script
    (setScript), as MenuRunner does for menus; the product shows juce::FileChooser and
    juce::AlertWindow.

    Message thread only. The dialogs are modal: a caller that can be deleted while one
    is open checks a SafePointer after the call returns.
*/
class FileMan final : public juce::Component
{
public:
    FileMan();
    ~FileMan() override;

    /** Dialog actions of browse. */
    enum Action : int
    {
        openAction = 98,
        saveAction = 99
    };

    /** Dialog types: open 1..11, save 100 + the same kind. */
    enum DialogType : int
    {
        singleProgramFile = 1,
        mainSettingsFile = 2,
        programBankFile = 3,
        libraryFile = 4,
        sequenceTemplateFile = 5,
        dataFile = 6,
        sysexFile = 7,
        presetBankFile = 10,
        presetFile = 11,
        saveOffset = 100
    };

    /** "TavrelSettings" beside the user's application-data folder; not created here. */
    static juce::File getSettingsFolder();

    /** Fills title and patterns for a dialog type; any other type empties the patterns
        and keeps the title. Returns false for an unknown type.
    */
    bool setDialogType (int dialogType);

    /** Shows an open (98) or save (99) dialog of the given type. True when the user chose
        a file; its full path is then in chosenPath. Saving appends the type's extension
        when the chosen name's own extension has two characters or fewer, and asks before
        replacing the final file. Any other action returns false without a dialog.
    */
    bool browse (int action, int dialogType, const juce::String& defaultName);

    /** The whole file, or an empty block for an empty path, a missing file or a folder.
        Empties fileData first. Callers that read a file the user chose use readChosenFile,
        which looks at the size first.
    */
    juce::MemoryBlock readFileData (const juce::String& path);

    /** Open dialog type 1, then the program reader. True when a program was decoded into
        program; a failed read leaves a default program there.
    */
    bool loadSingleProgram();

    /** Open dialog type 3, then the bank reader. True when at least one 300-byte dump was
        found: the dumps are then in fileData and program->programData, their count in
        program->dumpCount.
    */
    bool loadProgramBank();

    /** Open dialog type 4, then the library file's bytes into fileData. True when the file
        holds at least one whole program record after its header.
    */
    bool loadLibraryFile();

    /** The largest file the reader of an open dialog type takes, in bytes: a preset or
        preset-bank file is exactly its block's size. 0 for a type without a reader.
    */
    static juce::int64 getMaximumFileSize (int dialogType) noexcept;

    /** Reads the chosen file into fileData for the readers of a dialog type. A file larger
        than its type takes is refused from its size, unread. A file that does not exist
        (or is a folder) reads as nothing.
    */
    bool readChosenFile (int dialogType);

    /** Tells the user that the chosen file was not loaded: the dialog's title, the file's
        name and the reason.
    */
    void refuseChosenFile (const juce::String& reason) const;

    //==============================================================================
    /** Readers that work on a byte block alone (no dialog, no GUI). */

    /** The first F0..F7 message of a program file (both bytes included) into message.
        False for data under 10 bytes, without F0, or without F7 after it.
    */
    static bool findProgramMessage (const juce::MemoryBlock& data, juce::MemoryBlock& message);

    /** Every 300-byte program dump (F0 at i, F7 at i + 299) in file order, appended to
        dumps. Returns how many were found (0 for data under 10 bytes).
    */
    static int collectProgramDumps (const juce::MemoryBlock& data, juce::MemoryBlock& dumps);

    /** The save-extension rule: appends the first pattern less its first character when
        the path's extension (from the last dot after the last separator) has two
        characters or fewer. Returns the normalised absolute path.
    */
    static juce::String applySaveExtension (const juce::String& path, const juce::StringArray& patterns);

    //==============================================================================
    /** A dialog as the seam sees it. */
    struct DialogRequest
    {
        bool isSave = false;
        juce::String title;
        juce::String filter;        // patterns joined with ";"
        juce::File initialFile;     // the settings folder, or the default name in it
    };

    /** What a test does instead of the real dialogs. A missing chooseFile cancels every
        dialog, a missing confirmOverwrite answers yes, a missing showMessage drops it.
    */
    struct Script
    {
        std::function<juce::File (const DialogRequest&)> chooseFile;    // File() cancels
        std::function<bool (const juce::File&)> confirmOverwrite;
        std::function<void (const juce::String& title, const juce::String& text)> showMessage;
    };

    /** Replaces the real dialogs with a script; a default Script restores them. */
    static void setScript (Script script);

    /** Shows a message box to the user (or hands it to the script). */
    static void showMessage (const juce::String& title, const juce::String& text);

    //==============================================================================
    juce::String dialogTitle;
    juce::StringArray patterns;
    juce::String chosenPath;
    juce::MemoryBlock fileData;
    juce::MemoryBlock message;
    std::unique_ptr<SYN_Program> program;

    static constexpr int minimumFileSize = 10;
    static constexpr int dumpSize = 300;

private:
    static juce::File runFileDialog (const DialogRequest& request);
    static bool confirmOverwrite (const juce::File& file);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileMan)
};
