/*
 * Builds the write dialog from three bank buttons, a slot list, a program display and WRITE/CANCEL
 * buttons, and keeps the display in step with them. A bank button refills the list, and a list
 * change copies the list's selected bank and program into the display. A click on a display region
 * opens the category chooser or a rename box, whose OK copies the edited name back. layout works
 * out one scale factor from the window and places every control at that scale, the rename box
 * included.
 */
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

    // The designed controls: from the bank buttons to WRITE, and from the top down to a
    // list of four rows with its margin.
    constexpr int designGroupWidth = 550;
    // 207 in all: the list's designed top at 87, four rows of 26 and a margin of 16.
    constexpr int designGroupBottom = 87 + 4 * 26 + 16;
    constexpr int groupMargin = 4;
}

WriteSnd::WriteSnd (MidiCntrState& engineToUse)
    : slotList (&engineToUse),
      programDisplay (&engineToUse),
      engine (engineToUse)
{
    // All five buttons start hidden at their designed size; layout makes them visible once it has
    // placed them.
    for (auto* button : { &bankA, &bankB, &bankC, &writeButton, &cancelButton })
    {
        button->configure (0, 0, 70, 18, true);
        addChildComponent (button);
    }

    // Only the bank buttons are listened to here; WRITE and CANCEL get no listener from the
    // dialog.
    for (auto* button : { &bankA, &bankB, &bankC })
        button->addChangeListener (this);

    BankComp::setUpProgramList (slotList);
    slotList.addChangeListener (this);
    addAndMakeVisible (slotList);

    // The engine's bank and program are clamped into range, so an out-of-range value still selects
    // a real bank and row.
    const auto bank = juce::jlimit (0, 2, engine.synthBank.load());
    const auto program = juce::jlimit (0, ProgramRecord::numSlots - 1, engine.synthProgram.load());
    slotList.fillList (0, bank);

    const auto editBuffer = engine.getEditBufferCopy();
    const auto category = (int) editBuffer[ProgramRecord::categoryByte];
    juce::String name;

    {
        // Only the preset bank's edit-buffer name is read, and it is read under the engine's bank
        // lock; with no preset bank the name stays empty.
        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* presetBank = engine.getPresetBank())
            name = presetBank->getEditBufferName();
    }

    programDisplay.scale = 1.0f;
    programDisplay.setProgram (bank, program, category, name, ProgramCategoryNames::getName (category));
    programDisplay.addChangeListener (this);
    addAndMakeVisible (programDisplay);

    // Setting selectedRow here lets layout scroll the current program into view, because layout
    // only scrolls when selectedRow is 0 or more.
    slotList.selectedRow = program;
    slotList.selectedBank = bank;
    slotList.selectedProgram = program;
}

WriteSnd::~WriteSnd()
{
    slotList.removeChangeListener (this);
    programDisplay.removeChangeListener (this);
}

