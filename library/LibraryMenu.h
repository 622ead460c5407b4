#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/MenuRunner.h"
#include "model/ParDes.h"

/** Menus and choosers of the library window. Message thread only. */
namespace LibraryMenu
{
    /** Shows the menu in the program's popup look (kept until it closes) and returns the
        chosen id, 0 when dismissed. The caller checks a SafePointer afterwards.
    */
    inline int show (juce::PopupMenu& menu, const juce::PopupMenu::Options& options)
    {
        const auto look = ParDes::createPopupLookAndFeel();
        menu.setLookAndFeel (look.get());
        return MenuRunner::show (menu, options);
    }

    /** A chooser opens only for a press strictly inside its rectangle, not on its border. */
    inline bool isStrictlyInside (juce::Rectangle<int> area, juce::Point<int> p) noexcept
    {
        return p.x > area.getX() && p.x < area.getRight() && p.y > area.getY() && p.y < area.getBottom();
    }
}
