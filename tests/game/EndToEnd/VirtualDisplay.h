// A display of the end-to-end test's own: an X virtual frame buffer started for it, so
// that no other test's window covers the game's or takes its clicks. It finds the game's
// window and reads back what the window shows.
#pragma once

#include "ChildProcess.h"
#include "Screenshot.h"

#include <memory>
#include <string>

struct _XDisplay;

namespace EndToEnd {

class WindowManager;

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
    // The screen's root window: the desktop, outside every other window.
    unsigned long DesktopWindow() const;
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
    // Where the window's top-left pixel is on the screen; false when it is gone.
    bool WindowPlace(unsigned long window, int* x, int* y) const;
    // How many pixels of the cursor the server shows now, where the pointer is, are not
    // transparent (the cursor image of the fixes extension): 0 for a hidden cursor, -1
    // when it cannot be read. A screenshot never holds the cursor; this does.
    int CursorOpaquePixels() const;
    // The window that has the keyboard focus (0 for none).
    unsigned long FocusedWindow() const;
    // The window manager, when one runs on the display (null otherwise).
    WindowManager* Manager() const { return m_WindowManager.get(); }
    // The connection, for the test's own windows.
    ::_XDisplay* Connection() const { return m_Display; }

private:
    std::unique_ptr<ChildProcess> m_Server;
    std::unique_ptr<WindowManager> m_WindowManager;
    std::string m_Name;
    ::_XDisplay* m_Display = nullptr;
};

} // namespace EndToEnd
