// The about box: opened from FILE > About over the whole editor, closed by a click.

#include "MainComp.h"

#include "AboutPanel.h"
#include "engine/MidiCntrState.h"
#include "engine/processor/TavrelAudioProcessor.h"

// Deleted here, where AboutPanel is a complete type, so the header can hold it in an OwnedPage
// without including its header.
void MainComp::PageDeleter::operator() (AboutPanel* page) const noexcept { delete page; }

void MainComp::openAboutBox()
{
    // A new panel on each opening; reset deletes any panel still held.
    aboutBox.reset (new AboutPanel());
    addChildComponent (*aboutBox);
    aboutBox->setBounds (getLocalBounds());
    aboutBox->setAlwaysOnTop (true);
    aboutBox->addChangeListener (this);
    aboutBox->setVisible (true);
    // Modal, so the rest of the editor takes no clicks until the box closes.
    aboutBox->enterModalState (true);
}

void MainComp::closeAboutBox()
{
    // Closing the box also closes the connection check whenever the engine records it as shown.
    if (getEngine().connectionCheckShown)
        showMidiScan (false);

    // After release, aboutBox is null at once, so handleAboutBoxChange ignores any later message
    // from the retiring box.
    deleteLater (std::unique_ptr<juce::Component> (aboutBox.release()));
}

void MainComp::layoutAboutBox()
{
    if (aboutBox != nullptr)
        aboutBox->setBounds (getLocalBounds());
}

bool MainComp::handleAboutBoxChange (juce::ChangeBroadcaster* source)
{
    if (aboutBox == nullptr || source != aboutBox.get())
        return false;

    // PanelId 102 is the about box; closing goes through showPanel.
    showPanel (102, false);
    return true;
}
