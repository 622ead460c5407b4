#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MainComp;
class TavrelAudioProcessor;

/**
    The plug-in window: the main component filling the whole area, a resize corner from
    452 to 1377 wide that keeps the pages' proportions (1148 x 700), and a tooltip window.
    It opens at the width the last editor of the processor had, at the height of those
    proportions, and stores every new size back.

    Message thread only. Works without a display (a headless host).
*/
class TavrelAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                         public juce::ChangeListener
{
public:
    explicit TavrelAudioProcessorEditor (TavrelAudioProcessor& processor);
    ~TavrelAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Registered with no broadcaster: does nothing. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    MainComp* getMainComp() const noexcept   { return mainComp.get(); }
    juce::ComponentBoundsConstrainer& getResizeLimits() noexcept   { return resizeLimits; }
    juce::ResizableCornerComponent* getResizeCorner() const noexcept   { return resizeCorner.get(); }

    static constexpr int designWidth = 1148, designHeight = 700;
    static constexpr int minimumWidth = 452, maximumWidth = 1377;

    /** The height at which the pages fit a window of this width, drawer included. */
    static int heightForWidth (int width) noexcept   { return juce::roundToInt (width * (double) designHeight / designWidth); }
    static constexpr int cornerSize = 16;

private:
    void detachMainComp();

    TavrelAudioProcessor& owner;
    juce::ComponentBoundsConstrainer resizeLimits;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    std::unique_ptr<MainComp> mainComp;
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrelAudioProcessorEditor)
};
