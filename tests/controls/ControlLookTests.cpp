#include <gtest/gtest.h>

#include "controls/ControlTable.h"
#include "controls/QonsCont.h"
#include "controls/WidgetPictures.h"
#include "model/ParDes.h"

#include <set>

/*
    How the parameter controls place their texts and pictures at every scale: value
    texts clear of the arrow, knob texts clear of the arc and of each other, texts
    legible from the small default size up and inside their controls below it, and
    amounts centred on zero lit from the centre.
*/

namespace
{
    // The narrowest window, the small default size, the design size, a large window
    // and the zoomed view.
    const float scales[] { 452.0f / 1148.0f, 975.0f / 1148.0f, 1.0f, 1377.0f / 1148.0f, 1.5f };
    constexpr float smallDefaultScale = 975.0f / 1148.0f;

    std::unique_ptr<QonsCont> makeControl (const ControlDesc& row, float scale)
    {
        auto control = std::make_unique<QonsCont> (nullptr);
        control->configure (row.index, row.name, row.x, row.y, row.w, row.h, row.minimum, row.maximum,
                            row.style, row.displayCode);
        control->fillBackground = true;
        control->backgroundColour = juce::Colour (0xff363a3f);
        control->setOpaque (true);
        control->scale = scale;
        control->setBounds (0, 0, (int) ((float) row.w * scale), (int) ((float) row.h * scale));
        return control;
    }

    void show (QonsCont& control, int value, const juce::String& text)
    {
        control.value = -1;
        control.setValue (value, text);
    }

    void show (QonsCont& control, int value)
    {
        show (control, value, ParDes::getValueText (control.displayCode, value));
    }

    /** The value of a row whose text is the widest at the control's font. */
    int widestValue (const ControlDesc& row)
    {
        const juce::Font font ("Liberation Sans", 12.0f, juce::Font::plain);
        int widest = row.minimum;

        for (int v = row.minimum; v <= row.maximum; ++v)
            if (font.getStringWidthFloat (ParDes::getValueText (row.displayCode, v))
                 > font.getStringWidthFloat (ParDes::getValueText (row.displayCode, widest)))
                widest = v;

        return widest;
    }

    std::vector<ControlDesc> rowsOfStyle (int style)
    {
        std::vector<ControlDesc> rows;

        for (auto& row : ControlTable::getRows())
            if (row.style == style && row.section >= 0)
                rows.push_back (row);

        return rows;
    }

    bool isLit (juce::Colour c)
    {
        const auto hue = c.getHue();
        return c.getSaturation() > 0.5f && c.getBrightness() > 0.45f && hue > 0.03f && hue < 0.17f;
    }

    /** Lit pixels left and right of the knob's centre. */
    std::pair<int, int> countLitPixels (QonsCont& knob)
    {
        const auto image = knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f);
        const auto centreX = (float) (knob.width / 2) * knob.scale;
        int left = 0, right = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (isLit (image.getPixelAt (x, y)))
                    ++((float) x < centreX ? left : right);

        return { left, right };
    }

    /** The lowest inked row of any knob frame, in design units of the control. */
    float knobInkBottom()
    {
        int lowestRow = -1;

        for (const auto& strip : { WidgetPictures::knobStrip(), WidgetPictures::knobStripCentred() })
            for (int y = 0; y < strip.getHeight(); ++y)
                for (int x = 0; x < strip.getWidth(); ++x)
                    if (strip.getPixelAt (x, y).getAlpha() > 16)
                        lowestRow = juce::jmax (lowestRow, y);

        return (float) (lowestRow + 1) * 50.0f / 56.0f;
    }

    juce::String describe (const ControlDesc& row, float scale)
    {
        return "control " + juce::String (row.index) + " " + row.name + " at scale " + juce::String (scale, 3);
    }
}

TEST (ControlLook, ValueTextsStayLeftOfTheArrowWithTheirWidestText)
{
    for (auto& row : rowsOfStyle (QonsCont::valueBoxStyle))
    {
        for (auto scale : scales)
        {
            SCOPED_TRACE (describe (row, scale).toStdString());
            auto box = makeControl (row, scale);
            const auto value = widestValue (row);
            show (*box, value);

            auto placed = box->placeValueText();
            const auto bounds = placed.getBounds();
            ASSERT_FALSE (bounds.isEmpty());
            EXPECT_LE (bounds.getRight(), (float) box->getArrowArea().getX());
            EXPECT_GE (bounds.getX(), 0.0f);

            // Either the whole text or a shortened one that says so.
            const auto text = ParDes::getValueText (row.displayCode, value).trimEnd();
            auto& glyphs = placed.glyphs;
            const auto drawnAll = glyphs.getNumGlyphs() >= text.length();
            const auto lastIsDot = glyphs.getNumGlyphs() > 0
                                    && glyphs.getGlyph (glyphs.getNumGlyphs() - 1).getCharacter() == '.';
            EXPECT_TRUE (drawnAll || lastIsDot) << text;
        }
    }
}

