// The sequencer page and the keyboard drawer.

#include "MainComp.h"

#include "AboutPanel.h"
#include "KeyBrd.h"
#include "MIDI_Setup.h"
#include "MIDI_scan.h"
#include "SeqPanel.h"
#include "controls/EditorPanel.h"
#include "controls/ProgBar.h"
#include "controls/QonsCont.h"
#include "controls/WheelCnt.h"
#include "engine/MidiCntrState.h"

namespace
{
    // The pages start this many pixels down, below the top bar; the sequencer page and the
    // editor's off-screen position both use it.
    constexpr int topBarHeight = 23;
}

// The deleters are defined here, where the page types are complete, so the header can hold these
// pages through pointers to types it only declares.
void MainComp::PageDeleter::operator() (SeqPanel* page) const noexcept    { delete page; }
void MainComp::PageDeleter::operator() (KeyBrd* drawer) const noexcept    { delete drawer; }

// The page is added hidden and sized in design pixels; MainComp listens both to the page and to
// its program button, and layoutSequencerPage is what makes it visible.
void MainComp::buildSequencerPage()
{
    sequencerPage.reset (new SeqPanel (processor));
    sequencerPage->setSize (1148, 684);
    addChildComponent (*sequencerPage);
    sequencerPage->addChangeListener (this);
    sequencerPage->getProgramButton().addChangeListener (this);
}

// The drawer is shown at once and kept always on top, so it lies over the pages.
void MainComp::buildKeyboardDrawer()
{
    keyboardDrawer.reset (new KeyBrd (&getEngine()));
    addAndMakeVisible (*keyboardDrawer);
    keyboardDrawer->addChangeListener (this);
    keyboardDrawer->setAlwaysOnTop (true);
}

// Returns the drawer's top in pixels; without a drawer it returns the closed position at this
// scale, e.g. closedTop at scale 1.5 gives closedTop × 1.5 truncated.
int MainComp::placeKeyboardDrawer (float scale)
{
    if (keyboardDrawer == nullptr)
        return (int) ((float) KeyBrd::closedTop * scale);

    keyboardDrawer->setTopLimit (getContentTop());
    keyboardDrawer->setScale (scale);
    // This runs after setScale, because placing the drawer brings it forward.
    keepDrawerBehindOverlays();
    return keyboardDrawer->getY();
}

// Placing the drawer brings it forward over the pages, but never over what covers the
// whole window: the transfer overlay, the about box, the MIDI setup and its check.
void MainComp::keepDrawerBehindOverlays()
{
    const juce::Array<juce::Component*> overlays { midiSetup.get(), connectionCheck.get(), aboutBox.get(),
                                                   transferOverlay.get() };

    // Children run from back to front, so the first overlay found is the lowest one; putting the
    // drawer just behind it puts it behind every overlay. Null entries never match, since no child
    // is null.
    for (auto* child : getChildren())
    {
        if (overlays.contains (child))
        {
            keyboardDrawer->toBehind (child);
            return;
        }
    }
}

void MainComp::layoutSequencerPage (float scale, int width, int height)
{
    if (sequencerPage == nullptr)
        return;

    // The page takes the given width and height, starting below the top bar.
    sequencerPage->setBounds (0, topBarHeight, width, height);

    // The layout follows the page's current mode, one expanded track or the overview.
    if (sequencerPage->isShowingOneTrack())
        sequencerPage->layoutExpanded (scale);
    else
        sequencerPage->layoutOverview (scale);

    sequencerPage->setVisible (true);
}

void MainComp::hideSequencerPage()
{
    if (sequencerPage != nullptr)
        sequencerPage->setVisible (false);
}

bool MainComp::isSequencerTrackExpanded() const
{
    return sequencerPage != nullptr && sequencerPage->isShowingOneTrack();
}

void MainComp::collapseSequencerTrackView()
{
    if (sequencerPage != nullptr)
        sequencerPage->collapseTrackView();
}

bool MainComp::isSequencerProgramButton (QonsBut* button) const
{
    return sequencerPage != nullptr && button == &sequencerPage->getProgramButton();
}

bool MainComp::handleSequencerPageChange (juce::ChangeBroadcaster* source)
{
    if (sequencerPage == nullptr || source != sequencerPage.get())
        return false;

    // For a track view the editor panel is moved far off to the left and hidden, and requestValue
    // names the track to expand.
    if (sequencerPage->requestCode == SeqPanel::requestTrackView)
    {
        // The editor's thumbnail leaves room for the thumbnails of the other tracks.
        editorPanel->setBounds (-2000, topBarHeight, editorPanel->getWidth(), editorPanel->getHeight());
        editorPanel->setVisible (false);
        sequencerPage->expandTrack (sequencerPage->requestValue);
    }
    else if (sequencerPage->requestCode == SeqPanel::requestOverview)
    {
        // layoutPanels puts the editor back where the normal layout wants it before it is shown
        // again.
        layoutPanels();
        editorPanel->setVisible (true);
    }

    // Any change from the page is consumed here, even with a request code neither branch knows.
    return true;
}

bool MainComp::handleKeyboardDrawerChange (juce::ChangeBroadcaster* source)
{
    if (keyboardDrawer == nullptr || source != keyboardDrawer.get())
        return false;

    // Turning always-on-top off and on again, then toFront without focus, lifts the drawer above
    // its siblings without taking keyboard focus.
    keyboardDrawer->setAlwaysOnTop (false);
    keyboardDrawer->setAlwaysOnTop (true);
    keyboardDrawer->toFront (false);
    return true;
}

void MainComp::showModulationWheel (int value)
{
    if (keyboardDrawer != nullptr)
        keyboardDrawer->getModWheel().setValue (value, false);
}

void MainComp::showPitchWheel (int value)
{
    if (keyboardDrawer != nullptr)
        keyboardDrawer->getPitchWheel().setValue (value, false);
}

void MainComp::showSequencerStep (int track, int step, int value)
{
    // Only tracks 0 to 3 exist; any other track number is dropped.
    if (sequencerPage != nullptr && juce::isPositiveAndBelow (track, 4))
        sequencerPage->getTrack (track).setStepValue (step, value);
}

void MainComp::updateSequencerControl (int programByte, int value)
{
    if (sequencerPage == nullptr)
        return;

    // The control is found by its program byte; a byte with no control in the editor updates
    // nothing.
    if (auto* control = editorPanel->getControl (programByte))
        sequencerPage->updateControlText (control, value);
}

void MainComp::refreshSequencerPage (const juce::Array<juce::uint8>& editBuffer)
{
    if (sequencerPage != nullptr)
        sequencerPage->refreshFromBytes (editBuffer.getRawDataPointer(), editBuffer.size());
}
