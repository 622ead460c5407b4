#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/QonsBut.h"
#include "engine/CntrEvent.h"
#include "engine/EngineListeners.h"
#include "WinMovCan.h"

class AppBar;
class EditorPanel;
class SYN_Program;
class FlashPanel;
class MidiCntrState;
class TavrelAudioProcessor;

/**
    The one component that fills the plug-in editor window. It owns the pages of the
    editor (top bar, sound editor, zoomed section view), lays them out in the 1148 x 700
    design space scaled by the window width, receives their notifications and is the
    single consumer of the MIDI engine's events.

    The engine's listeners call midiCntrStateChanged / stateChanged on the posting thread;
    both only trigger the asynchronous update, which drains the event list on the
    message thread. Everything else runs on the message thread.
*/
class MainComp final : public juce::Component,
                       public qonsbutListener,
                       public qonsbutChangeListener,
                       public stateListener,
                       public juce::ChangeListener,
                       public MidiCntrStateListener,
                       public winToolListener,
                       private juce::AsyncUpdater
{
public:
    /** Stores the processor and builds everything (initComponents). */
    explicit MainComp (TavrelAudioProcessor* processor);

    /** Leaves the engine's listener lists before anything else goes. */
    ~MainComp() override;

    /** Builds the pages, joins the engine's state listeners, fills every control from
        the edit buffer, sizes itself to 1148 x 700 and requests the synthesizer's global
        dump. Runs once; later calls do nothing.
    */
    void initComponents();

    /** Places every page for the current width and view. */
    void layoutPanels();

    /** Records whether the connection check is shown in the engine. */
    void showMidiScan (bool show);

    /** Refills every control and the program display from the edit buffer. */
    void refreshFromEditBuffer();

    /** Handles one engine event word. */
    void handleCntrEvent (CntrEvent word);

    /** Copies the edit buffer into the copy buffer and enables paste; posts event 33. */
    void copyProgram();

    /** Stores the copy buffer into the edit buffer (toBank false) or into a slot of a
        synthesizer-bank mirror; nothing before the first copy. Sends nothing.
    */
    void pasteProgram (bool toBank, int bank, int program);

    bool isPasteEnabled() const noexcept             { return pasteEnabled; }

    /** Opens the zoomed view of a section (the editor's zoom code minus 100). */
    void openZoom (int section);

    /** Hides the zoomed view and lets the editor repaint again. */
    void closeZoom();

    /** ViewCode: 97 sound editor, 98 sequencer page. */
    int getCurrentView() const noexcept              { return currentView; }

    EditorPanel& getEditorPanel() const noexcept     { return *editorPanel; }
    FlashPanel& getZoomView() const noexcept         { return *zoomView; }
    AppBar& getTopBar() const noexcept               { return *topBar; }

    //==============================================================================
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void midiCntrStateChanged (MidiCntrState* engine) override;
    void handleAsyncUpdate() override;
    void stateChanged() override;
    void stateChangedSecondary() override;
    void winToolClicked (WinMovCan* source, int toolId) override;
    void qonsbutStateChanged (QonsBut* button) override;
    void qonsbutClicked (int commandId) override;

private:
    MidiCntrState& getEngine() const;

    void showEditMenu();
    void showSendMenu();
    void sendEditBufferToSynth();
    QonsBut* findTopBarButton (int commandId) const;
    void showChannelMenu();
    void showProgramMenu();
    void chooseCategory();
    void updateProgramDisplayCategory();
    void updateControlFromEvent (int programByte, int value);

    TavrelAudioProcessor* processor = nullptr;

    std::unique_ptr<AppBar> topBar;
    std::unique_ptr<EditorPanel> editorPanel;
    std::unique_ptr<FlashPanel> zoomView;

    std::unique_ptr<SYN_Program> copyBuffer;
    bool pasteEnabled = false;

    int currentView = 97;
    bool initialised = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};
