#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "HelpLabel.h"
#include "LibBut.h"
#include "mainwindow/KeyPlayClass.h"
#include "mainwindow/WinMovCan.h"

class LibClass;
class Plugin_Bank;
class TavrelAudioProcessor;

/**
    The content of the library window: a dark title strip that drags the window, its
    close button, the tabs PRESET BANK and LIBRARY, the view the tab chose, a help line,
    and the computer-keyboard note player over the title strip.

    Each view is built the first time its tab is chosen and kept; the library view reads
    the default library file then, and writes it when it goes.

    Message thread only.
*/
class Lib_Manager_Comp final : public juce::Component,
                               public LibButListener,
                               public KeyPlayListener,
                               public juce::ChangeBroadcaster
{
public:
    explicit Lib_Manager_Comp (TavrelAudioProcessor* processor);
    ~Lib_Manager_Comp() override;

    void showLibrary();
    void showPresetBank();

    void libButClicked (LibBut* button, int id) override;
    void libButMouseEnter (LibBut* button, int id) override;
    void libButMouseExit (LibBut* button, int id) override;

    void keyPlayEvent (int, int) override {}
    void keyPlayMouseDown (int x, int y) override;
    void keyPlayMouseUp (int, int) override {}
    void keyPlayMouseDrag (int x, int y) override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;

    const juce::String& getTitle() const noexcept     { return title; }
    LibClass* getLibraryView() const noexcept         { return libraryView.get(); }
    Plugin_Bank* getPresetBankView() const noexcept   { return presetBankView.get(); }
    WinMovCan& getWindowButtons() noexcept            { return windowButtons; }
    LibBut& getTab (int index) const                  { return *tabs.getUnchecked (index); }
    KeyPlayClass* getKeyCatcher() const noexcept      { return keyCatcher.get(); }
    juce::Label& getHelpLabel() noexcept              { return helpLabel; }
    bool isDragArmed() const noexcept                 { return dragArmed; }

    /** The window that dragging moves. */
    juce::Component* windowToMove = nullptr;

    static constexpr int titleStripHeight = 20;

private:
    void moveWindowBy (juce::Point<int> pointerInContent);

    TavrelAudioProcessor* processor;
    HelpLabel helpLabel;
    juce::String title;
    bool dragArmed = false;
    juce::Point<int> pressPoint, dragPoint;
    std::unique_ptr<KeyPlayClass> keyCatcher;
    WinMovCan windowButtons;
    std::unique_ptr<Plugin_Bank> presetBankView;
    std::unique_ptr<LibClass> libraryView;
    juce::OwnedArray<LibBut> tabs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Comp)
};

/**
    The library window: a desktop window of 1000 x 620 without a system title bar,
    floating above other windows, that owns its content (one owner, deleted once).

    Message thread only.
*/
class Lib_Manager_Win final : public juce::DocumentWindow
{
public:
    explicit Lib_Manager_Win (TavrelAudioProcessor* processor);
    ~Lib_Manager_Win() override;

    Lib_Manager_Comp& getContent() const noexcept    { return *content; }

    /** Brings the window to the front, floating, and shows it. */
    void bringUp();

    void paint (juce::Graphics&) override {}
    void resized() override;

    /** No frame: the content fills the window. */
    juce::BorderSize<int> getBorderThickness() override          { return {}; }
    juce::BorderSize<int> getContentComponentBorder() override   { return {}; }
    void closeButtonPressed() override;

private:
    Lib_Manager_Comp* content = nullptr;   // owned by the window as its content component

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Win)
};
