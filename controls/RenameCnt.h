#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "QonsBut.h"

/**
    The dark container of the write dialog's rename box. The dialog creates and places
    its OK button (command 1111), its Cancel button (command 1113) and the one-line
    name editor; they are the container's children and go with it.

    Message thread only.
*/
class RenameCnt final : public juce::Component
{
public:
    RenameCnt();
    ~RenameCnt() override;

    void paint (juce::Graphics& g) override;

    std::unique_ptr<QonsBut> okButton;
    std::unique_ptr<QonsBut> cancelButton;
    std::unique_ptr<juce::TextEditor> nameEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenameCnt)
};
