/*
 * Builds the top bar: a three-line menu button, a row of command buttons from a table, a channel
 * label and a status line. Below oneRowWidth, the channel label and status line drop to a second
 * row, which getHeightFor reports as extra height. resized places them and refits the status text.
 * The status font starts from 13 pixels and is fitted to the status line's size through
 * TavrelLookAndFeel::fitTextHeight, and findButton looks buttons up by command id.
 */
#include "AppBar.h"

#include "controls/QonsBut.h"
#include "controls/QonsLabel.h"

namespace
{
    const juce::Colour barColour { 0xffd69000 };

    struct CommandButtonDesc
    {
        const char* text;
        int commandId;
        int x;
    };

    // Each entry gives a caption, a command id and an x position; every button is 50 x 18 at y 2.
    constexpr CommandButtonDesc commandButtonDescs[]
    {
        { "MIDI",   77, 58 },
        { "BANK",   99, 112 },
        { "FILE",   75, 166 },
        { "EDIT",   73, 217 },
        { "Send",  701, 271 },
        { "Recv",   71, 322 },
        { "WRITE", 969, 376 }
    };

    constexpr int topBarButtonStyle = 130;
    constexpr float statusTextHeight = 13.0f;

    const juce::Rectangle<int> channelLabelDesign { 493, 3, 62, 15 };
    const juce::Rectangle<int> statusLineDesign { 564, 2, 300, 15 };

    // The second row: the channel label under the first button, the status line after it.
    constexpr int secondRowTop = 24;
    // getHeightFor adds this height to rowHeight when the bar is narrower than oneRowWidth.
    constexpr int secondRowHeight = 17;
    constexpr int secondRowLeft = 58;
    constexpr int gap = 9;
    constexpr int rightMargin = 4;
}

//==============================================================================
AppSetBarBut::AppSetBarBut()
{
    setOpaque (false);
    setSize (36, 36);
}

AppSetBarBut::~AppSetBarBut() = default;

void AppSetBarBut::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);

    // Draws three 3-pixel bars 6 pixels apart, at y 8, 14 and 20.
    for (int i = 0; i < 3; ++i)
        g.fillRect (8, 8 + 6 * i, 20, 3);
}

void AppSetBarBut::mouseUp (const juce::MouseEvent&)
{
    // The code is set before the message is sent, so listeners that read it see 128.
    commandCode = 128;
    sendChangeMessage();
}

//==============================================================================
AppBar::AppBar()
{
    setOpaque (true);

    menuButton = std::make_unique<AppSetBarBut>();
    addAndMakeVisible (*menuButton);
    // A y of -4 puts the button's top 4 pixels above the bar, where the bar clips it.
    menuButton->setBounds (10, -4, 36, 36);

    for (auto& desc : commandButtonDescs)
    {
        auto* button = commandButtons.add (new QonsBut (desc.text, desc.commandId, topBarButtonStyle));
        button->configure (desc.x, 2, 50, 18, true);
        addAndMakeVisible (button);
    }

    channelLabel = std::make_unique<QonsLabel>();
    channelLabel->fontName = "Arial";
    channelLabel->fontHeight = 12.0f;
    channelLabel->fontStyle = juce::Font::plain;
    channelLabel->textColour = juce::Colour (0xffffffff);
    channelLabel->justification = juce::Justification::centred;
    channelLabel->borderMode = 2;
    channelLabel->backgroundColour = juce::Colour (0xff000000);
    channelLabel->outlineColour = juce::Colour (0xff9f9f9f);
    channelLabel->setOpaque (true);
    addAndMakeVisible (*channelLabel);
    // These design bounds hold until resized moves the label for a narrow bar.
    channelLabel->setBounds (channelLabelDesign);

    statusLine = std::make_unique<QonsLabel>();
    statusLine->fontName = "Arial";
    statusLine->fontHeight = statusTextHeight;
    statusLine->fontStyle = juce::Font::plain;
    statusLine->textColour = juce::Colour (0xffffffff);
    statusLine->justification = juce::Justification::topLeft;
    statusLine->borderMode = 1;
    statusLine->backgroundColour = barColour;
    statusLine->outlineColour = juce::Colour (0xff9f9f9f);
    statusLine->setOpaque (true);
    addAndMakeVisible (*statusLine);
    statusLine->setBounds (statusLineDesign);
}

AppBar::~AppBar() = default;

int AppBar::getHeightFor (int width) noexcept
{
    // A width below oneRowWidth adds the second row's 17 pixels.
    return width >= oneRowWidth ? rowHeight : rowHeight + secondRowHeight;
}

void AppBar::resized()
{
    if (getWidth() >= oneRowWidth)
    {
        channelLabel->setBounds (channelLabelDesign);
        statusLine->setBounds (statusLineDesign);
    }
    else
    {
        // Example: the label moves to (58, 24) and keeps its 62 x 15 size. The status line then
        // starts at 58 + 62 + 9 = 129 with a width of the bar's width minus 133, or 0 when the bar
        // is narrower than that.
        channelLabel->setBounds (channelLabelDesign.withPosition (secondRowLeft, secondRowTop));
        const auto statusX = channelLabel->getRight() + gap;
        statusLine->setBounds (statusX, secondRowTop, juce::jmax (0, getWidth() - statusX - rightMargin),
                               statusLineDesign.getHeight());
    }

    // The status line's width may have changed, so its font height is fitted again.
    fitStatusText();
}

void AppBar::fitStatusText()
{
    // The fit is given one pixel less than the status line's width.
    const auto height = TavrelLookAndFeel::fitTextHeight (statusLine->text, statusTextHeight,
                                                          (float) statusLine->getWidth() - 1.0f,
                                                          (float) statusLine->getHeight());

    // A repaint happens only when the fitted height changes.
    if (statusLine->fontHeight != height)
    {
        statusLine->fontHeight = height;
        statusLine->repaint();
    }
}

QonsBut* AppBar::findButton (int commandId) const noexcept
{
    for (auto* button : commandButtons)
        if (button->commandId == commandId)
            return button;

    // Returns nullptr when no button carries the id.
    return nullptr;
}

void AppBar::setStatusText (const juce::String& text)
{
    if (statusLine->text != text)
    {
        statusLine->text = text;
        // fitStatusText repaints only when the height changes, so the repaint below covers new
        // text drawn at the same height.
        fitStatusText();
        statusLine->repaint();
    }
}

void AppBar::paint (juce::Graphics& g)
{
    // Paints only the bar colour; the child components paint themselves over it.
    g.fillAll (barColour);
}
