/*
 * A frameless window whose content switches between the library view and the preset-bank view with
 * two tab buttons. Each view is made on its first showing and hidden by moving it off-screen. The
 * DONE button of each view and the window's close button all end in windowButtons.notifyClicked.
 * Pressing and dragging in the title strip or the key-play strip moves the window through
 * windowToMove, which the window sets after making its content.
 */
#include "Lib_Manager_Win.h"

#include "LibClass.h"
#include "Plugin_Bank.h"
#include "engine/processor/TavrelAudioProcessor.h"

Lib_Manager_Comp::Lib_Manager_Comp (TavrelAudioProcessor* p)
    : processor (p)
{
    for (auto [caption, id] : { std::pair<const char*, int> { "PRESET BANK", LibButId::presetBankTab },
                                std::pair<const char*, int> { "LIBRARY", LibButId::libraryTab } })
    {
        auto* tab = tabs.add (new LibBut (caption, id));
        addAndMakeVisible (tab);
        tab->addListener (this);
    }

    windowButtons.setSize (70, 22);
    addAndMakeVisible (windowButtons);

    setSize (500, 620);
    // The first tab is clicked so the preset bank view shows from the start, going through
    // libButClicked.
    tabs[0]->notifyClicked();

    if (processor != nullptr)
    {
        // The key-play strip exists only with a processor; its presses and drags also move the
        // window.
        keyCatcher = std::make_unique<KeyPlayClass> (&processor->getEngine(), KeyPlayClass::libraryMode);
        keyCatcher->addListener (this);
        keyCatcher->setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        keyCatcher->backgroundColour = juce::Colours::transparentBlack;
        keyCatcher->textColour = juce::Colour (0xffffffff);
        keyCatcher->setBounds (100, 4, 200, 20);
        addAndMakeVisible (*keyCatcher);
    }

    addAndMakeVisible (helpLabel);
}

Lib_Manager_Comp::~Lib_Manager_Comp()
{
    // The tabs go first; the library view then writes the default library file.
    tabs.clear();
    libraryView.reset();
    presetBankView.reset();

    // Stops listening before the strip is destroyed with the component.
    if (keyCatcher != nullptr)
        keyCatcher->removeListener (this);
}

void Lib_Manager_Comp::showLibrary()
{
    if (presetBankView != nullptr)
    {
        // A hidden view is moved off-screen as well, and resized places only visible views.
        presetBankView->setBounds (-1000, -1000, 20, 20);
        presetBankView->setVisible (false);
    }

    title = "LIBRARY";

    if (libraryView == nullptr)
    {
        libraryView = std::make_unique<LibClass> (processor);
        addAndMakeVisible (*libraryView);
        // The window listens to the library view's DONE button to forward it.
        libraryView->getDoneButton().addListener (this);

        // Reading may end with a message box, whose modal loop can close the window.
        juce::Component::SafePointer<Lib_Manager_Comp> self (this);
        // The default library is read once, when the view is first made.
        libraryView->loadDefaultLibrary();

        if (self == nullptr)
            return;
    }

    libraryView->setVisible (true);
    resized();
    repaint();
}

void Lib_Manager_Comp::showPresetBank()
{
    if (libraryView != nullptr)
    {
        libraryView->setBounds (-1000, -1000, 20, 20);
        libraryView->setVisible (false);
    }

    title = "PRESET BANK";

    if (presetBankView == nullptr)
    {
        presetBankView = std::make_unique<Plugin_Bank> (processor);
        addAndMakeVisible (*presetBankView);
        presetBankView->getDoneButton().addListener (this);
    }

    // The current preset is selected again each time the tab is shown.
    presetBankView->selectCurrentPreset();
    presetBankView->setVisible (true);
    resized();
    repaint();
}

void Lib_Manager_Comp::libButClicked (LibBut*, int id)
{
    switch (id)
    {
        case LibButId::presetBankTab:
            showPresetBank();
            break;

        case LibButId::libraryTab:
            showLibrary();
            break;

        case LibButId::done:
            // DONE from either view is forwarded as a press on the window buttons.
            windowButtons.notifyClicked();
            break;

        default:
            break;
    }
}