void WriteSnd::layout (int width, int height, int top)
{
    // m is the side margin, 13 pixels per unit of the engine's UI scale; for example, 1.5 gives
    // 19.
    const auto m = (int) (engine.uiScale.load() * 13.0f);
    panelRect = { m, 2, width - 2 * m, height - 8 };

    // As designed the controls span from the bank buttons, 100 pixels left of the list,
    // to WRITE, 450 right of it, and down to four rows of the list; a smaller window draws
    // them smaller.
    const auto widthScale = (float) (panelRect.getWidth() - 2 * groupMargin) / (float) designGroupWidth;
    // The panel's bottom is compared rather than its height, because the designed heights are
    // measured from the dialog's top edge.
    const auto heightScale = (float) panelRect.getBottom() / (float) designGroupBottom;
    // Example: a panel 450 wide gives (450 - 8) / 550 ≈ 0.80 and a bottom of 300 gives 300 / 207 ≈
    // 1.45, so the scale is 0.80. The clamp keeps the scale between 0.1 and 1, so the design is
    // never enlarged.
    scale = juce::jlimit (0.1f, 1.0f, juce::jmin (widthScale, heightScale));

    const auto t = scale;
    auto scaled = [t] (int designValue) { return (int) ((float) designValue * t); };

    // d is the list's left edge. When scaled, the scaled group is centred and the list sits 100
    // scaled pixels into it, after the bank buttons. When unscaled, the 350-pixel list itself is
    // centred; for example, a width of 800 gives d = 225.
    const auto d = t < 1.0f ? (width - scaled (designGroupWidth)) / 2 + scaled (100) : (width - 350) / 2;
    const auto buttonWidth = scaled (70), buttonHeight = scaled (18);

    // The button's font height is multiplied after configure. The inner button, when there is one,
    // takes the cell's width and is 3 pixels taller for style 140 (WRITE, CANCEL) and 6 pixels
    // taller for any other style.
    auto place = [t] (QonsBut& button, int x, int y, int w, int h)
    {
        button.configure (x, y, w, h, true);
        button.fontHeight *= t;

        if (button.innerButton != nullptr)
            button.innerButton->setSize (w, h + (button.style == 140 ? 3 : 6));
    };

    QonsBut* bankButtons[] { &bankA, &bankB, &bankC };

    // The bank buttons stack 36 design pixels apart from y 93, 100 design pixels left of the list.
    for (int k = 0; k < 3; ++k)
        place (*bankButtons[k], d - scaled (100), scaled (93 + 36 * k), buttonWidth, buttonHeight);

    programDisplay.scale = t;
    programDisplay.setBounds (d, panelRect.getY() + scaled (10), scaled (180), scaled (43));
    programDisplay.repaint();

    BankComp::scaleProgramList (slotList, t);
    const auto rowHeight = slotList.rowHeight;
    const auto listTop = scaled (87);
    // The height is rounded down to whole rows and is never negative. For example, with 26-pixel
    // rows and a bottom of 300 at scale 1, 300 - 16 - 87 = 197 leaves 7 rows, 182 pixels.
    const auto listHeight = juce::jmax (0, (panelRect.getBottom() - scaled (16) - listTop) / rowHeight * rowHeight);
    slotList.setBounds (d, listTop, scaled (350), listHeight);

    // The current row is the first visible one as far as the list allows.
    const auto fit = listHeight / rowHeight;
    // The selected row is pulled back so that the last screenful stays full. For example, with 128
    // rows, 7 fitting and row 125 selected, first is min(125, 121) = 121.
    const auto first = juce::jmax (0, juce::jmin (slotList.selectedRow, slotList.rowCount - fit));

    // With no selection the list keeps its scroll position; otherwise firstRow, thumbRow and
    // lastThumbRow all move to first.
    if (slotList.selectedRow >= 0)
        slotList.firstRow = slotList.thumbRow = slotList.lastThumbRow = first;

    const auto bottom = slotList.getBottom();
    // CANCEL and WRITE hang from the list's bottom: WRITE's bottom edge meets it, and CANCEL sits
    // 36 scaled pixels above WRITE.
    place (cancelButton, d + scaled (380), bottom - scaled (54), buttonWidth, buttonHeight);
    place (writeButton, d + scaled (380), bottom - scaled (18), buttonWidth, buttonHeight);

    for (auto* button : { &bankA, &bankB, &bankC, &writeButton, &cancelButton })
        button->setVisible (true);

    // The caption stands where the design puts it while that is clear of the display,
    // else over the bank buttons, left of the display.
    captionArea = { panelRect.getX() + 105, panelRect.getY() + 15, 100, 20 };

    // The designed caption is unscaled. Once its right edge comes within 8 pixels of the display,
    // it moves over the bank buttons' column at scaled size.
    if (captionArea.getRight() > d - 8)
        captionArea = { d - scaled (100), panelRect.getY() + scaled (15), scaled (92), scaled (20) };

    // An open rename box is moved and resized for the new scale; with no box open this does
    // nothing.
    placeRenameBox();
    setBounds (0, top, width, height);
    repaint();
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
        // An empty list has no selection worth copying into the display.
        if (slotList.rowCount <= 0)
            return;

        programDisplay.bank = slotList.selectedBank;
        programDisplay.program = slotList.selectedProgram;
        // The slot label is rebuilt from the new bank and program, so the display names the new
        // destination.
        programDisplay.slotLabel = LCD_Comp::makeSlotLabel (programDisplay.bank, programDisplay.program);
        programDisplay.repaint();
        return;
    }

    if (source == &programDisplay)
    {
        // regionCode tells which part of the display was clicked: 3 chooses a category and 2
        // renames. A rename box that is already open is not opened a second time.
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
        // The bank buttons carry command ids 0, 1 and 2, so commandId is the bank number handed to
        // fillList.
        slotList.fillList (0, button->commandId);
        return;
    }

    // Other buttons matter only while a rename box is open: OK applies the edited name and Cancel
    // drops it.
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
    // The dialog is checked again after the chooser returns, since it might have been deleted
    // meanwhile; a negative category means nothing was picked.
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

    // editText holds the name as prepared for editing, and the editor starts from it.
    editText = ProgramRecord::nameForEditing (programDisplay.programName);

    renameBox = std::make_unique<RenameCnt>();

    auto editor = std::make_unique<juce::TextEditor>();
    editor->setMultiLine (false);
    editor->setReturnKeyStartsNewLine (false);
    editor->setSelectAllWhenFocused (true);
    editor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0x40ffffff));
    // Typing is capped at the record's name length.
    editor->setInputRestrictions (nameLength);

    editor->setText (editText, false);
    renameBox->addAndMakeVisible (*editor);
    renameBox->nameEditor = std::move (editor);

    // Both buttons use style 140 and their own command ids; qonsbutStateChanged tells them apart
    // by pointer.
    renameBox->okButton = std::make_unique<QonsBut> ("OK", renameOkCommand, 140);
    renameBox->cancelButton = std::make_unique<QonsBut> ("Cancel", renameCancelCommand, 140);

    for (auto* button : { renameBox->okButton.get(), renameBox->cancelButton.get() })
    {
        button->addChangeListener (this);
        renameBox->addAndMakeVisible (button);
    }

    placeRenameBox();
    addAndMakeVisible (*renameBox);
    // Because select-all on focus is set, the first keystroke replaces the whole name.
    renameBox->nameEditor->grabKeyboardFocus();
}

