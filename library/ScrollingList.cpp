/*
 * Draws a list of fixed-height rows with a scroll bar, and turns presses, drags, the wheel and a
 * repeat timer into row selection and scroll steps. All scrolling goes through moveScrollPosition.
 * It clamps the position to 0..rowCount minus the visible rows, derives topRow from it and
 * repaints. paint draws rows from topRow and places the thumb from scrollPosition, storing
 * thumbTop for mouseDown to hit-test. Row text comes from the subclass's getRowContent, and
 * presses, double clicks and edge drags go to its virtual hooks.
 */
#include "ScrollingList.h"

#include "LibraryPictures.h"

namespace
{
    const juce::Colour rowFill      { 0xff3b3b43 };
    const juce::Colour rowFillOn    { 0xff7b7f95 };
    const juce::Colour numberText   { 0xffaaaaaa };
    const juce::Colour numberTextOn { 0xffeeeeee };
    const juce::Colour nameText     { 0xffcccccc };
    const juce::Colour nameTextOn   { 0xffffffff };
    const juce::Colour categoryText   { 0xffbbbbbb };
    const juce::Colour categoryTextOn { 0xffffffff };
    const juce::Colour trackFill    { 0x50323030 };
    const juce::Colour trackOutline { 0x5a4b4f57 };
}

ScrollingList::ScrollingList()
    : thumb (LibraryPictures::listThumb())
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
}

ScrollingList::~ScrollingList() = default;

int ScrollingList::getVisibleRows() const noexcept
{
    // Integer division counts only whole rows: a height of 200 with 34-pixel rows gives 5. A zero
    // row height gives 0 instead of dividing by zero.
    return rowHeight > 0 ? getHeight() / rowHeight : 0;
}

void ScrollingList::moveScrollPosition (int position)
{
    // The check compares the request with the last requested, unclamped value, so a repeat skips
    // clamping, the topRow update and the repaint.
    if (position == lastScrollPosition)
    {
        scrollPosition = position;
        return;
    }

    lastScrollPosition = position;
    // maxTop is the first row of the last full page. It is negative when every row fits, and the
    // jmax below turns that into 0. Example: 20 rows with 5 visible give maxTop 15, so positions
    // clamp to 0..15.
    const int maxTop = rowCount - getVisibleRows();
    scrollPosition = juce::jlimit (0, juce::jmax (0, maxTop), position);
    // topRow follows the clamped position but is also kept below rowCount and at least 0, so an
    // empty list gives topRow 0.
    topRow = juce::jmax (0, juce::jmin (scrollPosition, rowCount - 1, maxTop));
    repaint();
}

void ScrollingList::scrollStep (int delta)
{
    moveScrollPosition (scrollPosition + delta);
}

void ScrollingList::paintRow (juce::Graphics& g, int row, bool selected) const
{
    const auto content = getRowContent (row);
    // Rows are 4 pixels narrower than listWidth, the same width renderRow's image and the clip in
    // paint use.
    const float w = (float) (listWidth - 4);
    const int style = selected ? juce::Font::bold : juce::Font::plain;

    g.setColour (backgroundColour);
    g.fillRect (0.0f, 0.0f, w, (float) rowHeight);

    // The rounded box leaves a 4-pixel margin of background above and below it inside the row.
    const juce::Rectangle<float> box (0.0f, 4.0f, w, (float) (rowHeight - 8));
    g.setColour (selected ? rowFillOn : rowFill);
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (box, 4.0f, 2.0f);

    g.setColour (selected ? numberTextOn : numberText);
    g.setFont (juce::Font ("Arial", 14.0f, style));
    // The number shown is one more than the row index, so row 0 shows "1".
    g.drawSingleLineText (juce::String (row + 1), 7, 18);

    g.setColour (selected ? nameTextOn : nameText);
    g.setFont (juce::Font ("Arial", 15.0f, style));
    g.drawSingleLineText (content.name, 44, 22);

    g.setColour (selected ? categoryTextOn : categoryText);
    g.setFont (juce::Font ("Arial", 12.0f, style));
    // The category is right-aligned in a 20-pixel band from y 6 that ends 20 pixels short of
    // listWidth.
    g.drawText (content.category, 0, 6, listWidth - 20, 20, juce::Justification::bottomRight, true);
}

juce::Image ScrollingList::renderRow (int row, bool selected)
{
    // jmax keeps the image at least 1 x 1, so a zero or negative width or row height still gives
    // an image to draw into.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, listWidth - 4), juce::jmax (1, rowHeight), true);
    juce::Graphics g (image);
    paintRow (g, row, selected);
    return image;
}

