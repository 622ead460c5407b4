/*
 * Implements a scrolling list of program slots, each row showing a bank-and-number label, the
 * program's name and its category name, read from the shared MIDI state. fillList builds the rows
 * as parallel arrays of program and bank, either one whole bank or every program of one category
 * across the banks; paint and mouseDown read those arrays through firstRow and selectedRow. A
 * click selects a row and sends change messages, with eventCode set for a plain click or for a
 * popup click on a column or outside all columns. Dragging the bar, dragging past the edges and
 * the wheel all end in scrollTo, which keeps firstRow and thumbRow equal and in range.
 */
#include "QonsGrid.h"

#include "PopupClick.h"
#include "WidgetPictures.h"
#include "engine/MidiCntrState.h"
#include "model/ParDes.h"

namespace
{
    constexpr int programsPerBank = 128;
    constexpr int bankCount = 3;

    struct RowTexts
    {
        juce::String name, category;
    };
}

QonsGrid::QonsGrid (MidiCntrState* midiStateToUse)
    : midiState (midiStateToUse)
{
    backgroundImage = WidgetPictures::gridBackground();
    thumbImage = WidgetPictures::gridThumb();
    setWantsKeyboardFocus (true);
}

QonsGrid::~QonsGrid() = default;

void QonsGrid::setColumnWidths (const juce::Array<int>& widths)
{
    columnWidths = widths;
    // Only this many columns take part in the popup hit test of mouseDown.
    hitColumnCount = widths.size();
    // New widths clear the selection and return the view to the first row.
    selectedRow = -1;
    firstRow = 0;
    thumbRow = 0;
}

void QonsGrid::fillList (int mode, int arg)
{
    listMode = mode;
    listArg = arg;
    selectedRow = -1;
    firstRow = 0;
    thumbRow = 0;
    rowPrograms.clearQuick();
    rowBanks.clearQuick();

    // Mode 0 lists all 128 programs of bank arg in order.
    if (mode == 0)
    {
        for (int program = 0; program < programsPerBank; ++program)
        {
            rowPrograms.add (program);
            rowBanks.add (arg);
        }
    }
    else if (mode == 1 && midiState != nullptr)
    {
        // Mode 1 lists each program of the three banks whose category equals arg, bank by bank; a
        // missing bank adds nothing, and any other mode or a null MIDI state leaves the list
        // empty.
        const juce::ScopedLock lock (midiState->getBankLock());

        for (int bank = 0; bank < bankCount; ++bank)
            if (auto* programs = midiState->getBank (bank))
                for (int program = 0; program < programsPerBank; ++program)
                    if (programs->getProgramCategory (program) == arg)
                    {
                        rowPrograms.add (program);
                        rowBanks.add (bank);
                    }
    }

    rowCount = rowPrograms.size();
    repaint();
}

juce::String QonsGrid::slotLabel (int row) const
{
    const auto program = rowPrograms[row];
    const auto bank = rowBanks[row];
    // A bank letter counted from 'A' and the 1-based program number padded to three digits: bank 1
    // with program 8 gives "B:009", program 98 gives "B:099" and program 127 gives "B:128".
    juce::String label = juce::String::charToString ((juce::juce_wchar) ('A' + bank));

    if (program < 9)
        label << ":00";
    else if (program < 99)
        label << ":0";
    else
        label << ":";

    return label << (program + 1);
}

void QonsGrid::changeListenerCallback (juce::ChangeBroadcaster*)
{
}

void QonsGrid::resized()
{
    // Caches the size that paint, the hit tests and the row capacity use.
    listWidth = getWidth();
    listHeight = getHeight();
}

int QonsGrid::getVisibleRowCapacity() const noexcept
{
    // Counts only whole rows; a zero row height gives 0.
    return rowHeight > 0 ? juce::jmax (0, listHeight / rowHeight) : 0;
}

void QonsGrid::scrollTo (int newThumbRow)
{
    // The first row goes no further than the one that fills the last screen: 128 rows with room
    // for 20 allow 0..108, and a list shorter than the screen stays at 0.
    const auto lastFirstRow = rowCount - getVisibleRowCapacity();
    newThumbRow = lastFirstRow < 0 ? 0 : juce::jlimit (0, lastFirstRow, newThumbRow);

    thumbRow = newThumbRow;
    firstRow = newThumbRow;

    if (thumbRow != lastThumbRow)
    {
        lastThumbRow = thumbRow;
        repaint();
    }
}

