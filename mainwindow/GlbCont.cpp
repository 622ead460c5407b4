/*
 * One control for a global synthesizer parameter, driven entirely by its row of
 * globalParameterTable. setParameterIndex copies the row's bounds, range, display type and kind,
 * and picks the picture. Then the mouse handlers act by kind: a toggle flips on press, a knob
 * follows a drag armed on press, and a popup list opens its menu on release. The wheel steps every
 * kind. Each edit goes through changeValue, which writes the row's byte in engine.synthGlobals and
 * sends its NRPN. getValue and paint read that byte back from the engine each time.
 */
#include "GlbCont.h"

#include "GlobalParameterTable.h"
#include "controls/WidgetPictures.h"
#include "engine/MidiCntrState.h"
#include "model/MenuRunner.h"
#include "model/ParDes.h"

#include <cmath>

GlbCont::GlbCont (MidiCntrState& engineToUse)
    : engine (engineToUse)
{
}

GlbCont::~GlbCont() = default;

void GlbCont::setParameterIndex (int row)
{
    // For a row outside the table, nothing changes, so a fresh control keeps parameterIndex -1.
    if (! juce::isPositiveAndBelow (row, (int) globalParameterTable.size()))
        return;

    const auto& entry = globalParameterTable[(size_t) row];
    parameterIndex = row;
    x = entry.x;
    y = entry.y;
    w = entry.w;
    h = entry.h;
    minimum = 0;
    maximum = entry.maximum;
    displayType = entry.displayType;
    kind = entry.kind;

    switch (kind)
    {
        case GlobalParameterRow::knob:
            picture = WidgetPictures::knobStrip();
            // Switching to a knob clears any drag left armed from an earlier press.
            dragArmed = false;
            break;

        case GlobalParameterRow::toggle:
            picture = WidgetPictures::globalToggle();
            break;

        default:
            picture = WidgetPictures::valueBox();
            break;
    }

    // Bounds are the table's design pixels; scale affects only what paint draws inside them.
    setBounds (x, y, w, h);
}

int GlbCont::getValue() const
{
    // Read through int8: a stored byte of 200 reads as -56, and 255 as -1.
    return (int) (juce::int8) engine.getSynthGlobal (parameterIndex);
}

void GlbCont::changeValue (int newValue)
{
    // Nothing is stored or sent for an index outside synthGlobals, such as -1 before
    // setParameterIndex, or when the value has not changed.
    if (! juce::isPositiveAndBelow (parameterIndex, (int) engine.synthGlobals.size()) || newValue == getValue())
        return;

    // Only the low byte is kept: 300 is stored as 44, and -1 as 255, which getValue reads back as
    // -1.
    engine.synthGlobals[(size_t) parameterIndex] = (juce::uint8) (newValue & 0xff);

    const int nrpn = globalParameterTable[(size_t) parameterIndex].nrpn;

    // A row with NRPN -1 keeps the stored byte but sends nothing and returns before the repaint.
    if (nrpn < 0)
        return;

    engine.sendNrpn (nrpn, newValue);
    repaint();
}

void GlbCont::toggleValue()
{
    // jmax keeps the range valid if maximum is below minimum; with maximum 0 the result is always
    // 0.
    changeValue (juce::jlimit (minimum, juce::jmax (minimum, maximum), getValue() != 0 ? 0 : 1));
}

//==============================================================================
void GlbCont::mouseDown (const juce::MouseEvent& event)
{
    pressPoint = event.getPosition();

    switch (kind)
    {
        case GlobalParameterRow::popupList:
            popupArmed = true;
            break;

        case GlobalParameterRow::toggle:
            toggleValue();
            break;

        case GlobalParameterRow::knob:
            dragArmed = true;
            dragStartValue = getValue();
            break;

        default:
            break;
    }
}

void GlbCont::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragArmed || kind != GlobalParameterRow::knob)
        return;

    // Small ranges (maximum below 30) need 15 pixels per step, wider ones 2. Right and up both
    // raise the value. With maximum 64 and a start value of 10, a drag 20 pixels right and 10 up
    // gives 20 / 2 - (-10) / 2 + 10 = 25.
    const int step = maximum < 30 ? 15 : 2;
    const auto position = event.getPosition();
    const int value = (position.x - pressPoint.x) / step - (position.y - pressPoint.y) / step + dragStartValue;

    changeValue (juce::jlimit (minimum, juce::jmax (minimum, maximum), value));
}

