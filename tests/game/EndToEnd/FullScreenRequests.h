// The requests a program makes of the window manager to enter or leave full screen, seen
// from a connection of the test's own: a full-screen switch is such a request to the
// desktop's root window, which every client watching the root's children receives, in the
// order the server handled it. The connection also makes key presses, so that "after the
// last press" has one meaning: after the server took it.
#pragma once

#include <string>

struct _XDisplay;

namespace EndToEnd {

class VirtualDisplay;

class FullScreenRequests {
public:
    explicit FullScreenRequests(const VirtualDisplay& display);
    ~FullScreenRequests();
    FullScreenRequests(const FullScreenRequests&) = delete;
    FullScreenRequests& operator=(const FullScreenRequests&) = delete;

    bool Ready() const { return m_Display != nullptr; }
    // `count` taps of the key (its X name, "F12") through the test extension, each press
    // and release taken by the server before the next, `gapMs` milliseconds apart, as a
    // player's fast presses. The requests made until the server took the last release are
    // forgotten.
    bool Taps(const std::string& key, int count, int gapMs);
    // The full-screen requests (either way) received since the last tap was taken.
    int SinceLastTap();
    // All of them received so far, since the watch began.
    int Total();

private:
    // Reads every event received so far; adds the full-screen requests among them.
    void Take();

    ::_XDisplay* m_Display = nullptr;
    unsigned long m_StateAtom = 0;
    unsigned long m_FullScreenAtom = 0;
    int m_Requests = 0;
    int m_AtLastTap = 0;
};

} // namespace EndToEnd
