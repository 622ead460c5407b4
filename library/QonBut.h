#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A small category button of the library's category selector. A press shows it held
    down; releasing inside sends a change message (delivered asynchronously), releasing
    outside sends nothing.

    Message thread only.
*/
class QonBut final : public juce::Component,
                     public juce::ChangeBroadcaster
{
public:
    QonBut (const juce::String& caption, int id);
    ~QonBut() override;

    int getId() const noexcept               { return id; }
    bool isHovering() const noexcept         { return hover; }
    bool isPressed() const noexcept          { return pressed; }

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    juce::String caption;
    float fontHeight = 12.0f;
    juce::Colour captionColour { 0xff000000 };
    juce::Colour pressedCaptionColour { 0xffffffff };

private:
    const int id;
    juce::Image picture;
    bool hover = false, pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QonBut)
};
