#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "LibBut.h"
#include "ListenerArray.h"

/** The answer of the text-entry and question box, with the kind and value its opener
    gave. Message thread only.
*/
class textmsgListener
{
public:
    virtual ~textmsgListener() = default;

    virtual void textmsgConfirmed (int kind, int value) = 0;     // OK (1201)
    virtual void textmsgAlternative (int kind, int value) = 0;   // NO (1200)
    virtual void textmsgCancelled (int kind, int value) = 0;     // Cancel (1202)
};

/**
    The library window's dialog panel: a title, an optional one-line name editor with an
    optional category chooser, and up to three buttons. It decides nothing: the opener
    passes a dialog kind and value and gets them back with the button pressed. It never
    hides itself.

    Message thread only.
*/
class TextInputCont final : public juce::Component,
                            public LibButListener,
                            public juce::ChangeBroadcaster
{
public:
    TextInputCont();
    ~TextInputCont() override;

    void addListener (textmsgListener* listener);

    /** Fills the box: title, editor text, button labels (an empty label hides its button),
        category (-1 hides the chooser), kind and value.
    */
    void show (const juce::String& title, const juce::String& text,
               const juce::String& cancelLabel, const juce::String& okLabel, const juce::String& noLabel,
               int category, int kind, int value);

    void libButClicked (LibBut* button, int id) override;
    void libButMouseEnter (LibBut*, int) override {}
    void libButMouseExit (LibBut*, int) override {}

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;

    juce::Label titleLabel;
    juce::TextEditor nameEditor;
    LibBut okButton { "OK", LibButId::done };
    LibBut cancelButton { "Cancel", LibButId::cancel };
    LibBut noButton { "NO", LibButId::no };

    juce::Colour backgroundColour { 0xff191919 };
    bool chooserShown = false;
    juce::Rectangle<int> chooserBounds { 0, 0, 150, 30 };
    int categoryIndex = -1;
    juce::String chooserCaption;
    float chooserFontHeight = 15.0f;
    int dialogKind = 0, dialogValue = 0;

private:
    ListenerArray<textmsgListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputCont)
};
