#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/QonsBut.h"
#include "engine/CntrEvent.h"
#include "engine/EngineListeners.h"
#include "library/FileMan.h"
#include "BankPageLayout.h"
#include "WinMovCan.h"

class AboutPanel;
class AppBar;
class BankComp;
class EditorPanel;
class FlashPanel;
class KeyBrd;
class Lib_Manager_Win;
class MIDI_Setup;
class MIDI_scan;
class MidiCntrState;
class ProgBar;
class SeqPanel;
class SYN_Program;
class TavrelAudioProcessor;
class WriteSnd;

/**
    The one component that fills the plug-in editor window. It owns every page and
    pop-up of the editor (top bar, sound editor, zoomed section view, sequencer page,
    keyboard drawer, bank page, library window, MIDI setup, connection check, about box,
    write dialog, transfer overlay), lays them out in the 1148 x 700 design space scaled
    by the window width, receives their notifications and is the single consumer of the
    MIDI engine's events.

    The class is split over several source files along its pages: MainComp.cpp (build,
    layout, panel switching, dispatch, events, top-bar commands), MainCompBank.cpp,
    MainCompKeys.cpp, MainCompMidi.cpp, MainCompLibrary.cpp and MainCompAbout.cpp. Each
    page's file defines that page's hooks below and its PageDeleter overload, so this
    header and MainComp.cpp need none of the pages' headers.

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

    /** Places every page for the current width, view and open pop-ups. */
    void layoutPanels();

    /** Opens (show) or closes an overlay page: PanelId 100 write dialog, 102 about box,
        103 bank page, 104 MIDI setup. While the write dialog is open only 100 is taken.
    */
    void showPanel (int panelId, bool show);

    /** Shows or closes the MIDI setup (PanelId 104). */
    void showMidiSetup (bool show);

    /** Shows or closes the connection check and records it in the engine. */
    void showMidiScan (bool show);

    /** Refills every control and the program display from the edit buffer. */
    void refreshFromEditBuffer();

    /** Handles one engine event word. */
    void handleCntrEvent (CntrEvent word);

    /** Copies the edit buffer into the copy buffer and enables paste; posts event 33. */
    void copyProgram();

    /** Makes a program (256 bytes; shorter is zero-filled) the copy buffer and enables
        paste. The bank page's row menu copies a bank slot through it.
    */
    void setCopyBuffer (const juce::uint8* bytes, int length);

    /** Stores the copy buffer into the edit buffer (toBank false) or into a slot of a
        synthesizer-bank mirror; nothing before the first copy. Sends nothing.
    */
    void pasteProgram (bool toBank, int bank, int program);

    bool isPasteEnabled() const noexcept             { return pasteEnabled; }

    /** The copied program's name, empty before the first copy. */
    juce::String getCopyBufferName() const;

    /** Starts a bank transfer (TransferMode 0, 7, 100 or 107, bank 0..2) behind the modal
        transfer overlay; anything else, or a transfer already running, does nothing.
    */
    void startTransfer (int mode, int bank);

    /** Opens the zoomed view of a section (the editor's zoom code minus 100). */
    void openZoom (int section);

    /** Hides the zoomed view and lets the editor repaint again. */
    void closeZoom();

    /** ViewCode: 97 sound editor, 98 sequencer page. */
    int getCurrentView() const noexcept              { return currentView; }

    /** The bottom of the top bar: where the pages below it begin. */
    int getContentTop() const noexcept;

    /** The keyboard drawer's top edge after the last layout, in pixels. */
    int getDrawerTop() const noexcept                { return drawerTop; }

    EditorPanel& getEditorPanel() const noexcept     { return *editorPanel; }
    FlashPanel& getZoomView() const noexcept         { return *zoomView; }
    AppBar& getTopBar() const noexcept               { return *topBar; }

    bool isBankPageShown() const noexcept            { return bankPageShown; }
    bool isWriteDialogOpen() const noexcept          { return writeDialogOpen; }
    bool isMidiSetupOpen() const noexcept            { return midiSetupOpen; }
    bool isAboutBoxOpen() const noexcept             { return aboutBoxOpen; }

    BankComp* getBankPage() const noexcept           { return bankPage.get(); }
    WriteSnd* getWriteDialog() const noexcept        { return writeDialog.get(); }
    ProgBar* getTransferOverlay() const noexcept     { return transferOverlay.get(); }
    SeqPanel* getSequencerPage() const noexcept      { return sequencerPage.get(); }
    KeyBrd* getKeyboardDrawer() const noexcept       { return keyboardDrawer.get(); }
    MIDI_Setup* getMidiSetup() const noexcept        { return midiSetup.get(); }
    MIDI_scan* getConnectionCheck() const noexcept   { return connectionCheck.get(); }
    AboutPanel* getAboutBox() const noexcept         { return aboutBox.get(); }
    Lib_Manager_Win* getLibraryWindow() const noexcept { return libraryWindow.get(); }

    //==============================================================================
    void resized() override;
    void parentHierarchyChanged() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void midiCntrStateChanged (MidiCntrState* engine) override;

    /** True when the engine posted an event after this component's start-up request, for
        instance the synthesizer's answer before the editor registered this component.
    */
    bool eventsPostedSinceStart() const;
    void handleAsyncUpdate() override;
    void stateChanged() override;
    void stateChangedSecondary() override;
    void winToolClicked (WinMovCan* source, int toolId) override;
    void qonsbutStateChanged (QonsBut* button) override;
    void qonsbutClicked (int commandId) override;

    //==============================================================================
    /** Deletes each page in the source file that knows its class. */
    struct PageDeleter
    {
        void operator() (AboutPanel*) const noexcept;
        void operator() (BankComp*) const noexcept;
        void operator() (WriteSnd*) const noexcept;
        void operator() (ProgBar*) const noexcept;
        void operator() (SeqPanel*) const noexcept;
        void operator() (KeyBrd*) const noexcept;
        void operator() (MIDI_Setup*) const noexcept;
        void operator() (MIDI_scan*) const noexcept;
        void operator() (Lib_Manager_Win*) const noexcept;
    };

    template <typename Page>
    using OwnedPage = std::unique_ptr<Page, PageDeleter>;

