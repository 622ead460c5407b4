#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The scrolling row list shared by the library list and the preset list: rows of 34
    pixels with a number, a name and a category, a drawn scroll bar at the right of the
    rows (thumb drag, one-row steps repeated every 200 ms while the button is held), the
    wheel, and dragging a row press past the list's top or bottom edge.

    Scroll steps remember the unclamped position they acted on: a step that arrives at
    that same value again changes nothing, so stepping past an end and back first only
    returns to the end.

    Only the rows in view are painted. Message thread only.
*/
class ScrollingList : public juce::Component,
                      public juce::Timer
{
public:
    ScrollingList();
    ~ScrollingList() override;

    /** Whole rows that fit the height. */
    int getVisibleRows() const noexcept;

    /** True when there are more rows than fit. */
    bool overflows() const noexcept               { return rowCount > getVisibleRows(); }

    /** One scroll step of +1 (down) or -1 (up). */
    void scrollStep (int delta);

    /** One row as a picture of (list width - 4) x row height. */
    juce::Image renderRow (int row, bool selected);

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress&) override    { return false; }
    void timerCallback() override;

    int rowHeight = 34;
    int listWidth = 242;
    int rowCount = 0;
    int selectedRow = -1;
    int topRow = 0;
    int scrollPosition = 0;
    int lastScrollPosition = 0;
    int pageDirection = 0;          // 1 up, 0 down
    bool rowDrag = false, thumbDrag = false;
    int thumbHeight = 43, barWidth = 36;
    int thumbTop = 0;               // as last drawn
    juce::Colour backgroundColour { 0xff373535 };

    static constexpr int repeatIntervalMs = 200;

protected:
    struct RowContent
    {
        juce::String name;          // 16 characters
        juce::String category;      // empty for none
    };

    /** What row shows. */
    virtual RowContent getRowContent (int row) const = 0;

    /** A press on the rows selected row (row count > 0). */
    virtual void rowPressed (int row, const juce::MouseEvent& event) = 0;

    /** A double click anywhere in the list. */
    virtual void listDoubleClicked() = 0;

    /** A drag of a row press past the bottom (+1) or top (-1) edge. */
    virtual void rowDraggedPastEdge (int direction)    { scrollStep (direction); }

    /** Applies a new scroll position unless it repeats the last one. */
    void moveScrollPosition (int position);

private:
    void paintRow (juce::Graphics& g, int row, bool selected) const;

    juce::Image thumb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollingList)
};
