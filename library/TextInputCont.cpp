/*
 * Lays out and runs a dialog panel with a title, a name editor, an optional category chooser
 * painted as a box, and up to three buttons. show fills every part, records the kind and value,
 * and lays the panel out again. resized puts the buttons in one row whose order depends on whether
 * the NO button is visible. A press on the chooser opens a menu of category names and updates
 * categoryIndex and its caption. A button press passes the stored kind and value to every
 * listener.
 */
#include "TextInputCont.h"

#include "LibraryMenu.h"
#include "model/ProgramCategoryNames.h"

TextInputCont::TextInputCont()
{
    titleLabel.setFont (juce::Font (24.0f, juce::Font::plain));
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    titleLabel.setEditable (false);
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    nameEditor.setMultiLine (false);
    nameEditor.setReadOnly (false);
    nameEditor.setFont (juce::Font (16.0f));
    nameEditor.setCaretVisible (true);
    nameEditor.setScrollbarsShown (true);
    nameEditor.setPopupMenuEnabled (true);
    addAndMakeVisible (nameEditor);

    // Each button is added hidden and then only OK is shown; show later decides which buttons
    // appear.
    for (auto* button : { &okButton, &cancelButton, &noButton })
    {
        button->addListener (this);
        addChildComponent (button);
    }

    okButton.setVisible (true);
    setSize (600, 400);
}

TextInputCont::~TextInputCont() = default;

void TextInputCont::addListener (textmsgListener* listener)
{
    listeners.add (listener);
}

void TextInputCont::show (const juce::String& title, const juce::String& text,
                          const juce::String& cancelLabel, const juce::String& okLabel, const juce::String& noLabel,
                          int category, int kind, int value)
{
    titleLabel.setText (title, juce::dontSendNotification);
    nameEditor.setText (text, false);

    dialogKind = kind;
    dialogValue = value;
    categoryIndex = category;
    // A negative category hides the chooser. Otherwise the chooser's caption is that category's
    // name in upper case.
    chooserShown = category >= 0;
    chooserCaption = chooserShown ? ProgramCategoryNames::getName (category).toUpperCase() : juce::String();

    const std::pair<LibBut*, juce::String> labels[] = { { &cancelButton, cancelLabel },
                                                        { &okButton, okLabel },
                                                        { &noButton, noLabel } };

    // An empty label hides its button, so a show with only an OK label gives a one-button box.
    for (const auto& [button, label] : labels)
    {
        if (label.isNotEmpty())
        {
            button->caption = label;
            button->setVisible (true);
            button->repaint();
        }
        else
        {
            button->setVisible (false);
        }
    }

    // resized is called directly because the size may be unchanged while the chooser and the NO
    // button's visibility, which it reads, have changed.
    resized();
    repaint();
}

void TextInputCont::resized()
{
    const int w = getWidth();

    nameEditor.setBounds ((w - 280) / 2, 64, 280, 24);
    titleLabel.setBounds (20, 24, w - 40, 30);

    int rowY = 116;

    // Here the chooser gets only its y and width; paint and mouseDown set its x from the current
    // width. With the chooser shown, the button row moves 20 pixels down.
    if (chooserShown)
    {
        chooserBounds.setY (94);
        chooserBounds.setWidth (280);
        rowY = 136;
    }

    // Example at width 600: with NO shown, x is 130, giving OK at 130, NO at 250 and Cancel at
    // 370. Without it, x is 190, giving OK at 190 and Cancel at 310, and the hidden NO still gets
    // bounds at 430.
    if (noButton.isVisible())
    {
        const int x = (w - 340) / 2;
        okButton.setBounds (x, rowY, 100, 34);
        noButton.setBounds (x + 120, rowY, 100, 34);
        cancelButton.setBounds (x + 240, rowY, 100, 34);
    }
    else
    {
        const int x = (w - 220) / 2;
        okButton.setBounds (x, rowY, 100, 34);
        cancelButton.setBounds (x + 120, rowY, 100, 34);
        noButton.setBounds (x + 240, rowY, 100, 34);
    }
}

void TextInputCont::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    if (! chooserShown)
        return;

    // Centres the 280-pixel chooser; at width 600 its x is 160.
    chooserBounds.setX ((getWidth() - chooserBounds.getWidth()) / 2);
    g.setColour (juce::Colour (0xff272527));
    g.fillRect (chooserBounds);
    g.setColour (juce::Colour (0xfff2f0f0));
    g.setFont (juce::Font ("Arial", chooserFontHeight, juce::Font::plain));
    g.drawText (chooserCaption, chooserBounds, juce::Justification::centred, true);
}

void TextInputCont::mouseDown (const juce::MouseEvent& event)
{
    if (! chooserShown)
        return;

    // The chooser's x follows the width, as painted.
    chooserBounds.setX ((getWidth() - chooserBounds.getWidth()) / 2);
    if (! LibraryMenu::isStrictlyInside (chooserBounds, event.getPosition()))
        return;

    juce::PopupMenu menu;

    // Item ids are the category index plus 1, so 0 can stand for a dismissed menu and is rejected
    // below.
    for (int n = 0; n < ProgramCategoryNames::numCategories; ++n)
        menu.addItem (n + 1, ProgramCategoryNames::getName (n));

    // The SafePointer is checked before any member is touched after the menu returns, in case the
    // panel was deleted meanwhile.
    juce::Component::SafePointer<TextInputCont> self (this);
    const int chosen = LibraryMenu::show (menu, juce::PopupMenu::Options().withTargetComponent (&nameEditor));

    if (self == nullptr || chosen <= 0)
        return;

    categoryIndex = chosen - 1;
    chooserCaption = ProgramCategoryNames::getName (categoryIndex).toUpperCase();
    repaint (chooserBounds);
}

void TextInputCont::libButClicked (LibBut*, int id)
{
    // Kind and value are copied first, so a listener that calls show again does not change what
    // later listeners receive.
    const int kind = dialogKind, value = dialogValue;

    switch (id)
    {
        case LibButId::done:
            listeners.call (this, [kind, value] (textmsgListener& l) { l.textmsgConfirmed (kind, value); });
            break;

        case LibButId::no:
            listeners.call (this, [kind, value] (textmsgListener& l) { l.textmsgAlternative (kind, value); });
            break;

        case LibButId::cancel:
            listeners.call (this, [kind, value] (textmsgListener& l) { l.textmsgCancelled (kind, value); });
            break;

        // Ids other than the three button ids are ignored.
        default:
            break;
    }
}
