/*
    The GUI tests run on a bare virtual X server without a window manager. The
    framework looks up some window-manager atoms without creating them, and a window
    put on such a desktop then fails with a BadAtom error. Creating those atoms before
    the framework connects to the display avoids that. The connection made here stays
    open until the program ends, so the server keeps the atoms for the whole run.
*/

#include <juce_core/juce_core.h>

#if JUCE_LINUX
 #include <cstdlib>
 #include <dlfcn.h>

namespace
{
    struct WindowManagerAtoms
    {
        WindowManagerAtoms()
        {
            if (std::getenv ("DISPLAY") == nullptr)
                return;

            auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

            if (library == nullptr)
                return;

            using OpenDisplay = void* (*) (const char*);
            using InternAtom = unsigned long (*) (void*, const char*, int);
            auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
            auto internAtom = reinterpret_cast<InternAtom> (dlsym (library, "XInternAtom"));
            closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (library, "XCloseDisplay"));

            if (openDisplay == nullptr || internAtom == nullptr || closeDisplay == nullptr)
                return;

            display = openDisplay (nullptr);

            if (display == nullptr)
                return;

            for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                                "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE",
                                "_MOTIF_WM_HINTS", "_NET_WM_ICON", "_NET_WM_NAME", "_NET_FRAME_EXTENTS",
                                "_NET_WM_WINDOW_OPACITY", "_NET_SUPPORTED", "_NET_WM_ALLOWED_ACTIONS",
                                "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_RESIZE",
                                "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE", "_NET_WM_ACTION_FULLSCREEN",
                                "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT",
                                "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MODAL", "_NET_WM_STATE_STAYS_ON_TOP",
                                "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_TOOLTIP",
                                "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_POPUP_MENU" })
                internAtom (display, name, 0);
        }

        ~WindowManagerAtoms()
        {
            if (display != nullptr)
                closeDisplay (display);
        }

        using CloseDisplay = int (*) (void*);
        CloseDisplay closeDisplay = nullptr;
        void* display = nullptr;
    };

    const WindowManagerAtoms windowManagerAtoms;
}
#endif
