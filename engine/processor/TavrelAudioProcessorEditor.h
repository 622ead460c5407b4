#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MainComp;
class TavrelAudioProcessor;

/**
    The plug-in window: the main component filling the whole area, a resize corner with
    limits of 452 x 150 to 1377 x 1046, and a tooltip window. It opens at the size the
    last editor of the processor had and stores every new size back.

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

    static constexpr int minimumWidth = 452, minimumHeight = 150;
    static constexpr int maximumWidth = 1377, maximumHeight = 1046;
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
