/*
 * Builds the bank page's children, listens to all of them, and turns each event into a direct
 * engine or list action or into resultCode plus a change message for the owner.
 * qonsbutStateChanged handles the buttons. changeListenerCallback sends list events to
 * handleListEvent and reports the switch to the owner. setUpProgramList and scaleProgramList are
 * static, so any QonsGrid of program slots can be styled and sized the same way. Because
 * scaleProgramList always starts from the design constants, repeated calls never compound.
 */
#include "BankComp.h"

#include "engine/MidiCntrState.h"
#include "engine/processor/TavrelAudioProcessor.h"
#include "model/ParDes.h"
#include "model/ProgramCategoryNames.h"

namespace
{
    // Passed as the third QonsBut argument; it is the same value the header gives the bank and
    // menu buttons.
    constexpr int categoryButtonStyle = 130;
    // Slot, name and category widths at scale 1. Scaling always starts here, so two calls at 0.5
    // give half the design width, not a quarter.
    constexpr int designColumnWidths[] { 50, 140, 100 };
}

BankComp::BankComp (TavrelAudioProcessor* processorToUse)
    : programList (&processorToUse->getEngine()),
      processor (processorToUse)
{
    // These buttons are added hidden, unlike the switch, list and category buttons below. Each
    // gets a 70 x 18 size here, which a later setBounds replaces.
    for (auto* button : { &bankA, &bankB, &bankC, &fileButton, &midiButton, &presetsButton, &okButton })
    {
        button->configure (0, 0, 70, 18, true);
        button->addChangeListener (this);
        addChildComponent (button);
    }

    useLoadedDataSwitch.captionColour = juce::Colour (0xfffefefe);
    useLoadedDataSwitch.captionHeight = 10.0f;
    useLoadedDataSwitch.isOn = false;
    useLoadedDataSwitch.setSize (100, 30);
    useLoadedDataSwitch.addChangeListener (this);
    addAndMakeVisible (useLoadedDataSwitch);

    setUpProgramList (programList);
    programList.addChangeListener (this);
    // Mode 0 with bank 0, as showBank uses it. The category buttons use mode 1, which takes a
    // category number instead of a bank.
    programList.fillList (0, 0);
    addAndMakeVisible (programList);

    for (int category = 0; category < ProgramCategoryNames::numCategories; ++category)
    {
        // Category 0 gets a dashed caption instead of a name, but its button still fills the list
        // with category 0.
        const auto caption = category == 0 ? juce::String ("-----") : ProgramCategoryNames::getName (category);
        auto* button = categoryButtons.add (new QonsBut (caption, category, categoryButtonStyle));
        button->configure (0, 0, 70, 18, true);
        button->addChangeListener (this);
        addAndMakeVisible (button);
    }
}

void BankComp::setUpProgramList (QonsGrid& list)
{
    // Three columns, of which the popup hit test covers the slot and the name: a popup
    // click on the category asks for the category chooser.
    list.setColumnWidths ({ designColumnWidths[0], designColumnWidths[1], designColumnWidths[2], 0 });
    list.hitColumnCount = 2;
    list.rowColour = juce::Colour (0x00000000);
    list.selectedRowColour = juce::Colour (0x22038fbe);
    list.labelColour = juce::Colour (0xff00bbbb);
    list.nameColour = juce::Colour (0xff80ffff);
    list.categoryColour = juce::Colour (0xffcccccc);
    list.selectedLabelColour = juce::Colour (0xff00cccc);
    list.selectedNameColour = juce::Colour (0xff80ffff);
    list.selectedCategoryColour = juce::Colour (0xffbbbbbb);
    // A freshly set-up list starts at the design sizes, as if scaled by 1.
    scaleProgramList (list, 1.0f);
}

void BankComp::scaleProgramList (QonsGrid& list, float scale)
{
    // Each size is rounded and held at 1 pixel or more. At scale 0.03 the row height of 26 becomes
    // roundToInt (0.78) = 1, and the font height of 15 becomes 0.45, rounded to 0 and then raised
    // to 1.
    auto scaled = [scale] (int designValue) { return juce::jmax (1, juce::roundToInt ((float) designValue * scale)); };

    // Only the three visible columns are scaled; the fourth width, set to 0 by setUpProgramList,
    // is left as it is.
    for (int c = 0; c < 3; ++c)
        list.columnWidths.set (c, scaled (designColumnWidths[c]));

    list.rowHeight = scaled (26);
    list.fontHeight = scaled (15);
    list.scrollBarWidth = scaled (32);
    list.thumbHeight = scaled (31);
    list.repaint();
}

BankComp::~BankComp()
{
    programList.removeChangeListener (this);
    useLoadedDataSwitch.removeChangeListener (this);
}

MidiCntrState& BankComp::getEngine() const
{
    return processor->getEngine();
}

