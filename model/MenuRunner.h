#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Shows popup menus synchronously and returns the chosen item id (0 when the
    menu is dismissed). Every menu of the editor goes through here, so tests can
    script the choice instead of opening a real menu.

    Message thread only.
*/
class MenuRunner final
{
public:
    /** Receives the menu that would be shown and returns the id to choose. */
    using Script = std::function<int (const juce::PopupMenu&)>;

    /** Shows the menu (or asks the script) and returns the chosen id. */
    static int show (const juce::PopupMenu& menu,
                     const juce::PopupMenu::Options& options = juce::PopupMenu::Options());

    /** Replaces the real menu with a script; an empty script restores it. */
    static void setScript (Script script);

    /** Number of menus shown since the last call to setScript. */
    static int getShowCount();

    /** The ids and texts of a menu's items in order, sub-menus flattened. */
    struct Item
    {
        int itemId = 0;
        juce::String text;
        bool isEnabled = true;
        bool isTicked = false;
        bool isSeparator = false;
    };

    static std::vector<Item> listItems (const juce::PopupMenu& menu);

private:
    MenuRunner() = delete;
};
