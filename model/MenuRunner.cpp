/*
 * Keeps one shared state for all menus: show counts each call and asks a set script instead of
 * opening a menu, setScript replaces the script and zeroes the count, and listItems flattens a
 * menu.
 */
#include "MenuRunner.h"

namespace
{
    struct MenuRunnerState
    {
        MenuRunner::Script script;
        int showCount = 0;
    };

    MenuRunnerState& getState()
    {
        static MenuRunnerState state;
        return state;
    }
}

int MenuRunner::show (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options)
{
    auto& state = getState();
    ++state.showCount;

    if (state.script)
        return state.script (menu);

   #if JUCE_MODAL_LOOPS_PERMITTED
    juce::PopupMenu shown (menu);
    return shown.showMenu (options);
   #else
    // Without modal loops nothing can be shown synchronously, so 0 is returned, as for a dismissed
    // menu.
    juce::ignoreUnused (options);
    return 0;
   #endif
}

void MenuRunner::setScript (Script script)
{
    auto& state = getState();
    state.script = std::move (script);
    state.showCount = 0;
}

int MenuRunner::getShowCount()
{
    return getState().showCount;
}

std::vector<MenuRunner::Item> MenuRunner::listItems (const juce::PopupMenu& menu)
{
    std::vector<Item> items;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();

        // The entry that opens a sub-menu is dropped; the recursive iterator still visits the
        // items inside it.
        if (item.subMenu != nullptr)
            continue;

        items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSeparator });
    }

    return items;
}