void QonsGrid::mouseDown (const juce::MouseEvent& event)
{
    rowHit = false;
    scrollGrab = false;

    if (isShowing())
        grabKeyboardFocus();

    const auto position = event.getPosition();
    const auto x = position.x, y = position.y;
    const auto rowsRight = listWidth - scrollBarWidth;

    // Presses strictly between the left edge and the scroll bar select a row; a press below the
    // last row selects the last one.
    if (0 < x && x < rowsRight)
    {
        rowHit = true;

        auto row = juce::jmax (0, y / juce::jmax (1, rowHeight) + firstRow);

        if (row >= rowCount)
            row = rowCount - 1;

        // With an empty list the row is -1, so nothing is selected and no message goes out.
        selectedRow = row;

        if (rowCount > 0)
        {
            selectedProgram = rowPrograms[row];
            selectedBank = rowBanks[row];
            eventCode = rowClickedCode;
            sendChangeMessage();
        }

        repaint();

        if (isPopupClick (event.mods))
        {
            popupColumn = -1;
            int columnStart = 0;

            // Walks the first hitColumnCount widths left to right; a press on a boundary pixel or
            // past the last column matches none and reports the category popup.
            for (int c = 0; c < hitColumnCount; ++c)
            {
                const auto columnEnd = columnStart + columnWidths[c];

                if (columnStart < x && x < columnEnd)
                {
                    popupColumn = c;
                    break;
                }

                columnStart = columnEnd;
            }

            eventCode = popupColumn < 0 ? categoryPopupCode : slotPopupCode;
            sendChangeMessage();
        }
    }

    // A press exactly on the bar's left edge neither selects a row nor grabs the bar.
    if (x > rowsRight)
        scrollGrab = true;
}

void QonsGrid::mouseDrag (const juce::MouseEvent& event)
{
    const auto y = event.getPosition().y;

    if (scrollGrab)
    {
        const auto visibleRows = getVisibleRowCapacity();
        const auto lastFirstRow = rowCount - visibleRows;
        // With rows of 26, 20 visible and a 40-pixel thumb the travel is 480, and 128 rows give
        // 108 / 480 = 0.225 rows per pixel.
        const auto travel = rowHeight * visibleRows - thumbHeight;

        if (travel <= 0)
            return;

        rowsPerPixel = (float) lastFirstRow / (float) travel;

        // y 280 gives 240 pixels, row 54; past the end the pointer goes one pixel beyond the
        // travel so that truncation still reaches the last row.
        auto pointer = juce::jmax (y - thumbHeight, 0);

        if (pointer > travel)
            pointer = travel + 1;

        scrollTo ((int) ((float) pointer * rowsPerPixel));
    }
    else if (rowHit)
    {
        // Dragging from a row past the bottom or top scrolls one row per drag event.
        if (y > listHeight)
            scrollTo (thumbRow + 1);
        else if (y < 0)
            scrollTo (thumbRow - 1);
    }
}

void QonsGrid::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Wheel up moves toward the first row, one row per event.
    if (wheel.deltaY > 0.0f)
        scrollTo (thumbRow - 1);
    else if (wheel.deltaY < 0.0f)
        scrollTo (thumbRow + 1);
}