void WriteSnd::placeRenameBox()
{
    // layout calls this too, when no box may be open.
    if (renameBox == nullptr)
        return;

    const auto t = scale;
    auto scaled = [t] (int designValue) { return (int) ((float) designValue * t); };

    // Over the display's name; as tall as the buttons reach, which end 44 below its top.
    renameBox->setBounds (programDisplay.getX(), programDisplay.getY() + scaled (10), scaled (180), scaled (44));

    auto& editor = *renameBox->nameEditor;
    editor.setBounds (0, 0, scaled (180), scaled (24));
    // A 14-point font at the current scale is applied to the text already in the editor.
    editor.applyFontToAllText (juce::Font (14.0f * t));

    // Cancel sits at the box's left and OK at its right edge (130 + 50 = 180). Both start 26 below
    // the top and end at 44, the box's height.
    renameBox->okButton->configure (scaled (130), scaled (26), scaled (50), scaled (18), true);
    renameBox->cancelButton->configure (0, scaled (26), scaled (50), scaled (18), true);

    for (auto* button : { renameBox->okButton.get(), renameBox->cancelButton.get() })
    {
        button->fontHeight *= t;

        if (button->innerButton != nullptr)
            button->innerButton->setSize (button->getWidth(), button->getHeight() + 3);
    }
}

void WriteSnd::closeRenameBox (bool applyName)
{
    if (renameBox == nullptr)
        return;

    if (applyName)
    {
        // The name is padded to the record's length before it reaches the display and editText.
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
    // A translucent wash covers the whole dialog, then the panel is drawn, then the caption at the
    // current scale.
    g.fillAll (juce::Colour (0x55221e1f));
    BankComp::paintPanel (g, panelRect);

    g.setColour (juce::Colour (0xfff0e8e8));
    g.setFont (TavrelLookAndFeel::arial (13.0f * scale, juce::Font::bold));
    g.drawText ("Destination:", captionArea, juce::Justification::topLeft, false);
}
