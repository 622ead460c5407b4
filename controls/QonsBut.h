#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "TavrelLookAndFeel.h"

class QonsBut;

/** Told the command id of a button that was pressed. Message thread only. */
class qonsbutListener
{
public:
    virtual ~qonsbutListener() = default;
    virtual void qonsbutClicked (int commandId) = 0;
};

/** Told which button was pressed; receivers compare it with their own buttons.
    Message thread only.
*/
class qonsbutChangeListener
{
public:
    virtual ~qonsbutChangeListener() = default;
    virtual void qonsbutStateChanged (QonsBut* button) = 0;
};

/**
    The editor's command button: a caption, a command id and one of four looks.

    Style 5 is a flat bevelled button that notifies on any mouse press. Styles 130
    and 135 (orange) and 140 (grey dialog button) carry a framework text button that
    takes the mouse and notifies on its click; a style-140 button also notifies on a
    press on its bottom two pixel rows, which its inner button leaves uncovered.

    A notification first tells every change listener, then every command listener,
    each from the last added to the first. A listener may delete the button: nothing
    touches it afterwards.

    Message thread only.
*/
class QonsBut final : public juce::Component,
                      public juce::Button::Listener
{
public:
    QonsBut (const juce::String& caption, int commandId, int style);
    ~QonsBut() override;

    /** Sets the style's colours and font height, creates the inner button of styles
        130, 135 and 140 and, when applyBounds is set, the bounds (x, y, w, h).
        The inner button keeps the size given here. Call once.
    */
    void configure (int x, int y, int w, int h, bool applyBounds);

    /** Adds a command listener unless it is already there; there is no removal. */
    void addListener (qonsbutListener* listener);

    /** Adds a change listener unless it is already there; there is no removal. */
    void addChangeListener (qonsbutChangeListener* listener);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    juce::String caption;
    int commandId = 0;
    int style = 5;

    juce::Colour topLeftColour { 0xff000000 };
    juce::Colour bottomRightColour { 0xff000000 };
    juce::Colour fillColour { 0xff202d31 };
    juce::Colour pressedFillColour { 0xff040405 };
    juce::Colour textColour { 0xffffffff };
    juce::Colour pressedTextColour { 0xffffffff };

    /** The caption's font height; owners may change it after configure. */
    float fontHeight = 13.0f;

    bool isPressed = false;

    /** The framework button of styles 130, 135 and 140, null otherwise. */
    std::unique_ptr<juce::TextButton> innerButton;

private:
    /** Tells all listeners; returns false when a listener deleted this button. */
    bool notifyListeners();

    bool hasInnerButton() const noexcept;

    juce::Array<qonsbutChangeListener*> changeListeners;
    juce::Array<qonsbutListener*> commandListeners;
    juce::CriticalSection listenerLock;

    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QonsBut)
};
