#pragma once

#include <cstdint>
#include <vector>

/** What a host window shows on the screen, read back from the display server, so that
    a test can compare what a plug-in's editor drew inside it.
*/
namespace HostTest
{
    /** The window's pixels as 0xRRGGBB words, row by row, the plug-in's child windows
        included; empty where that cannot be read (no X display, another platform).
        Message thread only.
    */
    std::vector<std::uint32_t> readWindowPixels (void* nativeWindowHandle, int width, int height);
}