void Lib_Manager_Comp::libButMouseEnter (LibBut* button, int)
{
    helpLabel.showHelpOf (button);
}

void Lib_Manager_Comp::libButMouseExit (LibBut*, int)
{
    helpLabel.clearHelp();
}

//==============================================================================
void Lib_Manager_Comp::resized()
{
    const int w = getWidth(), h = getHeight();

    windowButtons.setBounds (2, 3, 54, 22);

    for (juce::Component* view : { (juce::Component*) libraryView.get(), (juce::Component*) presetBankView.get() })
        if (view != nullptr && view->isVisible())
            view->setBounds (0, 50, w, h - 92);

    if (tabs.size() == 2)
    {
        tabs[0]->setBounds (20, 22, 100, 34);
        tabs[1]->setBounds (130, 22, 100, 34);
        tabs[0]->repaint();
        tabs[1]->repaint();
    }

    // The help line sits bottom-right: w = 1000 gives x 600.
    helpLabel.setBounds (w - 400, h - 30, 400, 24);
}

void Lib_Manager_Comp::paint (juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll (juce::Colour (0xff373535));
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRect (0, 4, w, titleStripHeight);
    g.setColour (juce::Colour (0xffede9e9));
    g.setFont (juce::Font (15.0f));
    g.drawText ("RIZED : " + title, 0, 4, w, titleStripHeight, juce::Justification::centred, true);
}

//==============================================================================
void Lib_Manager_Comp::mouseMove (const juce::MouseEvent& event)
{
    setMouseCursor (event.y < titleStripHeight ? juce::MouseCursor::DraggingHandCursor
                                               : juce::MouseCursor::NormalCursor);
}

void Lib_Manager_Comp::mouseDown (const juce::MouseEvent& event)
{
    pressPoint = event.getPosition();
    // Only a press inside the title strip arms dragging.
    dragArmed = event.y < titleStripHeight;
}

void Lib_Manager_Comp::mouseDrag (const juce::MouseEvent& event)
{
    if (dragArmed)
        moveWindowBy (event.getPosition());
}

void Lib_Manager_Comp::keyPlayMouseDown (int x, int y)
{
    pressPoint = { x, y };
    // A press in the key-play strip always arms dragging.
    dragArmed = true;
}

void Lib_Manager_Comp::keyPlayMouseDrag (int x, int y)
{
    moveWindowBy ({ x, y });
}

void Lib_Manager_Comp::moveWindowBy (juce::Point<int> pointerInContent)
{
    dragPoint = pointerInContent;

    if (windowToMove == nullptr)
        return;

    // The pointer's offset from the press point, in content coordinates: a press at (50, 10)
    // dragged to (58, 13) moves the window 8 right and 3 down. Because the content moves with the
    // window, the offset is measured again from the same press point on each drag event.
    const auto delta = dragPoint - pressPoint;
    windowToMove->setBounds (windowToMove->getBounds() + delta);
}

//==============================================================================
Lib_Manager_Win::Lib_Manager_Win (TavrelAudioProcessor* processor)
    : juce::DocumentWindow ({}, juce::Colour (0xff000000), 0, true)
{
    // No title bar is used; the content draws its own title strip and handles dragging.
    setTitleBarHeight (0);
    setUsingNativeTitleBar (false);

    content = new Lib_Manager_Comp (processor);
    setContentOwned (content, true);
    // Gives the content the window that its drags move.
    content->windowToMove = this;

    // The window's size replaces the 500 × 620 the content gave itself.
    content->setSize (1000, 620);
    centreWithSize (1000, 620);
}

Lib_Manager_Win::~Lib_Manager_Win()
{
    // The window owns its content and deletes it here, once.
    clearContentComponent();
    content = nullptr;
}

void Lib_Manager_Win::bringUp()
{
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    setVisible (true);
    toFront (true);
}

void Lib_Manager_Win::resized()
{
    juce::DocumentWindow::resized();
}

void Lib_Manager_Win::closeButtonPressed()
{
    // The close button is routed like DONE.
    content->getWindowButtons().notifyClicked();
}
