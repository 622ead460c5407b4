#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ListenerArray.h"

class LibBut;

/** Told about presses on a library button and the mouse entering and leaving it.
    Message thread only.
*/
class LibButListener
{
public:
    virtual ~LibButListener() = default;

    virtual void libButClicked (LibBut* button, int id) = 0;
    virtual void libButMouseEnter (LibBut* button, int id) = 0;
    virtual void libButMouseExit (LibBut* button, int id) = 0;
};

/** The command ids of the library window's buttons. */
namespace LibButId
{
    enum : int
    {
        no = 1200,
        done = 1201,     // also OK of the question box and of the set-current box
        cancel = 1202,
        rename = 1203,
        remove = 1204,
        clearAll = 1205,
        apply = 1206,
        addCurrent = 1207,
        save = 1209,
        loadPreset = 1211,
        libraryTab = 1217,
        presetBankTab = 1218,
        setCurrent = 1316,
        loadLibrary = 1319
    };
}

/**
    The picture button of the library window: a caption, a command id and a help text.
    A mouse press, the mouse entering and the mouse leaving are reported to every
    listener, the last added first.

    Message thread only.
*/
class LibBut final : public juce::Component
{
public:
    LibBut (const juce::String& caption, int id);
    ~LibBut() override;

    /** Adds a listener unless it is already there; the button does not own it. */
    void addListener (LibButListener* listener);

    /** Calls libButClicked on every listener, as a press does. */
    void notifyClicked();

    int getCommandId() const noexcept          { return commandId; }
    bool isHovering() const noexcept           { return hover; }

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    juce::String caption;
    juce::String helpText;
    float fontHeight = 12.0f;

private:
    const int commandId;
    bool hover = false;
    juce::Image body, cap, bodyHover, capHover;
    ListenerArray<LibButListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibBut)
};
