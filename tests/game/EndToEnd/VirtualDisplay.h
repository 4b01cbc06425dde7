// A display of the end-to-end test's own: an X virtual frame buffer started for it, so
// that no other test's window covers the game's or takes its clicks. It finds the game's
// window and reads back what the window shows.
#pragma once

#include "ChildProcess.h"
#include "Screenshot.h"

#include <chrono>
#include <memory>
#include <string>

struct _XDisplay;

namespace EndToEnd {

// The desktop's size, and whether a window manager runs on it, as on a player's desktop
// (it frames the windows, gives the focus and carries out full-screen requests, later).
struct DesktopKind {
    int width = 1024;
    int height = 768;
    bool windowManager = false;
};

class VirtualDisplay {
public:
    // Starts the server (24 bits) and, when asked, the window manager, and connects to it;
    // Ready() tells whether it worked.
    explicit VirtualDisplay(DesktopKind kind = {});
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Ready() const { return m_Display != nullptr; }
    // The DISPLAY value of the server, ":<number>".
    const std::string& Name() const { return m_Name; }
    // The mapped window the process made (by its _NET_WM_PID), at the top or inside a
    // window manager's frame, or 0.
    unsigned long FindWindowOf(int pid) const;
    // What the window shows now; empty when it cannot be read (gone or unmapped).
    Screenshot Capture(unsigned long window) const;
    // Moves the pointer to (x, y) of the window, counted from its top-left pixel, through
    // the test extension, as a mouse moving there would (a warp would not do: it makes
    // no device motion, so a program that follows the device never sees it). xdotool's
    // own "mousemove" leaves the pointer where it was on this server, which is why the
    // motion is made here. False when the pointer did not get there.
    bool MovePointer(unsigned long window, int x, int y) const;
    // Moves the pointer to (x, y) of the window with a warp, as remote desktops and
    // accessibility tools place it: the window gets its pointer events, but no device
    // moved, so a program that reads the device's state instead never sees it move.
    // False when the pointer did not get there.
    bool WarpPointer(unsigned long window, int x, int y) const;
    // Where the pointer is, in pixels from the window's top-left; false when it cannot tell.
    bool PointerIn(unsigned long window, int* x, int* y) const;
    // The window's title; empty when it has none or is gone.
    std::string WindowTitle(unsigned long window) const;
    // The window's size in pixels; false when it is gone.
    bool WindowSize(unsigned long window, int* width, int* height) const;

private:
    bool StartWindowManager();
    bool WindowManagerMapsWindows(std::chrono::steady_clock::time_point deadline) const;
    unsigned long FindWindowOf(int pid, unsigned long parent) const;

    std::unique_ptr<ChildProcess> m_Server;
    std::unique_ptr<ChildProcess> m_WindowManager;
    std::string m_Name;
    ::_XDisplay* m_Display = nullptr;
};

} // namespace EndToEnd