TEST (ControlLook, ShortValueTextsKeepTheirPlaceAndLongOnesMoveOffTheArrow)
{
    struct Case { const char* text; int width; float expectedCentre; };

    const Case cases[]
    {
        { "OFF",      115, 4.0f + 115.0f / 2.0f },   // centred over the box and a margin, as drawn before
        { "Triangle", 115, 4.0f + 115.0f / 2.0f },
        { "C5",        45, 20.5f },                  // pushed off the arrow: its right edge at 45 - 16
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const ControlDesc row { 70, "Mod Source", 0, 16, c.width, 32, 0, 22, QonsCont::valueBoxStyle, 65, 3 };
        auto box = makeControl (row, 1.0f);
        show (*box, 1, c.text);

        const auto bounds = box->placeValueText().getBounds();

        if (juce::String (c.text) == "C5")
            EXPECT_NEAR (bounds.getRight(), (float) (c.width - 16), 1.0f);
        else
            EXPECT_NEAR (bounds.getCentreX(), c.expectedCentre, 1.5f);

        EXPECT_EQ (box->placeValueText().fontHeight, 12.0f);
    }
}

TEST (ControlLook, CentredAmountsAreExactlyTheBipolarOnesAndShowNoArcAtZero)
{
    std::set<int> centred;

    for (auto& row : rowsOfStyle (QonsCont::knobStyle))
        if (QonsCont::isCentredOnZero (row.displayCode, row.minimum, row.maximum))
            centred.insert (row.index);

    // The modulation, envelope and controller amounts, and the fine tunings.
    const std::set<int> expected { 1, 7, 25, 62, 71, 74, 77, 80, 82, 84, 86, 88, 90 };
    EXPECT_EQ (centred, expected);

    for (auto& row : rowsOfStyle (QonsCont::knobStyle))
    {
        if (centred.count (row.index) == 0)
            continue;

        for (auto scale : { 1.0f, 1.5f })
        {
            SCOPED_TRACE (describe (row, scale).toStdString());
            auto knob = makeControl (row, scale);
            ASSERT_TRUE (knob->centredArc);

            const auto zero = (row.minimum + row.maximum) / 2;
            ASSERT_EQ (ParDes::getValueText (row.displayCode, zero), "0");
            show (*knob, zero);
            const auto [zeroLeft, zeroRight] = countLitPixels (*knob);
            EXPECT_EQ (zeroLeft + zeroRight, 0);

            // Positive amounts light the right side, negative ones the left.
            show (*knob, row.maximum);
            const auto [highLeft, highRight] = countLitPixels (*knob);
            EXPECT_GT (highRight, 20);
            EXPECT_LT (highLeft, highRight / 10);

            show (*knob, row.minimum);
            const auto [lowLeft, lowRight] = countLitPixels (*knob);
            EXPECT_GT (lowLeft, 20);
            EXPECT_LT (lowRight, lowLeft / 10);
        }
    }

    // A level starts from its minimum: halfway shows half an arc.
    const ControlDesc glide { 3, "Glide", 0, 16, 65, 64, 0, 127, QonsCont::knobStyle, 222, 7 };
    auto level = makeControl (glide, 1.0f);
    EXPECT_FALSE (level->centredArc);
    show (*level, 64);
    EXPECT_GT (countLitPixels (*level).first, 20);
}

TEST (ControlLook, KnobTextsClearTheArcAndEachOther)
{
    const auto inkBottom = knobInkBottom();
    ASSERT_GT (inkBottom, 20.0f);

    for (auto& row : rowsOfStyle (QonsCont::knobStyle))
    {
        for (auto scale : scales)
        {
            SCOPED_TRACE (describe (row, scale).toStdString());
            auto knob = makeControl (row, scale);
            show (*knob, widestValue (row));

            const auto value = knob->placeValueText().getBounds();
            const auto name = knob->placeName().getBounds();

            EXPECT_GE (value.getY(), inkBottom * scale);
            EXPECT_FALSE (value.intersects (name));

            for (auto& text : { value, name })
                EXPECT_TRUE (text.isEmpty() || knob->getLocalBounds().toFloat().expanded (0.5f).contains (text))
                    << text.toString();
        }
    }
}

