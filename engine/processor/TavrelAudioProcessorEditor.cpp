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

    resizeLimits.setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    setSize (juce::jlimit (minimumWidth, maximumWidth, owner.editorWidth),
             juce::jlimit (minimumHeight, maximumHeight, owner.editorHeight));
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