void BankComp::showBank (int bank, int selectedSlot)
{
    // The bank is clamped to 0..2, so bank 5 shows bank 2 and bank -1 shows bank 0.
    programList.fillList (0, juce::jlimit (0, 2, bank));

    if (selectedSlot < 0)
        return;

    const auto rows = programList.rowCount;
    const auto fit = programList.rowHeight > 0 ? programList.getHeight() / programList.rowHeight : 0;
    const auto selected = juce::jmin (selectedSlot, rows - 1);
    // rows - fit is the last first row that still keeps the list full. With 128 rows, a 260-pixel
    // list and 26-pixel rows, fit is 10. Slot 5 goes to the top; slot 125 is shown from row 118;
    // slot 200 is clamped to 127 and also shown from 118. With a row height of 0, fit is 0.
    const auto first = juce::jmax (0, juce::jmin (selected, rows - fit));

    programList.selectedRow = selected;
    // The scroll thumb's rows are set with the first row, so the scroll bar matches the list.
    programList.firstRow = programList.thumbRow = programList.lastThumbRow = first;
    programList.repaint();
}

//==============================================================================
int BankComp::findBankButton (const QonsBut* source) const
{
    if (source == &bankA) return 0;
    if (source == &bankB) return 1;
    if (source == &bankC) return 2;
    return -1;
}

void BankComp::qonsbutStateChanged (QonsBut* source)
{
    // Menu buttons only record the code and notify; opening the menu is left to whoever listens.
    auto report = [this] (int code)
    {
        resultCode = code;
        sendChangeMessage();
    };

    if (source == &fileButton)    { report (fileCode);    return; }
    if (source == &midiButton)    { report (midiCode);    return; }
    if (source == &presetsButton) { report (presetsCode); return; }

    if (const auto bank = findBankButton (source); bank >= 0)
    {
        auto& engine = getEngine();
        // A bank button calls up the synthesizer's current program number in the chosen bank, then
        // refills the list with that bank.
        engine.selectProgram (bank, engine.synthProgram.load(), true, true);
        programList.fillList (0, bank);
        return;
    }

    // indexOf gives -1 for any source that is not a category button, so such a button does nothing
    // here.
    const auto category = categoryButtons.indexOf (source);

    if (category >= 0)
        programList.fillList (1, category);
}

void BankComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &programList)
    {
        handleListEvent();
    }
    else if (source == &useLoadedDataSwitch)
    {
        resultCode = useLoadedDataCode;
        sendChangeMessage();
    }
}

void BankComp::handleListEvent()
{
    const auto bank = programList.selectedBank;
    const auto slot = programList.selectedProgram;

    switch (programList.eventCode)
    {
        case QonsGrid::rowClickedCode:
        {
            auto& engine = getEngine();

            if (! engine.useLoadedData.load())
            {
                engine.selectProgram (bank, slot, true, true);
                break;
            }

            // Loaded data only: the editor shows the mirror's program, the synthesizer
            // and the current slot stay as they are.
            const auto bytes = engine.getProgramCopy (bank, slot);
            // Only the copy's raw pointer and size are passed, and the copy lives until
            // storeProgram returns.
            engine.storeProgram (false, bank, slot, bytes.getRawDataPointer(), bytes.size());
            break;
        }

        case QonsGrid::slotPopupCode:
            resultCode = slotMenuCode;
            sendChangeMessage();
            break;

        case QonsGrid::categoryPopupCode:
            chooseCategoryForSlot (bank, slot);
            break;

        default:
            break;
    }
}

void BankComp::chooseCategoryForSlot (int bank, int slot)
{
    // If the page is deleted while the chooser is open, the SafePointer becomes null and the
    // engine and list are left untouched.
    juce::Component::SafePointer<BankComp> safeThis (this);
    const auto category = ParDes::chooseCategory();

    if (safeThis == nullptr || category < 0)
        return;

    auto& engine = getEngine();

    {
        // The lock is held only while the mirror changes; the repaint happens after it is
        // released. A bank with no mirror is skipped.
        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* mirror = engine.getBank (bank))
            mirror->setProgramCategory (slot, category);
    }

    programList.repaint();
}

//==============================================================================
void BankComp::paint (juce::Graphics& g)
{
    // Translucent black dims the whole page so what lies behind still shows through; the panel is
    // then drawn at panelRect.
    g.fillAll (juce::Colour (0x55000000));
    paintPanel (g, panelRect);
}

void BankComp::paintPanel (juce::Graphics& g, juce::Rectangle<int> panelArea)
{
    const auto panel = panelArea.toFloat();
    g.setColour (juce::Colour (0xff212326));
    g.fillRoundedRectangle (panel, 10.0f);
    g.setColour (juce::Colour (0xffe4e4e4));
    g.drawRoundedRectangle (panel, 10.0f, 2.0f);
}
