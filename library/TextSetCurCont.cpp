/*
 * Shows a preset-name editor, a clickable slot box and OK and Cancel buttons for choosing which
 * preset-bank slot to replace. Slot labels are read from the processor's preset bank under the
 * engine's bank lock. A press in the slot box lists every slot in a menu, and the choice is stored
 * in chosenSlot and chosenSlotText for painting. OK passes chosenSlot to every listener, while
 * Cancel sends only the cancel call.
 */
#include "TextSetCurCont.h"

#include "engine/processor/TavrelAudioProcessor.h"
#include "model/Bank_Program.h"
#include "LibraryMenu.h"
#include "model/ProgramRecord.h"

TextSetCurCont::TextSetCurCont (TavrelAudioProcessor* p)
    : processor (p)
{
    setSize (600, 400);

    for (auto* button : { &okButton, &cancelButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    // The editor is one line, and Return does not start a new line.
    nameEditor.setMultiLine (false, true);
    nameEditor.setReturnKeyStartsNewLine (false);
    nameEditor.setReadOnly (false);
    nameEditor.setCaretVisible (true);
    nameEditor.setPopupMenuEnabled (true);
    nameEditor.setFont (juce::Font (16.0f));
    addAndMakeVisible (nameEditor);
}

TextSetCurCont::~TextSetCurCont() = default;

void TextSetCurCont::addListener (textSetCurListener* listener)
{
    listeners.add (listener);
}

juce::String TextSetCurCont::getSlotText (int slot) const
{
    juce::String name;

    // With no processor or no preset bank, the name stays empty and only the number is shown.
    if (processor != nullptr)
    {
        auto& engine = processor->getEngine();
        // The bank lock is held for the pointer fetch and the name read together.
        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* presetBank = engine.getPresetBank())
            name = presetBank->getProgramName (slot);
    }

    // Example: slot 0 named "Pad" gives "1    Pad".
    return juce::String (slot + 1) + "    " + name;
}

void TextSetCurCont::resized()
{
    const int w = getWidth();
    nameEditor.setBounds ((w - 280) / 2, 64, 280, 24);
    // Only the slot box's x follows the width, centred like the editor (160 at width 600); its y
    // of 140 and width of 280 keep their initial values.
    chooserBounds.setX ((w - 280) / 2);
    okButton.setBounds ((w - 220) / 2, 256, 100, 34);
    cancelButton.setBounds ((w - 220) / 2 + 120, 256, 100, 34);
    okButton.repaint();
    cancelButton.repaint();
}

void TextSetCurCont::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    // The frame extends one pixel beyond the slot box on the left, top and right, and three pixels
    // below it.
    const auto frame = juce::Rectangle<int> (chooserBounds.getX() - 1, chooserBounds.getY() - 1,
                                             chooserBounds.getWidth() + 2, chooserBounds.getHeight() + 4);
    g.setColour (juce::Colours::black);
    g.fillRect (frame);
    g.setColour (juce::Colours::white);
    g.drawRect (frame.toFloat(), 1.0f);

    g.setFont (juce::Font ("Arial", 20.0f, juce::Font::plain));
    g.drawText (chosenSlotText, chooserBounds, juce::Justification::centred, true);

    g.setFont (juce::Font ("Arial", 24.0f, juce::Font::plain));
    g.drawText ("Preset name:", 20, 24, getWidth() - 40, 30, juce::Justification::centred, true);
    // Both captions are centred horizontally in boxes starting at y 24. The 180-pixel box centres
    // "Replace:" vertically at y 114, below "Preset name:".
    g.drawText ("Replace:", 20, 24, getWidth() - 40, 180, juce::Justification::centred, true);
}

void TextSetCurCont::mouseDown (const juce::MouseEvent& event)
{
    if (! LibraryMenu::isStrictlyInside (chooserBounds, event.getPosition()))
        return;

    juce::PopupMenu menu;

    // Ids start at 1000, so anything below that, including 0 from a dismissed menu, is rejected
    // below.
    for (int i = 0; i < ProgramRecord::numSlots; ++i)
        menu.addItem (1000 + i, getSlotText (i));

    juce::Component::SafePointer<TextSetCurCont> self (this);
    const int chosen = LibraryMenu::show (menu, juce::PopupMenu::Options()
                                                  .withTargetScreenArea (juce::Rectangle<int> (event.getScreenX(), event.getScreenY(), 1, 1)));

    if (self == nullptr || chosen < 1000)
        return;

    // jlimit keeps the stored slot within 0..numSlots - 1.
    chosenSlot = juce::jlimit (0, ProgramRecord::numSlots - 1, chosen - 1000);
    chosenSlotText = getSlotText (chosenSlot);
    repaint();
}

void TextSetCurCont::libButClicked (LibBut*, int id)
{
    // chosenSlot starts at 0, so pressing OK without picking reports slot 0.
    if (id == LibButId::done)
    {
        const int slot = chosenSlot;
        listeners.call (this, [slot] (textSetCurListener& l) { l.textSetCurChosen (slot); });
    }
    else if (id == LibButId::cancel)
    {
        listeners.call (this, [] (textSetCurListener& l) { l.textSetCurCancelled(); });
    }
}
