/*
 * Puts a plain X window on a VirtualDisplay's connection and waits until it is viewable, then
 * counts the key presses sent to it. The connection is borrowed, not owned: the constructor,
 * KeysReceived() and the destructor all fetch it from the display, which must therefore outlive
 * this object. Without a connection nothing is created, and the object stays not ready with a
 * count of 0.
 */
#include "OwnWindow.h"

#include "VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace EndToEnd {

namespace {

// Only a bound on a broken display: a window shows within a few requests.
constexpr auto kMapTimeout = std::chrono::seconds(30);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// A cursor of one transparent pixel: what a program that hides the pointer shows.
Cursor BlankCursor(Display* display, Window window) {
    char bits[1] = {0};
    // The one bitmap serves as both shape and mask; with its mask bit 0 no pixel is drawn, so the
    // black colour never shows. The server lets the pixmap be freed once the cursor exists.
    const Pixmap pixmap = XCreateBitmapFromData(display, window, bits, 1, 1);
    XColor black{};
    const Cursor cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
    XFreePixmap(display, pixmap);
    return cursor;
}

} // namespace

OwnWindow::OwnWindow(const VirtualDisplay& display, int x, int y, int width, int height, bool blankCursor)
    : m_Display(display) {
    Display* connection = display.Connection();
    if (connection == nullptr) return;
    const int screen = DefaultScreen(connection);
    const Window window =
        XCreateSimpleWindow(connection, DefaultRootWindow(connection), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(connection, screen),
                            WhitePixel(connection, screen));
    // Stored before the window shows, so the destructor destroys it even when the wait below times
    // out; readiness is kept apart in m_Ready.
    m_Window = window;
    XStoreName(connection, window, "the test's window");
    // Placed where asked, and taking the keyboard focus as any program's window does.
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = x;
    size.y = y;
    size.width = width;
    size.height = height;
    XSetWMNormalHints(connection, window, &size);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(connection, window, &hints);
    XSelectInput(connection, window, KeyPressMask);
    if (blankCursor) {
        m_Cursor = BlankCursor(connection, window);
        XDefineCursor(connection, window, m_Cursor);
    }
    XMapRaised(connection, window);
    XSync(connection, False);
    const auto deadline = std::chrono::steady_clock::now() + kMapTimeout;
    for (;;) {
        XWindowAttributes attributes{};
        m_Ready = XGetWindowAttributes(connection, window, &attributes) && attributes.map_state == IsViewable;
        if (m_Ready || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(kPollInterval);
    }
}

int OwnWindow::KeysReceived() {
    Display* connection = m_Display.Connection();
    if (connection == nullptr || m_Window == 0) return m_Keys;
    XSync(connection, False);
    // Takes only this window's key presses and leaves other events queued for other users of the
    // shared connection.
    XEvent event;
    while (XCheckWindowEvent(connection, m_Window, KeyPressMask, &event)) ++m_Keys;
    return m_Keys;
}

OwnWindow::~OwnWindow() {
    Display* connection = m_Display.Connection();
    if (connection == nullptr) return;
    if (m_Window != 0) XDestroyWindow(connection, m_Window);
    if (m_Cursor != 0) XFreeCursor(connection, m_Cursor);
    // Sends the requests now, so the window is gone from the display when the destructor returns.
    XSync(connection, False);
}

} // namespace EndToEnd
