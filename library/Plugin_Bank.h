#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "HelpLabel.h"
#include "LibBut.h"
#include "Plugin_File.h"
#include "TextInputCont.h"
#include "TextSetCurCont.h"

class TavrelAudioProcessor;

/**
    The PRESET BANK view of the library window: the plug-in's 128 presets (the host
    project keeps them), loaded from and saved to preset files (".fxp", one program) and
    preset-bank files (".fxb", all 128), filled from SysEx bank files and the synthesizer
    bank mirrors, renamed, and replaced by the program being edited (SET CURRENT).
    A click on a row makes that preset the current program.

    The files hold exactly the processor's own state blocks; a file of the wrong size or
    without its tag is refused with a message and changes nothing. A preset file saves the
    program being edited only when it came from the current slot (renamed since or not,
    the project reopened or not), under the slot's name, and the slot takes it once the
    file is written; otherwise the slot's own program is saved. Every change of the preset
    bank is reported to the host.

    Message thread only. Menus and file dialogs are modal: every step after one checks
    that the view still exists.
*/
class Plugin_Bank final : public juce::Component,
                          public LibButListener,
                          public textmsgListener,
                          public PlugFileListener,
                          public juce::ChangeBroadcaster,
                          public textSetCurListener
{
public:
    explicit Plugin_Bank (TavrelAudioProcessor* processor);
    ~Plugin_Bank() override;

    /** Menu items of LOAD and SAVE. */
    enum MenuItem : int
    {
        loadPresetBankFile = 10,
        loadPresetFile = 11,
        loadProgramBankFile = 14,
        savePresetBankFile = 20,
        savePresetFile = 21,
        loadFromBankA = 100
    };

    static constexpr int renameKind = LibButId::rename;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void textmsgConfirmed (int kind, int value) override;
    void textmsgAlternative (int kind, int value) override;
    void textmsgCancelled (int kind, int value) override;
    void textSetCurChosen (int slot) override;
    void textSetCurCancelled() override;
    void libButClicked (LibBut* button, int id) override;
    void libButMouseEnter (LibBut* button, int id) override;
    void libButMouseExit (LibBut* button, int id) override;
    void presetRowClicked (int code, int value) override;
    void presetRowDoubleClicked (int, int) override;

    void updateButtons();
    void renamePreset (int slot);

    /** Selects the engine's current preset in the list and scrolls it into view (a
        negative index becomes 0 first); the scroll bar keeps its place.
    */
    void selectCurrentPreset();

    /** True for the exact content of a preset-bank file (33050 bytes) or a preset file
        (285 bytes) with its tag. Works on a byte block alone.
    */
    static bool isPresetFileContent (const juce::MemoryBlock& data, bool isBank);

    void addMenuItem (int id, const juce::String& text);

    /** Shows the pending menu at the component and returns the chosen id (0: none). */
    int showMenu (juce::Component* under);

    /** Runs one item of the LOAD or SAVE menu (as if chosen). */
    void runMenuItem (int item);

    Plugin_File& getList() noexcept                       { return list; }
    LibBut& getButton (int index) const                   { return *buttons.getUnchecked (index); }
    LibBut& getDoneButton() const                         { return *buttons.getUnchecked (5); }
    TextInputCont* getRenameBox() const noexcept          { return renameBox.get(); }
    TextSetCurCont* getSetCurrentBox() const noexcept     { return setCurrentBox.get(); }
    juce::Label& getHelpLabel() noexcept                  { return helpLabel; }

private:
    enum ButtonIndex : int
    {
        loadIndex, saveIndex, applyIndex, renameIndex, setCurrentIndex, doneIndex
    };

    int getCurrentIndex() const;
    void applySelectedSlot();
    void notifyHost();
    void loadFile (int dialogType);
    void saveFile (int dialogType, const juce::String& defaultName);
    /** Appends the preset file of the current slot's program: the edit buffer when it came
        from that slot (returns the slot, to be stored once the file is written), else the
        slot's own program (returns -1).
    */
    int appendCurrentPreset (juce::MemoryBlock& block);

    TavrelAudioProcessor* processor;
    Plugin_File list;
    juce::OwnedArray<LibBut> buttons;
    HelpLabel helpLabel;
    std::unique_ptr<TextInputCont> renameBox;
    std::unique_ptr<TextSetCurCont> setCurrentBox;
    juce::StringArray menuTexts;
    juce::Array<int> menuIds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_Bank)
};
