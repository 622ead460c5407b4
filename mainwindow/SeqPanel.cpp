/*
 * A sequencer page that switches between an overview of four step tracks and a one-track view in
 * which the chosen track is drawn large and the other three become thumbnails. Its eight parameter
 * controls are built from one table, looked up by program byte, and moved to fixed design
 * positions on each switch. Every position is in design units and is multiplied by the page scale.
 * Requests to change view come from a track's thumbnail, an Edit button or the OK button. They are
 * passed to the owner through requestCode, requestValue and a change message, and the page itself
 * calls collapseTrackView or expandTrack.
 */
#include "SeqPanel.h"

#include "controls/QonsCont.h"
#include "controls/TavrelLookAndFeel.h"
#include "model/MenuRunner.h"
#include "model/ParDes.h"

namespace
{
    // One control's settings, given to QonsCont::configure field by field in declaration order.
    struct ControlRow
    {
        int index;
        const char* name;
        int x, y, w, h, minimum, maximum, style, displayCode, extraWidth;
    };

    // The page's eight controls, in the order the page keeps them.
    const ControlRow controlRows[] =
    {
        { 101, "Seq 1 Destination",  15,  56, 102, 32, 0, 46, QonsCont::valueBoxStyle, 40,   110 },
        { 102, "Seq 2 Destination.", 15, 224, 102, 32, 0, 47, QonsCont::valueBoxStyle, 4009, 110 },
        { 103, "Seq 3 Destination",  15, 390, 102, 32, 0, 46, QonsCont::valueBoxStyle, 40,   110 },
        { 104, "Seq 4 Destination",  15, 550, 102, 32, 0, 47, QonsCont::valueBoxStyle, 4011, 110 },
        {  95, "Tempo",             785,  33,  65, 64, 30, 250, QonsCont::knobStyle, 444,  0 },
        {  96, "Clock Divide",      665, 132, 110, 32, 0, 12, QonsCont::valueBoxStyle, 92,   100 },
        {  99, "Sequencer Trigger", 665,  92, 110, 32, 0,  5, QonsCont::valueBoxStyle, 94,   110 },
        { 100, "Sequencer",         665,  68, 110, 16, 0,  1, QonsCont::ledStyle,      333,  110 },
    };

    // Slots into controls, which follows the order of controlRows; getControlForByte and the view
    // switches depend on this matching the table.
    enum ControlSlot { destination0 = 0, tempo = 4, clockDivide = 5, trigger = 6, sequencerSwitch = 7 };

    // Overview track rectangles in design units, 165 units apart vertically.
    const juce::Rectangle<int> overviewTracks[4] { { 123, 2, 522, 155 }, { 123, 167, 522, 155 },
                                                   { 123, 332, 522, 155 }, { 123, 497, 522, 155 } };
    // Overview y of each destination control; expandTrack also uses it for the hidden
    // destinations.
    const int overviewDestinationY[4] { 40, 208, 374, 534 };
    const juce::Rectangle<int> largeTrack { 88, 100, 976, 522 };

    // Thumbnail k in the one-track view; each step of 143 is a width of 136 plus a gap of 7, so k
    // = 3 gives x 649.
    juce::Rectangle<int> thumbnailRectangle (int k)
    {
        return { 220 + 143 * k, 20, 136, 60 };
    }

    // Each coordinate is scaled and truncated separately; for example { 910, 20, 96, 24 } at 1.5
    // gives { 1365, 30, 144, 36 }.
    juce::Rectangle<int> scaled (juce::Rectangle<int> r, float s)
    {
        return { (int) ((float) r.getX() * s), (int) ((float) r.getY() * s),
                 (int) ((float) r.getWidth() * s), (int) ((float) r.getHeight() * s) };
    }

    // Destination values 1 to 3 make the track label its steps with note names.
    bool isPitchDestination (int value) noexcept
    {
        return value >= 1 && value <= 3;
    }

    const juce::Colour boxFill { 0xff363a3f };
    const juce::Colour boxOutline { 0xffe4e4e4 };
}