private:
    MidiCntrState& getEngine() const;
    juce::String getEditBufferName() const;

    /** Shows a menu in the program's popup look, attached to target (at the mouse when
        null), and returns the chosen id. The caller checks a SafePointer afterwards.
    */
    int showMenu (juce::PopupMenu& menu, juce::Component* target);

    /** Hides a pop-up now and deletes it once the call that closed it has returned, so a
        pop-up closed from its own button's callback is never deleted under that button.
    */
    void deleteLater (std::unique_ptr<juce::Component> component);

    //==============================================================================
    // Top-bar commands, menus and the editor's own senders (MainComp.cpp)
    void showEditMenu();
    void showFileMenu();
    void showSendMenu();
    void loadSingleProgram();
    void saveEditBuffer();

public:
    /** A program as one 298-byte edit-buffer dump: what Send transmits and what a saved
        program file holds.
    */
    static juce::MemoryBlock makeEditBufferDump (const juce::Array<juce::uint8>& program);

private:
    void sendEditBufferToSynth();
    void setView (int viewCode);
    QonsBut* findTopBarButton (int commandId) const;
    void showChannelMenu();
    void showProgramMenu();
    void chooseCategory();
    void updateProgramDisplayCategory();
    void updateControlFromEvent (int programByte, int value);
    void layoutEditorThumbnail (float scale);

    //==============================================================================
    // Bank page, bank commands, transfer overlay and write dialog (MainCompBank.cpp)
    void buildBankPage();                                       // construction step 3
    void layoutBankPage (const BankPageLayout& layout);         // places the page's children
    void prepareBankPage (bool show);                           // fills or shrinks it on show / hide
    bool isBankPageOkButton (QonsBut* button) const;
    bool handleBankPageChange (juce::ChangeBroadcaster* source); // sender 9, while shown
    void handleBankCommand (int code);                          // codes 90, 201, 206, 890, 891
    void refillBankList();                                      // event 39
    void showTransferProgress (int bank, int program);          // event 37
    void endTransfer();                                         // event 25 and CANCEL
    void layoutTransferOverlay();
    bool isTransferCancelButton (QonsBut* button) const;
    void openWriteDialog();                                     // PanelId 100, opening
    void closeWriteDialog();                                    // PanelId 100, closing
    void layoutWriteDialog (int width, int height);
    bool handleWriteDialogButton (QonsBut* button);             // its WRITE and CANCEL
    void showRowMenu();                                         // code 90
    void showPresetsMenu();                                     // code 201
    void showBankFileMenu();                                    // code 890
    void showBankMidiMenu();                                    // code 891
    void showBankInPage (int bank);                             // no program called up
    void resumeTransfer();                                      // one left by a closed editor
    void showTransferOverlay();
    void watchTransferAnswers();
    void checkTransferAnswers();
    void showConnectionState();                                 // in place of a transfer's warning
    bool writeProgramToSynth (int bank, int slot, int category, const juce::String& name);
    void saveProgramFile (int bank, int slot);                  // row menu, MainCompBankFiles.cpp
    void loadProgramIntoSlot (int bank, int slot);
    void saveBankFile (int bank);                               // FILE menu
    void loadBankFile (int bank);

    //==============================================================================
    // Sequencer page and keyboard drawer (MainCompKeys.cpp)
    void buildSequencerPage();                                  // construction steps 5, 6, 12
    void buildKeyboardDrawer();                                 // construction step 8
    int placeKeyboardDrawer (float scale);                      // closes it; returns its top edge
    void keepDrawerBehindOverlays();
    void layoutSequencerPage (float scale, int width, int height);  // view 98
    void hideSequencerPage();                                   // view 97
    bool isSequencerTrackExpanded() const;
    void collapseSequencerTrackView();
    bool isSequencerProgramButton (QonsBut* button) const;
    bool handleSequencerPageChange (juce::ChangeBroadcaster* source);   // sender 4
    bool handleKeyboardDrawerChange (juce::ChangeBroadcaster* source);  // sender 11
    void showModulationWheel (int value);                       // event 18, controller 1
    void showPitchWheel (int value);                            // event 19
    void showSequencerStep (int track, int step, int value);    // event 23, bytes 120..183
    void updateSequencerControl (int programByte, int value);   // event 23, bytes 95..114
    void refreshSequencerPage (const juce::Array<juce::uint8>& editBuffer);

    //==============================================================================
    // MIDI setup, latency panel, connection check (MainCompMidi.cpp)
    void layoutMidiSetup (int width, int height);
    void layoutConnectionCheck();
    bool handleMidiSetupChange (juce::ChangeBroadcaster* source);       // senders 7 and 8, while open
    bool handleConnectionCheckChange (juce::ChangeBroadcaster* source); // sender 10, while shown
    void showGlobalParameterChanged (int row);                  // event 24
    void showMidiSetupStatus (const juce::String& text, bool online);   // events 34, 35
    void handleMidiSetupCommand (int code, int value);
    void applyMidiSwitches();
    void changeMidiPort (bool isInput, int value);
    void applyLatencySettings();
    void requestGlobalsAndSave();

    //==============================================================================
    // Library window (MainCompLibrary.cpp)
    void showLibraryWindow();                                   // sender 1, code 128
    void selectCurrentPresetInLibrary();                        // event 32

    //==============================================================================
    // About box (MainCompAbout.cpp)
    void openAboutBox();
    void closeAboutBox();
    void layoutAboutBox();
    bool handleAboutBoxChange (juce::ChangeBroadcaster* source); // sender 6, while open

    //==============================================================================
    TavrelAudioProcessor* processor = nullptr;
    FileMan fileMan;

    // Sound editor, zoomed view and top bar
    std::unique_ptr<AppBar> topBar;
    std::unique_ptr<EditorPanel> editorPanel;
    std::unique_ptr<FlashPanel> zoomView;

    // Copy buffer of the EDIT menu and the bank page's row menu
    std::unique_ptr<SYN_Program> copyBuffer;
    bool pasteEnabled = false;

    // Bank page (kept), write dialog and transfer overlay (while open)
    OwnedPage<BankComp> bankPage;
    bool bankPageShown = false;
    OwnedPage<WriteSnd> writeDialog;
    bool writeDialogOpen = false;
    OwnedPage<ProgBar> transferOverlay;

    // Bank transfers: noticing a synthesizer that does not answer (MainCompBank.cpp)
    std::unique_ptr<juce::Timer> transferWatch;
    juce::uint32 lastTransferProgressMs = 0;
    bool transferResumePending = false;
    juce::uint32 eventsPostedAtStart = 0;

    // Sequencer page and keyboard drawer (kept)
    OwnedPage<SeqPanel> sequencerPage;
    OwnedPage<KeyBrd> keyboardDrawer;

    // MIDI setup and connection check (while open)
    OwnedPage<MIDI_Setup> midiSetup;
    bool midiSetupOpen = false;
    OwnedPage<MIDI_scan> connectionCheck;

    // Library window (built on first demand, then kept)
    OwnedPage<Lib_Manager_Win> libraryWindow;

    // About box (while open)
    OwnedPage<AboutPanel> aboutBox;
    bool aboutBoxOpen = false;

    // Pop-ups closed from inside their own callbacks, deleted on the next message
    std::vector<std::unique_ptr<juce::Component>> retiredPopups;

    int currentView = 97;
    int drawerTop = 0;
    bool initialised = false;

    // Notices (MainCompFiles.cpp): an unread file, lost output messages. Each holds the
    // status line for a while ahead of the connection state, which then comes back.
    static constexpr int noticeMs = 12000;
    void showUnreadFileNotice();
    void showOutputLossNotice (int numLost);
    void showNotice (const juce::String& notice);
    void setConnectionStatus (const juce::String& text);
    juce::String connectionStatusText;
    juce::int64 noticeUntil = 0;
    int numNotices = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};
