#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "LibBut.h"
#include "ListenerArray.h"

class TavrelAudioProcessor;

/** The answer of the set-current box. Message thread only. */
class textSetCurListener
{
public:
    virtual ~textSetCurListener() = default;

    virtual void textSetCurChosen (int slot) = 0;
    virtual void textSetCurCancelled() = 0;
};

/**
    The box that asks for a preset name and the preset slot that the program being
    edited is to replace. It stores nothing: OK reports the chosen slot, and the owner
    reads the typed name from nameEditor.

    Message thread only.
*/
class TextSetCurCont final : public juce::Component,
                             public LibButListener,
                             public juce::ChangeBroadcaster
{
public:
    explicit TextSetCurCont (TavrelAudioProcessor* processor);
    ~TextSetCurCont() override;

    void addListener (textSetCurListener* listener);

    /** "n    name" for slot n - 1 of the preset bank. */
    juce::String getSlotText (int slot) const;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress&) override   { return false; }
    void resized() override;

    void libButClicked (LibBut* button, int id) override;
    void libButMouseEnter (LibBut*, int) override {}
    void libButMouseExit (LibBut*, int) override {}

    juce::TextEditor nameEditor;
    LibBut okButton { "OK", LibButId::done };
    LibBut cancelButton { "CANCEL", LibButId::cancel };

    juce::Colour backgroundColour { 0xff191919 };
    juce::Rectangle<int> chooserBounds { 0, 140, 280, 30 };
    int chosenSlot = 0;
    juce::String chosenSlotText;

private:
    TavrelAudioProcessor* processor;
    ListenerArray<textSetCurListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextSetCurCont)
};