SeqPanel::SeqPanel (TavrelAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    // The page adds no listener to this button; its owner answers it.
    programButton = std::make_unique<QonsBut> ("PROGRAM", programCommand, 5);
    programButton->configure (910, 20, 96, 24, true);
    addAndMakeVisible (*programButton);

    okButton = std::make_unique<QonsBut> ("OK", 0, 5);
    okButton->configure (992, 50, 64, 24, true);
    // Added but hidden until a track is expanded.
    addChildComponent (*okButton);

    for (int k = 0; k < 4; ++k)
    {
        editButtons[(size_t) k] = std::make_unique<QonsBut> ("Edit", 0, 5);
        editButtons[(size_t) k]->configure (40, 91 + 165 * k, 60, 18, true);
        addAndMakeVisible (*editButtons[(size_t) k]);
    }

    drawModeButton = std::make_unique<QonsBut> ("Draw Mode", 0, 5);
    drawModeButton->configure (785, 117, 60, 18, true);
    addAndMakeVisible (*drawModeButton);

    okButton->addChangeListener (this);

    for (auto& button : editButtons)
        button->addChangeListener (this);

    drawModeButton->addChangeListener (this);

    for (const auto& row : controlRows)
    {
        // The OwnedArray owns the control; the index it gets is the ControlSlot of its row.
        auto* control = controls.add (new QonsCont (processor));
        control->configure (row.index, row.name, row.x, row.y, row.w, row.h, row.minimum, row.maximum,
                            row.style, row.displayCode, row.extraWidth);
        control->setOpaque (true);
        control->fillBackground = true;
        control->backgroundColour = boxFill;
        addAndMakeVisible (control);
    }

    for (int t = 0; t < 4; ++t)
    {
        tracks[(size_t) t] = std::make_unique<SeqClass> (processor, t);
        tracks[(size_t) t]->place (overviewTracks[t], 1.0f);
        addAndMakeVisible (*tracks[(size_t) t]);
        tracks[(size_t) t]->addListener (this);
    }

    setSize (1148, 684);
    // The page starts hidden.
    setVisible (false);
}

SeqPanel::~SeqPanel()
{
    // Deletes the owned controls first, then detaches the tracks and buttons so they are no longer
    // children when their owning members delete them.
    controls.clear();
    removeAllChildren();
}

//==============================================================================
void SeqPanel::placeControl (QonsCont& control, int x, int y)
{
    // Only the design position changes; bounds are the design rectangle times the control's own
    // scale, so placeControls must set that scale first.
    control.designBounds.setPosition ((float) x, (float) y);
    control.setBounds ((int) (control.designBounds.getX() * control.scale),
                       (int) (control.designBounds.getY() * control.scale),
                       (int) (control.designBounds.getWidth() * control.scale),
                       (int) (control.designBounds.getHeight() * control.scale));
}

void SeqPanel::placeControls()
{
    for (auto* control : controls)
    {
        control->scale = scale;
        // Places the control again at its current design position so that its bounds follow the
        // new scale.
        placeControl (*control, (int) control->designBounds.getX(), (int) control->designBounds.getY());
        control->repaint();
    }

    for (auto& track : tracks)
        track->setScale (scale);
}

void SeqPanel::layoutOverview (float newScale)
{
    scale = newScale;
    placeControls();

    // Button bounds come from fixed design rectangles and are not kept anywhere, so every layout
    // recomputes them.
    programButton->setBounds (scaled ({ 910, 20, 96, 24 }, scale));
    programButton->fontHeight = 13.0f * scale;

    for (int k = 0; k < 4; ++k)
    {
        editButtons[(size_t) k]->setBounds (scaled ({ 40, 91 + 165 * k, 60, 18 }, scale));
        editButtons[(size_t) k]->fontHeight = 11.0f * scale;
    }

    drawModeButton->setBounds (scaled ({ 785, 117, 60, 18 }, scale));
    drawModeButton->fontHeight = 11.0f * scale;
    repaint();
}

void SeqPanel::layoutExpanded (float newScale)
{
    scale = newScale;
    placeControls();

    okButton->setBounds (scaled ({ 992, 50, 64, 24 }, scale));
    okButton->fontHeight = 13.0f * scale;
    // In the one-track view the draw mode button moves up beside OK.
    drawModeButton->setBounds (scaled ({ 992, 16, 64, 24 }, scale));
    drawModeButton->fontHeight = 12.0f * scale;
    repaint();
}

// Undoes expandTrack: restores the switch's label, the overview positions, the buttons, and every
// track's row rectangle and view mode.
void SeqPanel::collapseTrackView()
{
    oneTrackView = false;
    controls[sequencerSwitch]->name = "Sequencer";

    placeControl (*controls[tempo], 785, 17);
    placeControl (*controls[clockDivide], 665, 116);
    placeControl (*controls[trigger], 665, 76);
    placeControl (*controls[sequencerSwitch], 665, 52);

    for (int t = 0; t < 4; ++t)
    {
        placeControl (*controls[destination0 + t], 15, overviewDestinationY[t]);
        controls[destination0 + t]->setVisible (true);
    }

    programButton->setVisible (true);

    for (auto& button : editButtons)
        button->setVisible (true);

    okButton->setVisible (false);

    for (int t = 0; t < 4; ++t)
    {
        tracks[(size_t) t]->viewMode = SeqClass::overviewRow;
        tracks[(size_t) t]->place (overviewTracks[t], scale);
    }

    layoutOverview (scale);
    repaint();
}

