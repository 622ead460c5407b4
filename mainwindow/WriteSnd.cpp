#include "WriteSnd.h"

#include "BankComp.h"

#include "controls/TavrelLookAndFeel.h"
#include "engine/MidiCntrState.h"
#include "model/ParDes.h"
#include "model/ProgramCategoryNames.h"
#include "model/ProgramRecord.h"

namespace
{
    constexpr int nameLength = ProgramRecord::nameLength;
}

WriteSnd::WriteSnd (MidiCntrState& engineToUse)
    : slotList (&engineToUse),
      programDisplay (&engineToUse),
      engine (engineToUse)
{
    for (auto* button : { &bankA, &bankB, &bankC, &writeButton, &cancelButton })
    {
        button->configure (0, 0, 70, 18, true);
        addChildComponent (button);
    }

    for (auto* button : { &bankA, &bankB, &bankC })
        button->addChangeListener (this);

    BankComp::setUpProgramList (slotList);
    slotList.addChangeListener (this);
    addAndMakeVisible (slotList);

    const auto bank = juce::jlimit (0, 2, engine.synthBank.load());
    const auto program = juce::jlimit (0, ProgramRecord::numSlots - 1, engine.synthProgram.load());
    slotList.fillList (0, bank);

    const auto editBuffer = engine.getEditBufferCopy();
    const auto category = (int) editBuffer[ProgramRecord::categoryByte];
    juce::String name;

    {
        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* presetBank = engine.getPresetBank())
            name = presetBank->getEditBufferName();
    }

    programDisplay.scale = 1.0f;
    programDisplay.setProgram (bank, program, category, name, ProgramCategoryNames::getName (category));
    programDisplay.addChangeListener (this);
    addAndMakeVisible (programDisplay);

    slotList.selectedRow = program;
    slotList.selectedBank = bank;
    slotList.selectedProgram = program;
}

WriteSnd::~WriteSnd()
{
    slotList.removeChangeListener (this);
    programDisplay.removeChangeListener (this);
}

void WriteSnd::layout (int width, int height)
{
    const auto m = (int) (engine.uiScale.load() * 13.0f);
    panelRect = { m, 2, width - 2 * m, height - 8 };

    const auto d = (width - 350) / 2;

    bankA.configure (d - 100, 93, 70, 18, true);
    bankB.configure (d - 100, 129, 70, 18, true);
    bankC.configure (d - 100, 165, 70, 18, true);

    programDisplay.setBounds (d, panelRect.getY() + 10, 180, 43);

    const auto listHeight = juce::jmax (0, (panelRect.getBottom() - 103) / 26 * 26);
    slotList.setBounds (d, 87, 350, listHeight);

    // The current row is the first visible one as far as the list allows.
    const auto fit = listHeight / 26;
    const auto first = juce::jmax (0, juce::jmin (slotList.selectedRow, slotList.rowCount - fit));

    if (slotList.selectedRow >= 0)
        slotList.firstRow = slotList.thumbRow = slotList.lastThumbRow = first;

    const auto bottom = slotList.getBottom();
    cancelButton.configure (d + 380, bottom - 54, 70, 18, true);
    writeButton.configure (d + 380, bottom - 18, 70, 18, true);

    for (auto* button : { &bankA, &bankB, &bankC, &writeButton, &cancelButton })
        button->setVisible (true);

    setBounds (0, 23, width, height);
}

juce::String WriteSnd::getName() const
{
    // What an open rename box shows is the name the user sees, OK pressed or not.
    if (renameBox != nullptr && renameBox->nameEditor != nullptr)
        return ProgramRecord::padName (renameBox->nameEditor->getText());

    return ProgramRecord::padName (programDisplay.programName);
}

//==============================================================================
void WriteSnd::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &slotList)
    {
        if (slotList.rowCount <= 0)
            return;

        programDisplay.bank = slotList.selectedBank;
        programDisplay.program = slotList.selectedProgram;
        programDisplay.slotLabel = LCD_Comp::makeSlotLabel (programDisplay.bank, programDisplay.program);
        programDisplay.repaint();
        return;
    }

    if (source == &programDisplay)
    {
        if (programDisplay.regionCode == 3)
            chooseCategory();
        else if (programDisplay.regionCode == 2 && renameBox == nullptr)
            openRenameBox();
    }
}

void WriteSnd::qonsbutStateChanged (QonsBut* button)
{
    if (button == &bankA || button == &bankB || button == &bankC)
    {
        slotList.fillList (0, button->commandId);
        return;
    }

    if (renameBox != nullptr)
    {
        if (button == renameBox->okButton.get())
            closeRenameBox (true);
        else if (button == renameBox->cancelButton.get())
            closeRenameBox (false);
    }
}

void WriteSnd::chooseCategory()
{
    juce::Component::SafePointer<WriteSnd> safeThis (this);
    const auto category = ParDes::chooseCategory();

    if (safeThis == nullptr || category < 0)
        return;

    programDisplay.category = category;
    programDisplay.categoryName = ProgramCategoryNames::getName (category);
    programDisplay.repaint();
}

//==============================================================================
void WriteSnd::openRenameBox()
{
    if (renameBox != nullptr)
        return;

    editText = ProgramRecord::nameForEditing (programDisplay.programName);

    renameBox = std::make_unique<RenameCnt>();
    renameBox->setBounds (programDisplay.getX(), programDisplay.getY() + 10, 180, 43);

    auto editor = std::make_unique<juce::TextEditor>();
    editor->setBounds (0, 0, 180, 24);
    editor->setFont (juce::Font (14.0f));
    editor->setMultiLine (false);
    editor->setReturnKeyStartsNewLine (false);
    editor->setSelectAllWhenFocused (true);
    editor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0x40ffffff));
    editor->setInputRestrictions (nameLength);

    editor->setText (editText, false);
    renameBox->addAndMakeVisible (*editor);
    renameBox->nameEditor = std::move (editor);

    renameBox->okButton = std::make_unique<QonsBut> ("OK", renameOkCommand, 140);
    renameBox->okButton->configure (130, 26, 50, 18, true);
    renameBox->cancelButton = std::make_unique<QonsBut> ("Cancel", renameCancelCommand, 140);
    renameBox->cancelButton->configure (0, 26, 50, 18, true);

    for (auto* button : { renameBox->okButton.get(), renameBox->cancelButton.get() })
    {
        button->addChangeListener (this);
        renameBox->addAndMakeVisible (button);
    }

    addAndMakeVisible (*renameBox);
    renameBox->nameEditor->grabKeyboardFocus();
}

void WriteSnd::closeRenameBox (bool applyName)
{
    if (renameBox == nullptr)
        return;

    if (applyName)
    {
        editText = ProgramRecord::padName (renameBox->nameEditor->getText());
        programDisplay.programName = editText;
        programDisplay.repaint();
    }

    renameBox->setVisible (false);
    removeChildComponent (renameBox.get());

    // Called from the box's own button: the box goes once that call has returned.
    closedRenameBox = std::move (renameBox);
    juce::Component::SafePointer<WriteSnd> safeThis (this);

    juce::MessageManager::callAsync ([safeThis]
    {
        if (safeThis != nullptr)
            safeThis->closedRenameBox.reset();
    });
}

//==============================================================================
void WriteSnd::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x55221e1f));
    BankComp::paintPanel (g, panelRect);

    g.setColour (juce::Colour (0xfff0e8e8));
    g.setFont (TavrelLookAndFeel::arial (13.0f, juce::Font::bold));
    g.drawText ("Destination:", panelRect.getX() + 105, panelRect.getY() + 15, 100, 20,
                juce::Justification::topLeft, false);
}
