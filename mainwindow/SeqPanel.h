#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "SeqClass.h"
#include "controls/QonsBut.h"

class QonsCont;
class TavrelAudioProcessor;

/**
    The sequencer page: four step tracks with their destinations, the sequencer's tempo,
    clock divide, trigger and on/off, shown as a four-track overview or with one track
    large and the others as thumbnails.

    It reports through a change message with a request code: 501 with a track number
    (show that track alone), 500 (back to the overview). Its "PROGRAM" button is the
    owner's to answer. The controls edit the edit buffer themselves; the page sends
    nothing of its own.

    Message thread only.
*/
class SeqPanel final : public juce::Component,
                       public SeqClassListener,
                       public qonsbutChangeListener,
                       public juce::ChangeBroadcaster
{
public:
    static constexpr int requestOverview = 500;
    static constexpr int requestTrackView = 501;
    static constexpr int programCommand = 97;

    explicit SeqPanel (TavrelAudioProcessor* processor);
    ~SeqPanel() override;

    void layoutOverview (float scale);
    void layoutExpanded (float scale);

    /** Back to the four-track overview. */
    void collapseTrackView();

    /** Shows track 0..3 large, the others as thumbnails. */
    void expandTrack (int track);

    /** Shows a value of program byte 95..104 on the given control (the editor's or the
        page's) and on the page's own copy of it; a destination also switches its track's
        note names. Other bytes change nothing on the page.
    */
    void updateControlText (QonsCont* control, int value);

    /** Refills the page's controls and tracks from the edit buffer's bytes. */
    void refreshFromBytes (const juce::uint8* bytes, int numBytes);

    /** The page's copy of program byte 95, 96, 99, 100 or 101..104; null for others. */
    QonsCont* getControlForByte (int programByte) const;

    SeqClass& getTrack (int track) const        { return *tracks[(size_t) juce::jlimit (0, 3, track)]; }
    QonsBut& getProgramButton() const noexcept  { return *programButton; }
    QonsBut& getOkButton() const noexcept       { return *okButton; }
    QonsBut& getEditButton (int track) const    { return *editButtons[(size_t) juce::jlimit (0, 3, track)]; }
    QonsBut& getDrawModeButton() const noexcept { return *drawModeButton; }

    bool isShowingOneTrack() const noexcept     { return oneTrackView; }
    int getCurrentTrack() const noexcept        { return currentTrack; }

    int requestCode = 0;
    int requestValue = 0;

    //==============================================================================
    void seqClassEvent (int code, int track, int extra) override;
    void qonsbutStateChanged (QonsBut* button) override;
    void paint (juce::Graphics& g) override;

private:
    void placeControls();
    void placeControl (QonsCont& control, int x, int y);
    void showDrawModeMenu();

    TavrelAudioProcessor* processor = nullptr;

    bool oneTrackView = false;
    int currentTrack = 0;
    float scale = 1.0f;

    std::array<std::unique_ptr<SeqClass>, 4> tracks;
    juce::OwnedArray<QonsCont> controls;

    std::unique_ptr<QonsBut> programButton, okButton, drawModeButton;
    std::array<std::unique_ptr<QonsBut>, 4> editButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqPanel)
};
