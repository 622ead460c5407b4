#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QonsBut;
class QonsLabel;

/**
    The top bar's menu button: three black bars that report on mouse release (wherever
    the mouse is released) with command code 128 and a change message.

    Message thread only.
*/
class AppSetBarBut final : public juce::Component,
                           public juce::ChangeBroadcaster
{
public:
    AppSetBarBut();
    ~AppSetBarBut() override;

    /** 128 once pressed, 0 before. */
    int commandCode = 0;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppSetBarBut)
};

/**
    The orange strip across the top of the editor: the menu button, the seven command
    buttons (MIDI, BANK, FILE, EDIT, Send, Recv, WRITE), the MIDI channel label and the
    status line. The buttons keep their design positions at every window size; so do the
    channel label and the status line where they fit beside the buttons. In a narrower
    window they move to a second row under the buttons, and the bar is that much higher.
    The owner gives the bar the window's width and the height getHeightFor gives.

    The status line's text keeps its design height while it fits its line, and is set
    smaller where it would not.

    Message thread only.
*/
class AppBar final : public juce::Component
{
public:
    AppBar();
    ~AppBar() override;

    static constexpr int rowHeight = 23;

    /** The narrowest width that holds the channel label and the status line beside the
        buttons.
    */
    static constexpr int oneRowWidth = 864;

    /** The bar's height at a window width: one row, or two below oneRowWidth. */
    static int getHeightFor (int width) noexcept;

    AppSetBarBut& getMenuButton() const noexcept        { return *menuButton; }
    QonsLabel& getChannelLabel() const noexcept         { return *channelLabel; }
    QonsLabel& getStatusLine() const noexcept           { return *statusLine; }

    /** MIDI, BANK, FILE, EDIT, Send, Recv and WRITE, in this order. */
    const juce::OwnedArray<QonsBut>& getCommandButtons() const noexcept  { return commandButtons; }

    /** The command button carrying commandId, or nullptr. */
    QonsBut* findButton (int commandId) const noexcept;

    /** Shows a text in the status line. */
    void setStatusText (const juce::String& text);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void fitStatusText();

    std::unique_ptr<AppSetBarBut> menuButton;
    juce::OwnedArray<QonsBut> commandButtons;
    std::unique_ptr<QonsLabel> channelLabel;
    std::unique_ptr<QonsLabel> statusLine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppBar)
};
