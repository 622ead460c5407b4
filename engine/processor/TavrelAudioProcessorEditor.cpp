#include "TavrelAudioProcessorEditor.h"

#include "TavrelAudioProcessor.h"
#include "mainwindow/MainComp.h"

TavrelAudioProcessorEditor::TavrelAudioProcessorEditor (TavrelAudioProcessor& processor)
    : juce::AudioProcessorEditor (processor),
      owner (processor)
{
    auto& engine = owner.getEngine();

    // MainComp builds its pages, joins the engine's state listeners, fills its controls
    // and asks the synthesizer for its globals.
    mainComp = std::make_unique<MainComp> (&owner);

    if (auto* listener = dynamic_cast<MidiCntrStateListener*> (mainComp.get()))
    {
        engine.addCntrStateListener (listener);

        // An event posted between MainComp's request and this registration told nobody.
        if (mainComp->eventsPostedSinceStart())
            listener->midiCntrStateChanged (&engine);
    }

    mainComp->layoutPanels();

    if (engine.settingsWereReset.load() && ! engine.globalsReceived.load())
        mainComp->showMidiScan (! engine.connectionCheckShown.load());

    engine.editorOpenedOnce = true;

    addAndMakeVisible (*mainComp);
    mainComp->setBounds (0, 0, 10, 10);

    resizeCorner = std::make_unique<juce::ResizableCornerComponent> (this, &resizeLimits);
    addAndMakeVisible (*resizeCorner);

    // The pages are laid out by the width: a window of other proportions would cut the
    // drawer off below or show the keys under its strip.
    resizeLimits.setFixedAspectRatio ((double) designWidth / designHeight);
    // Height limits rounded down, so that neither makes the width step past its own.
    resizeLimits.setSizeLimits (minimumWidth, minimumWidth * designHeight / designWidth,
                                maximumWidth, maximumWidth * designHeight / designWidth);

    const auto width = juce::jlimit (minimumWidth, maximumWidth, owner.editorWidth);
    setSize (width, heightForWidth (width));
}

TavrelAudioProcessorEditor::~TavrelAudioProcessorEditor()
{
    resizeCorner.reset();
    detachMainComp();
    mainComp.reset();
}

void TavrelAudioProcessorEditor::detachMainComp()
{
    // MainComp leaves the engine's lists itself; removing it here as well keeps the
    // engine from calling a component that is going.
    if (auto* listener = dynamic_cast<MidiCntrStateListener*> (mainComp.get()))
        owner.getEngine().removeCntrStateListener (listener);
}

void TavrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void TavrelAudioProcessorEditor::resized()
{
    if (mainComp != nullptr)
        mainComp->setBounds (mainComp->getX(), mainComp->getY(), getWidth(), getHeight());

    if (resizeCorner != nullptr)
        resizeCorner->setBounds (getWidth() - cornerSize, getHeight() - cornerSize, cornerSize, cornerSize);

    owner.editorWidth = getWidth();
    owner.editorHeight = getHeight();
}

void TavrelAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
}
