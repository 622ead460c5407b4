#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrelAudioProcessor;

/** The editor's main component. (Placeholder until its pages exist.) */
class MainComp final : public juce::Component
{
public:
    explicit MainComp (TavrelAudioProcessor* processor);
    ~MainComp() override;

    void initComponents();
    void layoutPanels();
    void showMidiScan (bool show);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    TavrelAudioProcessor* processor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};