void SeqPanel::expandTrack (int track)
{
    // Out-of-range input is clamped, so 7 opens track 3.
    const auto t = juce::jlimit (0, 3, track);
    currentTrack = t;
    oneTrackView = true;

    programButton->setVisible (false);
    okButton->setVisible (true);

    for (auto& button : editButtons)
        button->setVisible (false);

    controls[sequencerSwitch]->name = {};

    placeControl (*controls[tempo], 926, 17);
    placeControl (*controls[clockDivide], 806, 9);
    placeControl (*controls[trigger], 806, 46);
    placeControl (*controls[sequencerSwitch], 91, 24);

    for (int k = 0; k < 4; ++k)
    {
        // Every track is first made a thumbnail; the chosen one is then placed large and set to
        // trackView, so it never gets a thumbnail rectangle.
        auto& other = *tracks[(size_t) k];
        other.viewMode = SeqClass::thumbnail;

        if (k != t)
            other.place (thumbnailRectangle (k), scale);
    }

    tracks[(size_t) t]->place (largeTrack, scale);
    tracks[(size_t) t]->viewMode = SeqClass::trackView;

    // The other tracks' destinations go out of sight, hidden so that nothing reaches them there.
    for (int k = 0; k < 4; ++k)
    {
        // Only the chosen track's destination stays, at (91, 46). The others go to x = -1500 and
        // keep their overview y.
        placeControl (*controls[destination0 + k], k == t ? 91 : -1500, k == t ? 46 : overviewDestinationY[k]);
        controls[destination0 + k]->setVisible (k == t);
    }

    // Runs after the positions are set, so placeControls rescales them at their new design places.
    layoutExpanded (scale);
    repaint();
}

//==============================================================================
QonsCont* SeqPanel::getControlForByte (int programByte) const
{
    switch (programByte)
    {
        case 95:  return controls[tempo];
        case 96:  return controls[clockDivide];
        case 99:  return controls[trigger];
        case 100: return controls[sequencerSwitch];
        case 101: case 102: case 103: case 104:
            // Bytes 101 to 104 map to slots 0 to 3, which relies on the destinations being the
            // first four rows of the table.
            return controls[destination0 + programByte - 101];
        default:  return nullptr;
    }
}

void SeqPanel::updateControlText (QonsCont* control, int value)
{
    if (control == nullptr)
        return;

    control->setValue (value, ParDes::getValueText (control->displayCode, value));

    // The control passed in may be the editor's own copy; its byte finds the page's copy so both
    // show the value.
    auto* own = getControlForByte (control->controlIndex);

    if (own == nullptr)
        return;

    if (own != control)
        own->setValue (value, ParDes::getValueText (own->displayCode, value));

    // Here own is non-null, so the index is 95 to 104, and 101 or more picks track 0 to 3.
    if (control->controlIndex >= 101)
    {
        auto& track = *tracks[(size_t) (control->controlIndex - 101)];
        // A track repaints only when its note-name mode actually changes.
        const auto names = isPitchDestination (value);

        if (track.pitchNames != names)
        {
            track.pitchNames = names;
            track.repaint();
        }
    }
}

void SeqPanel::refreshFromBytes (const juce::uint8* bytes, int numBytes)
{
    // A null buffer or a byte past the end counts as 0.
    auto byteAt = [bytes, numBytes] (int i) { return bytes != nullptr && i < numBytes ? (int) bytes[i] : 0; };

    for (auto* control : controls)
    {
        // -1 matches no byte value, so each control takes the new value as a change.
        control->value = -1;
        updateControlText (control, byteAt (control->controlIndex));
    }

    for (int t = 0; t < 4; ++t)
    {
        const auto first = SeqClass::firstStepByte + 16 * t;
        // For example, with 130 bytes track 0 gets 10 bytes starting at byte 120, and track 1
        // (which starts at byte 136) gets none and is passed null.
        const auto available = bytes != nullptr ? juce::jlimit (0, 16, numBytes - first) : 0;
        tracks[(size_t) t]->setAllSteps (available > 0 ? bytes + first : nullptr, available);
    }
}

//==============================================================================
void SeqPanel::seqClassEvent (int code, int track, int)
{
    // Only the thumbnail request (69) is answered; other codes are ignored.
    if (code != SeqClass::askForTrackView)
        return;

    requestCode = requestTrackView;
    requestValue = track;
    // JUCE delivers change messages asynchronously and merges them, so the owner reads requestCode
    // and requestValue as they were last set.
    sendChangeMessage();
}