void QonsGrid::paint (juce::Graphics& g)
{
    const auto w = listWidth, h = listHeight;
    const auto rowPitch = juce::jmax (1, rowHeight);
    const auto visibleRows = getVisibleRowCapacity();
    const auto backgroundArea = juce::Rectangle<int> (0, 0, w - scrollBarWidth - 15, h);

    auto drawBackground = [&]
    {
        if (! backgroundImage.isValid() || backgroundArea.isEmpty())
            return;

        g.setColour (juce::Colour (0x40000000));
        g.drawImage (backgroundImage, backgroundArea.toFloat());
    };

    // The picture is drawn before the rows and again at the end, over the rows and the scroll bar.
    drawBackground();

    const auto shownRows = juce::jmin (visibleRows, rowCount);
    // juce::Array gives 0 for a missing index, so missing column widths count as 0.
    const auto w0 = columnWidths[0], w1 = columnWidths[1], w2 = columnWidths[2];
    const auto labelX = 7, nameX = w0 + 6, categoryX = w0 + w1 + 6;
    const auto lineLength = w0 + w1 + w2 + 4;

    // Copy the texts under the bank lock, then draw without it.
    juce::Array<RowTexts> texts;
    texts.resize (juce::jmax (0, shownRows));

    if (midiState != nullptr && shownRows > 0)
    {
        const juce::ScopedLock lock (midiState->getBankLock());

        for (int i = 0; i < shownRows; ++i)
        {
            const auto row = firstRow + i;

            // A missing bank leaves that row's name and category empty while its label is still
            // drawn.
            if (auto* programs = midiState->getBank (rowBanks[row]))
            {
                const auto program = rowPrograms[row];
                texts.getReference (i).name = programs->getProgramName (program);
                texts.getReference (i).category = ParDes::getCategoryName (programs->getProgramCategory (program));
            }
        }
    }

    const auto plainFont = TavrelLookAndFeel::arial ((float) fontHeight);
    const auto boldFont = TavrelLookAndFeel::arial ((float) fontHeight, juce::Font::bold);

    for (int i = 0; i < shownRows; ++i)
    {
        const auto row = firstRow + i;
        const auto y = rowPitch * i;
        // The offset rounds 4/26 of the pitch: 4 for rows of 26, 3 for rows of 20.
        const auto baseline = y + fontHeight + (rowPitch * 4 + 13) / 26;   // 4 below the text in rows of 26
        const bool selected = row == selectedRow;

        g.setColour (juce::Colour (0xff555555));
        g.drawRect (0, y, lineLength, 1, 1);

        // A colour whose ARGB is 0 means no fill; the selected fill runs 3 pixels into the next
        // row while plain fills stop a pixel short.
        if (selected)
        {
            g.setFont (boldFont);

            if (selectedRowColour.getARGB() != 0)
            {
                g.setColour (selectedRowColour);
                g.fillRect (0, y, lineLength, rowPitch + 3);
            }
        }
        else
        {
            g.setFont (plainFont);

            if (rowColour.getARGB() != 0)
            {
                g.setColour (rowColour);
                g.fillRect (0, y, lineLength, rowPitch - 1);
            }
        }

        g.setColour (selected ? selectedLabelColour : labelColour);
        g.drawSingleLineText (slotLabel (row), labelX, baseline);
        g.setColour (selected ? selectedNameColour : nameColour);
        g.drawSingleLineText (texts[i].name, nameX, baseline);
        g.setColour (selected ? selectedCategoryColour : categoryColour);
        g.drawSingleLineText (texts[i].category, categoryX, baseline);
    }

    // Scroll bar.
    const auto barX = w - scrollBarWidth;
    // The bar is as tall as the whole rows shown and is filled with the row colour even when
    // nothing scrolls.
    const auto barArea = juce::Rectangle<int> (barX, 0, scrollBarWidth - 2, rowPitch * visibleRows);

    g.setColour (rowColour);
    g.fillRect (barArea);

    // This ratio spreads the scrollable rows over the full height less the thumb: 128 rows, 20
    // visible, height 530 and a 40-pixel thumb give 108 / 490.
    const auto travelForRatio = h - thumbHeight;
    rowsPerPixel = travelForRatio > 0 ? (float) (rowCount - visibleRows) / (float) travelForRatio : 0.0f;

    if (rowCount > visibleRows)
    {
        g.setColour (juce::Colour (0xff1f2224));
        g.fillRoundedRectangle (barArea.toFloat(), 2.0f);
        g.setColour (juce::Colour (0x55808040));
        g.drawRoundedRectangle (barArea.toFloat(), 2.0f, 1.0f);

        if (thumbImage.isValid())
        {
            // The thumb's top is the first row turned back into pixels; with that ratio row 54
            // puts it at about 245.
            const auto thumbY = rowsPerPixel > 0.0f ? (int) ((float) thumbRow / rowsPerPixel) : 0;
            g.setColour (juce::Colour (0xe6000000));
            g.drawImage (thumbImage, juce::Rectangle<int> (barX + scrollBarWidth / 18, thumbY,
                                                           scrollBarWidth - 2, thumbHeight + 2).toFloat());
        }
    }

    drawBackground();
}
