#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An empty white component; nothing depends on it. */
class BankFolder final : public juce::Component
{
public:
    BankFolder() = default;
    ~BankFolder() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankFolder)
};
