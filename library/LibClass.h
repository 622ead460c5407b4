#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "CatContainer.h"
#include "HelpLabel.h"
#include "LibBut.h"
#include "QonsFile.h"
#include "SimpleLabel.h"
#include "TextInputCont.h"

class TavrelAudioProcessor;

/**
    The LIBRARY view of the library window: the program library list filtered by
    category, the category selector, and the buttons that load programs into the library
    (library and bank files, the synthesizer bank mirrors, the plug-in preset bank),
    save, clear, rename, delete and add the current program. Selecting a row makes that
    program the plug-in's current program at once.

    Questions and name entry go through the text-entry box, which covers the view until
    it is answered. The view writes the default library file when it is destroyed.

    Message thread only. The LOAD menu and the file dialogs are modal: every step after
    one checks that the view still exists.
*/
class LibClass final : public juce::Component,
                       public LibButListener,
                       public textmsgListener,
                       public QonsFileListener,
                       public CatListener
{
public:
    explicit LibClass (TavrelAudioProcessor* processor);
    ~LibClass() override;

    /** Dialog kinds given to the text box. */
    enum DialogKind : int
    {
        messageOnly = 0,
        loadQuestion = 256,
        clearQuestion = 768,
        deleteQuestion = 1024,
        renameEntry = 1280,
        addEntry = 1536
    };

    /** Items of the LOAD menu. */
    enum LoadItem : int
    {
        fromBankA = 100,
        fromBankB = 101,
        fromBankC = 102,
        fromLibraryFile = 200,
        fromProgramBankFile = 300,
        fromPresetBank = 777
    };

    /** "vyrLib.m_l" in the settings folder. */
    static juce::File getDefaultLibraryFile();

    /** Replaces the library by the default library file's records (when it holds at
        least one) and clears modified; a missing file changes nothing. A file that exists
        but cannot be read is left untouched (the library then comes from, and is saved to,
        the file beside it): the user is told once, in a message box shown last.
    */
    void loadDefaultLibrary();

    void textmsgConfirmed (int kind, int value) override;
    void textmsgAlternative (int kind, int value) override;
    void textmsgCancelled (int kind, int value) override;
    void libButClicked (LibBut* button, int id) override;
    void libButMouseEnter (LibBut* button, int id) override;
    void libButMouseExit (LibBut* button, int id) override;
    void fileListChanged (int code, int value) override;
    void fileListDoubleClicked (int, int) override;
    void categorySelected (int index) override;

    /** Shows or hides the buttons as the library and its selection want. */
    void updateButtons();

    /** The selected record becomes the plug-in's current program. */
    void applySelected();

    void showTextInput (const juce::String& title, const juce::String& text, int category,
                        const juce::String& cancelLabel, const juce::String& okLabel, int kind);
    void showQuestion (const juce::String& title, const juce::String& cancelLabel, const juce::String& okLabel,
                       const juce::String& noLabel, int kind, int value);

    /** Runs one item of the LOAD menu (as if chosen). */
    void runLoadItem (int item);

    bool hasSelection() const noexcept              { return list.hasSelection(); }

    QonsFile& getList() noexcept                    { return list; }
    CatContainer& getCategories() noexcept          { return categories; }
    LibBut& getButton (int index) const             { return *buttons.getUnchecked (index); }
    LibBut& getDoneButton() const                   { return *buttons.getUnchecked (7); }
    TextInputCont* getTextBox() const noexcept      { return textBox.get(); }
    SimpleLabel& getCategoryCaption() noexcept      { return categoryCaption; }
    juce::Label& getHelpLabel() noexcept            { return helpLabel; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

    juce::Colour fillColour { 0xff373535 };

private:
    enum ButtonIndex : int
    {
        loadIndex, saveIndex, clearIndex, applyIndex, renameIndex, deleteIndex, addIndex, doneIndex
    };

    void ensureTextBox();
    void hideTextBox();
    void mergeStaged();
    void clearLibrary();
    void updateCountLabels (int which);
    juce::MemoryBlock getEditBufferRecord (int& category) const;

    TavrelAudioProcessor* processor;
    QonsFile list;
    SimpleLabel categoryCaption;
    juce::OwnedArray<LibBut> buttons;
    CatContainer categories;
    HelpLabel helpLabel;
    std::unique_ptr<TextInputCont> textBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibClass)
};
