/*
 * Dims the whole component, then paints the about panel picture, two text lines and a logo, all
 * scaled by one fit factor. getFitScale compares the width with the panel's width, and the height
 * with the panel's top offset plus the panel-and-logo group, and never goes above 1. getPanelArea,
 * getLogoArea and the text placement all apply that factor, so they shrink together.
 */
#include "AboutPanel.h"

#include "controls/EditorPictures.h"

namespace
{
    // Centred horizontally, this is x 344 in the 1148-pixel window.
    constexpr int panelY = 100;

    // The logo hangs below the panel; the whole group spans this height from the panel's top.
    constexpr int logoOffsetX = 34;
    constexpr int logoOffsetY = 300;
    // 300 + 162 gives 462, so with panelY the design needs 562 pixels of height.
    constexpr int groupHeight = logoOffsetY + AboutPanel::logoHeight;
}

AboutPanel::AboutPanel()
    : panelPicture (EditorPictures::load ("about_panel_png")),
      logo (EditorPictures::load ("about_logo_png"))
{
    setOpaque (false);
}

AboutPanel::~AboutPanel() = default;

float AboutPanel::getFitScale() const
{
    // As designed in the full-size window; smaller only where the group would not fit.
    const auto byWidth = (float) getWidth() / (float) panelWidth;
    // Example: 1148 x 700 gives 2.5 by width and about 1.25 by height, which is limited to 1. At
    // 800 x 400 the height ratio, about 0.71, wins, and the panel becomes 327 pixels wide.
    const auto byHeight = (float) getHeight() / (float) (panelY + groupHeight);
    // The 0.05 floor keeps sizes positive in a very small window.
    return juce::jlimit (0.05f, 1.0f, juce::jmin (byWidth, byHeight));
}

juce::Rectangle<int> AboutPanel::getPanelArea() const
{
    const auto t = getFitScale();
    const auto width = (int) ((float) panelWidth * t);
    // The panel is centred horizontally and its top is scaled from 100; at scale 1 in a 1148-pixel
    // width its x is 344.
    return { (getWidth() - width) / 2, (int) ((float) panelY * t), width, (int) ((float) panelHeight * t) };
}

juce::Rectangle<int> AboutPanel::getLogoArea() const
{
    const auto t = getFitScale();
    const auto panel = getPanelArea();
    return { panel.getX() + (int) ((float) logoOffsetX * t), panel.getY() + (int) ((float) logoOffsetY * t),
             (int) ((float) logoWidth * t), (int) ((float) logoHeight * t) };
}

void AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x55000000));

    const auto panel = getPanelArea();
    const auto t = getFitScale();

    g.setOpacity (1.0f);

    if (panelPicture.isValid())
        g.drawImage (panelPicture, panel.toFloat());

    // place maps a design rectangle, given relative to the panel's top-left, through the same
    // scale, so the text stays on the picture at any size.
    const auto place = [&] (int dx, int dy, int w, int h)
    {
        return juce::Rectangle<float> ((float) panel.getX() + (float) dx * t, (float) panel.getY() + (float) dy * t,
                                       (float) w * t, (float) h * t);
    };

    g.setColour (juce::Colour (0xff222558));
    // Font heights are multiplied by the scale too, so the text shrinks with the panel.
    g.setFont (juce::Font ("Arial", 20.5f * t, juce::Font::bold | juce::Font::italic));
    g.drawText ("For Rezav Ezavorod", place (36, 100, 240, 30), juce::Justification::centredLeft, false);

    g.setColour (juce::Colours::black);
    g.setFont (juce::Font ("Arial", 15.0f * t, juce::Font::plain));
    g.drawText ("Version: 3.0.0 - Dec 20, 2023", place (36, 130, 200, 30),
                juce::Justification::centredLeft, false);

    if (logo.isValid())
        g.drawImage (logo, getLogoArea().toFloat());
}

void AboutPanel::mouseDown (const juce::MouseEvent&)
{
    // Any click sends the change message; closing is left to the listener.
    sendChangeMessage();
}
