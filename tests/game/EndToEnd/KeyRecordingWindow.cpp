// A terminal-like window of the test's own that counts the keys reaching it.
#include "KeyRecordingWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace EndToEnd {

KeyRecordingWindow::KeyRecordingWindow(const std::string& displayName, int width, int height) {
    m_Display = XOpenDisplay(displayName.c_str());
    if (m_Display == nullptr) return;
    const int screen = DefaultScreen(m_Display);
    const Window window =
        XCreateSimpleWindow(m_Display, RootWindow(m_Display, screen), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(m_Display, screen), WhitePixel(m_Display, screen));
    XStoreName(m_Display, window, "terminal");
    // A window that asks for the keyboard, as a terminal does, so the window manager gives
    // it the focus.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(m_Display, window, &hints);
    XSelectInput(m_Display, window, KeyPressMask | KeyReleaseMask);
    XMapWindow(m_Display, window);
    XSync(m_Display, False);
    // A window manager maps it once it has framed it; only then can it take the focus.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(m_Display, window, &attributes) && attributes.map_state == IsViewable) break;
        if (std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_Window = window;
}

KeyRecordingWindow::~KeyRecordingWindow() {
    if (m_Display == nullptr) return;
    if (m_Window != 0) XDestroyWindow(m_Display, m_Window);
    XCloseDisplay(m_Display);
}

int KeyRecordingWindow::KeysReceived() {
    if (m_Display == nullptr) return m_Keys;
    XSync(m_Display, False);
    while (XPending(m_Display) > 0) {
        XEvent event;
        XNextEvent(m_Display, &event);
        if (event.type == KeyPress) ++m_Keys;
    }
    return m_Keys;
}

} // namespace EndToEnd
