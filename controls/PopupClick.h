#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A popup click: a press with the right mouse button or with ctrl held, on every
    platform (the framework counts ctrl only on the Mac).
*/
inline bool isPopupClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isPopupMenu() || mods.isRightButtonDown() || mods.isCtrlDown();
}