void ScrollingList::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    const int visibleRows = getVisibleRows();

    // Each visible row is clipped to its band, and the origin is moved there so paintRow can draw
    // from (0, 0). The saved state restores both before the next row.
    for (int i = 0; i < visibleRows && i < rowCount; ++i)
    {
        const int row = topRow + i;

        if (row >= rowCount)
            break;

        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, i * rowHeight, listWidth - 4, rowHeight);
        g.setOrigin (0, i * rowHeight);
        paintRow (g, row, row == selectedRow);
    }

    if (! overflows())
        return;

    // The thumb maps scrollPosition linearly onto the height left above it, and overflows() has
    // made rowCount - visibleRows positive, so scale is not zero. Example: 20 rows, height 170,
    // thumb 43 give travel 127 and scale 15/127, so position 15 puts thumbTop at 127 with the
    // thumb's bottom at the list's bottom.
    const int travel = juce::jmax (1, getHeight() - thumbHeight);
    const float scale = (float) (rowCount - visibleRows) / (float) travel;
    // thumbTop is kept for mouseDown's hit test against the thumb.
    thumbTop = (int) ((float) scrollPosition / scale);

    const juce::Rectangle<float> track ((float) (listWidth + 3), 0.0f, (float) (barWidth - 12), (float) getHeight());
    g.setColour (trackFill);
    g.fillRoundedRectangle (track, 3.0f);
    g.setColour (trackOutline);
    g.drawRoundedRectangle (track, 3.0f, 2.1f);

    if (thumb.isValid())
        g.drawImageAt (thumb, listWidth + 2, thumbTop);
}

void ScrollingList::mouseDown (const juce::MouseEvent& event)
{
    // Focus is grabbed only while the list is on screen.
    if (isShowing())
        grabKeyboardFocus();

    rowDrag = false;
    thumbDrag = false;

    const int x = event.x, y = event.y;

    // Presses left of listWidth - 30 pick a row, and presses right of it go to the scroll bar. An
    // x of exactly 0 or listWidth - 30 matches neither branch.
    if (x > 0 && x < listWidth - 30)
    {
        rowDrag = true;
        // Example: y 80 with 34-pixel rows and topRow 3 gives row 2 + 3 = 5. A press below the
        // last row clamps to rowCount - 1, which is -1 on an empty list.
        int row = juce::jmax (0, y / rowHeight + topRow);

        if (row >= rowCount)
            row = rowCount - 1;

        selectedRow = row;
        // After rowPressed, the SafePointer shows whether the subclass's handler deleted this list
        // before it is repainted again.
        juce::Component::SafePointer<ScrollingList> self (this);

        // rowPressed runs only when a row exists, but selectedRow has already been set, to -1 on
        // an empty list.
        if (rowCount > 0 && row >= 0)
        {
            repaint();
            rowPressed (row, event);
        }

        if (self != nullptr)
            repaint();

        return;
    }

    if (x > listWidth - 30 && overflows())
    {
        // A press on the thumb, located by thumbTop from the last paint, starts a thumb drag. A
        // press above or below it steps one row and starts the timer, which keeps stepping until
        // mouseUp stops it. pageDirection 1 means up.
        if (y > thumbTop && y < thumbTop + thumbHeight)
        {
            thumbDrag = true;
        }
        else if (y < thumbTop)
        {
            pageDirection = 1;
            scrollStep (-1);
            startTimer (repeatIntervalMs);
        }
        else if (y > thumbTop + thumbHeight)
        {
            pageDirection = 0;
            scrollStep (1);
            startTimer (repeatIntervalMs);
        }
    }
}

void ScrollingList::mouseDrag (const juce::MouseEvent& event)
{
    const int y = event.y;

    if (thumbDrag)
    {
        const int visibleRows = getVisibleRows();
        // Travel here is the pixel height of the visible rows less the thumb, not the component
        // height that paint uses.
        const int travel = rowHeight * visibleRows - thumbHeight;

        if (travel <= 0)
            return;

        const int maxTop = rowCount - visibleRows;
        // The pointer's y is moved up 23 pixels, limited to 0..travel + 1, then scaled to
        // 0..maxTop. Example: travel 127, maxTop 15 and y 86 give p 63 and position 7.
        const int p = juce::jmin (juce::jmax (0, y - 23), travel + 1);
        const int position = (int) ((double) p * (double) maxTop / (double) travel);

        // Positions equal to the last request are skipped here, as moveScrollPosition would skip
        // them.
        if (position != lastScrollPosition)
            moveScrollPosition (position);

        return;
    }

    if (rowDrag)
    {
        // Each drag event outside the list calls rowDraggedPastEdge once, and by default that
        // scrolls one row.
        if (y > getHeight())
            rowDraggedPastEdge (1);
        else if (y < 0)
            rowDraggedPastEdge (-1);
    }
}

void ScrollingList::mouseUp (const juce::MouseEvent&)
{
    // Stops the repeat paging that a scroll-bar press in mouseDown started.
    stopTimer();
}

void ScrollingList::mouseDoubleClick (const juce::MouseEvent&)
{
    listDoubleClicked();
}

void ScrollingList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! overflows() || wheel.deltaY == 0.0f)
        return;

    // Only the wheel's sign counts: any negative deltaY scrolls one row down, whatever its size.
    scrollStep (wheel.deltaY < 0.0f ? 1 : -1);
}

void ScrollingList::timerCallback()
{
    // Repeats the one-row step that mouseDown began, in the same direction, every
    // repeatIntervalMs.
    scrollStep (pageDirection == 1 ? -1 : 1);
}