void SeqPanel::qonsbutStateChanged (QonsBut* button)
{
    if (button == okButton.get())
    {
        // The page returns to the overview itself before telling the owner.
        collapseTrackView();
        requestCode = requestOverview;
        sendChangeMessage();
        return;
    }

    for (int k = 0; k < 4; ++k)
    {
        if (button == editButtons[(size_t) k].get())
        {
            // Exactly as a click on the track's thumbnail.
            seqClassEvent (SeqClass::askForTrackView, k, 0);
            return;
        }
    }

    if (button == drawModeButton.get())
        showDrawModeMenu();
}

void SeqPanel::showDrawModeMenu()
{
    // The ticks show track 0's settings, and every choice is applied to all four tracks alike.
    const auto& first = *tracks[0];

    juce::PopupMenu menu;
    menu.addItem (1, "Sliders", true, first.drawMode == SeqClass::sliders);
    menu.addItem (2, "Pen", true, first.drawMode != SeqClass::sliders);
    menu.addSeparator();
    menu.addItem (3, "Quantize", true, first.quantize);

    auto look = ParDes::createPopupLookAndFeel();
    menu.setLookAndFeel (look.get());

    juce::Component::SafePointer<SeqPanel> safeThis (this);
    const auto result = MenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (drawModeButton.get()));

    // SafePointer becomes null if the page was deleted before show returned; in that case no track
    // is touched.
    if (safeThis == nullptr)
        return;

    // Quantize is toggled from track 0's setting and then copied to all four tracks. A dismissed
    // menu returns a result that matches no item, so nothing changes.
    const auto quantize = ! tracks[0]->quantize;

    for (auto& track : tracks)
    {
        if (result == 1)
            track->drawMode = SeqClass::sliders;
        else if (result == 2)
            track->drawMode = SeqClass::pen;
        else if (result == 3)
            track->quantize = quantize;
    }
}

//==============================================================================
void SeqPanel::paint (juce::Graphics& g)
{
    const auto s = scale;
    g.fillAll (juce::Colour (0xffd27b08));

    g.setColour (juce::Colour (0xffd69000));
    float diameter = 170.0f;

    for (int i = 0; i < 5; ++i)
    {
        const auto d = diameter * s;
        // Five rings centred at design point (740, 500), with diameters 170, 289, about 491, about
        // 835 and about 1420. Each is stroked at 15% of its diameter.
        g.drawEllipse (740.0f * s - d * 0.5f, 500.0f * s - d * 0.5f, d, d, 0.15f * d);
        diameter *= 1.7f;
    }

    auto box = [&g, s] (juce::Rectangle<float> r)
    {
        g.setColour (boxFill);
        g.fillRoundedRectangle (r, 10.0f * s);
        g.setColour (boxOutline);
        g.drawRoundedRectangle (r, 10.0f * s, 2.0f * s);
    };

    g.setColour (juce::Colours::white);

    if (! oneTrackView)
    {
        // The first overview box is 850 units wide so that it also encloses the tempo, clock,
        // trigger and switch controls beside track 1.
        box ({ 8.0f * s, 1.0f, 850.0f * s, 158.0f * s });

        for (int k = 1; k < 4; ++k)
            box (juce::Rectangle<float> (8.0f, (float) (1 + 165 * k), 660.0f, 158.0f) * s);

        g.setColour (juce::Colours::white);
        g.setFont (TavrelLookAndFeel::arial (14.0f * s, juce::Font::bold));

        for (int k = 0; k < 4; ++k)
            g.drawSingleLineText ("SEQUENCER  " + juce::String (k + 1), (int) (21.0f * s), (int) ((float) (18 + 165 * k) * s));

        return;
    }

    // Header box for the switch, destination, clock and tempo controls above the large track's
    // box.
    box ({ 78.0f * s, 2.0f, (float) (int) (992.0f * s), 84.0f * s });
    box (juce::Rectangle<float> (78.0f, 95.0f, 992.0f, 532.0f) * s);

    g.setColour (juce::Colours::white);
    g.setFont (TavrelLookAndFeel::arial (14.0f * s, juce::Font::bold));
    g.drawSingleLineText ("SEQUENCER  " + juce::String (currentTrack + 1), (int) (91.0f * s), (int) (18.0f * s));

    g.setFont (TavrelLookAndFeel::arial (11.0f * s));

    for (int k = 0; k < 4; ++k)
    {
        if (k == currentTrack)
        {
            g.setColour (juce::Colour (0xff2e3236));
            // The expanded track's thumbnail slot is filled darker, at the same x as
            // thumbnailRectangle and 2 units shorter.
            g.fillRect (juce::Rectangle<float> (220.0f + 143.0f * (float) k, 20.0f, 136.0f, 58.0f) * s);
        }

        g.setColour (juce::Colours::white);
        g.drawSingleLineText ("SEQUENCER " + juce::String (k + 1), (int) ((250.0f + 143.0f * (float) k) * s), (int) (16.0f * s));
    }
}
