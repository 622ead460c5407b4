#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ListenerArray.h"
#include "QonBut.h"
#include "SimpleLabel.h"

/** Told which category button was clicked: 0..25 a category, 26 "LIST ALL".
    Message thread only.
*/
class CatListener
{
public:
    virtual ~CatListener() = default;

    virtual void categorySelected (int index) = 0;
};

/**
    The library's category selector: 27 buttons (the 26 categories and "LIST ALL") in a
    grid of four columns, each with a count label under it that its owner fills.

    Message thread only.
*/
class CatContainer final : public juce::Component,
                           public juce::ChangeListener
{
public:
    CatContainer();
    ~CatContainer() override;

    static constexpr int numButtons = 27;
    static constexpr int listAllIndex = 26;

    void addListener (CatListener* listener);

    QonBut& getButton (int index) const                { return *buttons.getUnchecked (index); }
    SimpleLabel& getCountLabel (int index) const       { return *countLabels.getUnchecked (index); }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}
    bool keyPressed (const juce::KeyPress&) override   { return false; }

    juce::Colour fillColour { 0xff373535 };

private:
    juce::OwnedArray<QonBut> buttons;
    juce::OwnedArray<SimpleLabel> countLabels;
    ListenerArray<CatListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CatContainer)
};
