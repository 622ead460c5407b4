/*
 * Reads a window's on-screen pixels on Linux through an X display connection opened for this one
 * call, returning 24-bit words row by row. Other platforms, a missing display and a failed image
 * read all give an empty vector.
 */
#include "WindowPixels.h"

#if defined (__linux__)
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
#endif

namespace HostTest
{
std::vector<std::uint32_t> readWindowPixels (void* nativeWindowHandle, int width, int height)
{
    std::vector<std::uint32_t> pixels;

   #if defined (__linux__)
    // A connection of its own: the framework's is private to it.
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return pixels;

    // Waits until the server has handled every queued request, so the image shows what was drawn
    // before this read.
    XSync (display, False);

    if (auto* image = XGetImage (display, (Window) nativeWindowHandle, 0, 0, (unsigned int) width,
                                 (unsigned int) height, AllPlanes, ZPixmap))
    {
        pixels.reserve ((size_t) width * (size_t) height);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back ((std::uint32_t) XGetPixel (image, x, y) & 0xffffffu);

        XDestroyImage (image);
    }

    // The connection is closed on both paths, image read or not.
    XCloseDisplay (display);
   #else
    (void) nativeWindowHandle;
    (void) width;
    (void) height;
   #endif

    return pixels;
}
}
