#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TavrelAudioProcessor;

/**
    One of the 443 host parameters as the host sees it: its index is its id, its name, the
    steps of its value, the text of any value and the value of a typed text. The value
    itself lives in the processor.

    getValue and setValue: any thread, as the processor's host values. The texts: any
    thread; the text of "PROGRAM" reads a bank mirror's name under the bank lock.
*/
class HostParameter final : public juce::AudioProcessorParameter
{
public:
    /** defaultValue: the normalised value of the default program's byte or the start value. */
    HostParameter (TavrelAudioProcessor& owner, int index, float defaultValue);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override      { return defaultValue; }
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override      { return {}; }

    /** One step for each value of the parameter's byte or controller. */
    int getNumSteps() const override;
    bool isDiscrete() const override            { return true; }

    /** The text of that value; the current value gives the current text, which for a byte
        the synthesizer sent out of its range is the byte's own text.
    */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

    /** The value whose text was typed (without regard to case or spaces), else the value of
        the number typed; text that names no value keeps the current value.
    */
    float getValueForText (const juce::String& text) const override;
    juce::String getCurrentValueAsText() const override;

private:
    int getDivisor() const noexcept;
    int getValueForTypedText (const juce::String& typed) const;

    TavrelAudioProcessor& owner;
    const int index;
    const float defaultValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostParameter)
};