TEST (ControlLook, TextsAreLegibleFromTheSmallDefaultSizeAndStayInsideTheirControls)
{
    for (auto& row : ControlTable::getRows())
    {
        if (row.section < 0)
            continue;

        for (auto scale : scales)
        {
            SCOPED_TRACE (describe (row, scale).toStdString());
            auto control = makeControl (row, scale);
            show (*control, widestValue (row));

            const auto value = control->placeValueText();
            const auto name = control->placeName();
            const auto area = control->getLocalBounds().toFloat().expanded (0.5f);

            for (auto* text : { &value, &name })
            {
                if (text->glyphs.getNumGlyphs() == 0)
                    continue;

                if (scale >= smallDefaultScale)
                {
                    EXPECT_GE (text->fontHeight, QonsCont::legibleTextHeight);
                }

                EXPECT_TRUE (area.contains (text->getBounds())) << text->getBounds().toString();
            }

            // Line boxes may touch: they hold the glyphs' leading.
            EXPECT_FALSE (value.getBounds().reduced (0.01f).intersects (name.getBounds()))
                << value.getBounds().toString() << " / " << name.getBounds().toString();

            if (row.style == QonsCont::ledStyle || row.style == QonsCont::centredLedStyle)
            {
                // Clear of the LED's bezel.
                const auto ledX = row.style == QonsCont::ledStyle ? 0.0f : (float) ((row.w - 37) / 2);
                const juce::Rectangle<float> bezel ((ledX + 6.9f) * scale, 2.9f * scale, 23.2f * scale, 12.2f * scale);
                EXPECT_FALSE (name.getBounds().intersects (bezel)) << name.getBounds().toString();
            }
        }
    }
}

TEST (ControlLook, SmallScalesGrowTextsAsFarAsTheirPlaceAllows)
{
    // At half size a value box's field is 9 pixels high: a short value fills it.
    const ControlDesc row { 70, "Mod Source", 0, 16, 115, 32, 0, 22, QonsCont::valueBoxStyle, 65, 3 };
    auto box = makeControl (row, 0.5f);
    show (*box, 0);
    EXPECT_FLOAT_EQ (box->placeValueText().fontHeight, 9.0f);

    // The name below it has 14 units: 7 pixels.
    EXPECT_FLOAT_EQ (box->placeName().fontHeight, 7.0f);

    // At the design size nothing grows.
    auto designBox = makeControl (row, 1.0f);
    show (*designBox, 0);
    EXPECT_FLOAT_EQ (designBox->placeValueText().fontHeight, 12.0f);
    EXPECT_FLOAT_EQ (designBox->placeName().fontHeight, 12.0f);
}

TEST (ControlLook, SwitchCaptionsSitBesideTheLensCentre)
{
    for (auto& row : rowsOfStyle (QonsCont::ledStyle))
    {
        if (juce::String (row.name).isEmpty())
            continue;

        for (auto scale : { 1.0f, 1.5f })
        {
            SCOPED_TRACE (describe (row, scale).toStdString());
            auto led = makeControl (row, scale);
            const auto name = led->placeName().getBounds();
            EXPECT_NEAR (name.getCentreY(), 9.0f * scale, 1.0f) << name.toString() << " " << led->placeName().fontHeight;
            EXPECT_GE (name.getX(), 36.0f * scale - 1.0f);
        }
    }
}

// A value that grows or shrinks to fit its box is drawn whole: only a value that does
// not fit even at the legible height is shortened.
TEST (ControlLook, ValuesFittedToTheirBoxAreNeverShortened)
{
    for (auto& row : rowsOfStyle (QonsCont::valueBoxStyle))
    {
        for (int step = 0; step <= 40; ++step)
        {
            const auto scale = 0.3f + 0.01f * (float) step;
            auto control = makeControl (row, scale);
            const auto legibleFloor = juce::jmin (12.0f * scale, QonsCont::legibleTextHeight);

            for (int v = row.minimum; v <= row.maximum; ++v)
            {
                const auto text = ParDes::getValueText (row.displayCode, v);
                show (*control, v, text);
                auto placed = control->placeValueText();
                const auto count = placed.glyphs.getNumGlyphs();

                if (text.isEmpty() || placed.fontHeight <= legibleFloor + 0.01f)
                    continue;

                const auto whole = count == text.length() && placed.glyphs.getGlyph (count - 1).getCharacter() == text.getLastCharacter();
                EXPECT_TRUE (whole) << describe (row, scale) << ": '" << text << "' at " << placed.fontHeight;
            }
        }
    }
}
