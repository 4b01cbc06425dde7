/*
 * Counts full-screen requests by listening on the root window over an X connection of its own,
 * which also sends the fake key presses. Events queue on that connection until Take drains them
 * into m_Requests, and Taps records the count reached at its last release. Without a connection
 * the counts are 0 and Taps fails.
 */
#include "FullScreenRequests.h"

#include "VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace EndToEnd {

FullScreenRequests::FullScreenRequests(const VirtualDisplay& display) {
    m_Display = XOpenDisplay(display.Name().c_str());
    if (m_Display == nullptr) return;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_Display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(m_Display);
        m_Display = nullptr;
        return;
    }
    m_StateAtom = XInternAtom(m_Display, "_NET_WM_STATE", False);
    m_FullScreenAtom = XInternAtom(m_Display, "_NET_WM_STATE_FULLSCREEN", False);
    XSelectInput(m_Display, DefaultRootWindow(m_Display), SubstructureNotifyMask);
    // Once this returns the server has the event selection, so later requests are seen.
    XSync(m_Display, False);
}

FullScreenRequests::~FullScreenRequests() {
    if (m_Display != nullptr) XCloseDisplay(m_Display);
}

void FullScreenRequests::Take() {
    while (XPending(m_Display) > 0) {
        XEvent event;
        XNextEvent(m_Display, &event);
        // Other events arrive under the same mask; format 32 is what makes the `data.l` view
        // valid.
        if (event.type != ClientMessage || event.xclient.message_type != m_StateAtom || event.xclient.format != 32)
            continue;
        // One message can name two states, in data[1] and data[2], and still counts once. The
        // action in data[0] is not read, so entering and leaving count alike.
        const long* data = event.xclient.data.l;
        if (static_cast<unsigned long>(data[1]) == m_FullScreenAtom ||
            static_cast<unsigned long>(data[2]) == m_FullScreenAtom)
            ++m_Requests;
    }
}

bool FullScreenRequests::Taps(const std::string& key, int count, int gapMs) {
    if (m_Display == nullptr) return false;
    const KeySym symbol = XStringToKeysym(key.c_str());
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(m_Display, symbol);
    if (code == 0) return false;
    for (int tap = 0; tap < count; ++tap) {
        // The gap falls between taps only: 3 taps at 80 ms sleep 160 ms in all.
        if (tap > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        XTestFakeKeyEvent(m_Display, code, True, CurrentTime);
        // XSync waits until the server has handled the event; False keeps the queued events that
        // Take needs.
        XSync(m_Display, False);
        XTestFakeKeyEvent(m_Display, code, False, CurrentTime);
        XSync(m_Display, False);
    }
    // What the server sent before it took the last release came before it.
    Take();
    m_AtLastTap = m_Requests;
    return true;
}

// With 5 requests counted at the last release and 7 now, this gives 2. Before the first Taps it
// equals Total.
int FullScreenRequests::SinceLastTap() {
    return Total() - m_AtLastTap;
}

int FullScreenRequests::Total() {
    if (m_Display == nullptr) return 0;
    // The round trip brings in everything the server sent before its reply, so Take misses none of
    // it.
    XSync(m_Display, False);
    Take();
    return m_Requests;
}

} // namespace EndToEnd
