#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class WinMovCan;

/** The window-button codes. */
namespace WinToolId
{
    enum : int
    {
        close = 122
    };
}

/** Told when a window button is released. Message thread only. */
class winToolListener
{
public:
    virtual ~winToolListener() = default;

    virtual void winToolClicked (WinMovCan* source, int toolId) = 0;
};

/**
    The window button in the library window's title strip: a close cell that lights up
    under the mouse. Releasing the mouse, wherever it is, reports WinToolId::close to
    every listener, the last added first.

    Message thread only.
*/
class WinMovCan final : public juce::Component
{
public:
    WinMovCan();
    ~WinMovCan() override;

    /** Adds a listener unless it is already there. */
    void addListener (winToolListener* listener);

    bool isHovering() const noexcept    { return hover; }

    /** Reports WinToolId::close to every listener, as a click does. */
    void notifyClicked();

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    juce::Array<winToolListener*> listeners;
    juce::CriticalSection listenerLock;

    juce::Image strip, litStrip;
    bool hover = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WinMovCan)
};