void GlbCont::mouseUp (const juce::MouseEvent&)
{
    if (! popupArmed || kind != GlobalParameterRow::popupList)
        return;

    juce::PopupMenu menu;

    // Item ids are value + 1 because a result of 0 means no choice. Values whose text is empty get
    // no item.
    for (int v = 0; v <= maximum; ++v)
    {
        const auto text = globalValueToText (displayType, v);

        if (text.isNotEmpty())
            menu.addItem (v + 1, text);
    }

    auto look = ParDes::createPopupLookAndFeel();
    menu.setLookAndFeel (look.get());

    juce::Component::SafePointer<GlbCont> safeThis (this);
    // The control may be deleted while the menu is open, so it is touched afterwards only if the
    // SafePointer still holds it.
    const auto result = MenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (this));

    if (safeThis == nullptr)
        return;

    if (result > 0)
        changeValue (juce::jlimit (minimum, juce::jmax (minimum, maximum), result - 1));

    popupArmed = false;
    dragArmed = false;
}

void GlbCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Each wheel event moves one step, for every kind, so a toggle row moves between 0 and 1.
    if (wheel.deltaY > 0.0f)
        changeValue (juce::jmin (maximum, getValue() + 1));
    else if (wheel.deltaY < 0.0f)
        changeValue (juce::jmax (minimum, getValue() - 1));
}

//==============================================================================
void GlbCont::paint (juce::Graphics& g)
{
    const int value = getValue();
    g.setColour (juce::Colours::black);

    auto scaled = [this] (int v) { return juce::roundToInt ((float) v * scale); };

    switch (kind)
    {
        case GlobalParameterRow::popupList:
        {
            if (picture.isValid())
            {
                // The box is drawn from two slices of the picture: up to 200 pixels from its left,
                // plus columns 196..199 as the right edge. A narrower box therefore still gets its
                // end cap.
                g.drawImage (picture, 0, 0, scaled (juce::jmin (200, w)), scaled (18), 0, 0, juce::jmin (200, w), 18);
                g.drawImage (picture, scaled (w - 4), 0, scaled (4), scaled (18), 196, 0, 4, 18);
            }

            g.setColour (juce::Colour (0xfff7d8d2));
            g.setFont (TavrelLookAndFeel::arial (12.0f * scale));
            g.drawText (globalValueToText (displayType, value), 0, 0, scaled (w), scaled (18),
                        juce::Justification::centred, false);
            break;
        }

        case GlobalParameterRow::toggle:
        {
            // The two states sit side by side at x 0 and 36 in the picture; values other than 0
            // and 1 draw no picture.
            if (picture.isValid() && (value == 0 || value == 1))
                g.drawImage (picture, 0, 0, scaled (35), scaled (22), value == 0 ? 0 : 36, 0, 35, 22);

            break;
        }

        case GlobalParameterRow::knob:
        {
            if (maximum > 0)
            {
                // Maps 0..maximum onto 0..290, then divides by 5.35. With maximum 64, value 32
                // gives 145 / 5.35 ≈ 27.1, frame 27, and value 64 gives 54.2, frame 54. When
                // maximum is 0, knobFrame keeps its last value.
                const double frame = (290.0 - (double) (maximum - value) * 290.0 / (double) maximum) / 5.35;
                knobFrame = juce::jlimit (0, 54, (int) std::lround (frame));   // the strip has 55 frames
            }

            if (picture.isValid())
                g.drawImage (picture, scaled (w / 2 - 15), 0, scaled (50), scaled (50), 58 * knobFrame, 0, 56, 56);

            g.setColour (juce::Colours::white);
            g.setFont (TavrelLookAndFeel::arial (11.0f * scale));
            g.drawText (globalValueToText (displayType, value), 0, scaled (9), scaled (w), scaled (h),
                        juce::Justification::centred, false);

            g.setFont (TavrelLookAndFeel::arial (12.0f * scale));
            // jmax keeps the table index at 0 or more before a row is set.
            g.drawText (globalParameterTable[(size_t) juce::jmax (0, parameterIndex)].name,
                        0, scaled (26), scaled (w), scaled (h), juce::Justification::centred, false);
            break;
        }

        default:
            break;
    }
}

void GlbCont::drawLabel (juce::Graphics& g, int offset) const
{
    if (parameterIndex < 0)
        return;

    g.setColour (juce::Colours::white);
    g.setFont (TavrelLookAndFeel::arial (12.0f));
    // Uses the table's unscaled position and a fixed 12-point font rather than this control's
    // scale.
    g.drawText (globalParameterTable[(size_t) parameterIndex].name, x - offset, y + 1, 200, 18,
                juce::Justification::centredLeft, false);
}
