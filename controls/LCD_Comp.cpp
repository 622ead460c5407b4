/*
 * Draws the program display from a panel picture, three texts and a glass overlay, all scaled by
 * scale. setProgram stores the program and builds its slot label, and a click records which of
 * three regions was hit and sends a change message to the owner.
 */
#include "LCD_Comp.h"

#include "WidgetPictures.h"

LCD_Comp::LCD_Comp (MidiCntrState* midiStateToUse)
    : midiState (midiStateToUse)
{
    lcdImage = WidgetPictures::lcd();
    glassImage = WidgetPictures::glass();
    setSize (180, 43);
}

LCD_Comp::~LCD_Comp() = default;

juce::String LCD_Comp::makeSlotLabel (int bankIndex, int programIndex)
{
    // Example: bank 1, program 9 gives number 10 and the label "B:010"; program 8 gives "B:009".
    const auto number = programIndex + 1;
    juce::String label;
    label << juce::String::charToString ((juce::juce_wchar) ('A' + bankIndex)) << ":";

    if (programIndex < 9)
        label << "00";
    else if (programIndex < 99)
        label << "0";

    return label << number;
}

void LCD_Comp::setProgram (int newBank, int newProgram, int newCategory,
                           const juce::String& name, const juce::String& newCategoryName)
{
    program = newProgram;
    bank = newBank;
    category = newCategory;
    programName = name;
    categoryName = newCategoryName;
    slotLabel = makeSlotLabel (bank, program);
    repaint();
}

void LCD_Comp::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    const float s = scale;

    // The lower part is tested first. Above 22 units, x 62 marks the start of the category text,
    // so a click at (70, 10) at scale 1 sets region 3.
    if ((float) position.y > 22.0f * s)
        regionCode = 2;
    else if ((float) position.x > 62.0f * s)
        regionCode = 3;
    else
        regionCode = 1;

    sendChangeMessage();
}

void LCD_Comp::paint (juce::Graphics& g)
{
    const float s = scale;
    auto scaled = [s] (float x, float y, float w, float h)
    {
        return juce::Rectangle<int> ((int) (x * s), (int) (y * s), (int) (w * s), (int) (h * s));
    };

    g.fillAll (juce::Colour (0xffffffff));

    const auto whole = scaled (0.0f, 0.0f, 180.0f, 43.0f);

    if (lcdImage.isValid())
    {
        g.setOpacity (1.0f);
        // Only the first 164 pixels of the picture's width are used, stretched to the full
        // 180-unit width.
        g.drawImage (lcdImage, whole.getX(), whole.getY(), whole.getWidth(), whole.getHeight(), 0, 0, 164, 43);
    }

    g.setColour (juce::Colour (0xff202020));
    g.setFont (TavrelLookAndFeel::arial (13.0f * s));
    g.drawText (slotLabel, scaled (10.0f, 5.0f, 104.0f, 14.0f), juce::Justification::topLeft, true);
    // The category starts at x 62, the same boundary the click regions use.
    g.drawText (categoryName, scaled (62.0f, 5.0f, 108.0f, 13.0f), juce::Justification::topLeft, true);

    g.setColour (juce::Colour (0xff101010));
    g.setFont (TavrelLookAndFeel::arial (18.0f * s, juce::Font::bold));
    g.drawText (programName, scaled (10.0f, 22.0f, 170.0f, 12.0f), juce::Justification::topLeft, true);

    if (glassImage.isValid())
    {
        // The colour's alpha sets the drawing opacity, so the glass is laid over the texts at
        // about half strength.
        g.setColour (juce::Colour (0xff000000).withAlpha ((juce::uint8) 0x80));
        g.drawImage (glassImage, whole.getX(), whole.getY(), whole.getWidth(), whole.getHeight(),
                     0, 0, glassImage.getWidth(), glassImage.getHeight());
    }
}
