// The pointer as a window's own events tell it: where it is in the window and which
// buttons are held. Motion reaches a window however the pointer is driven (a desktop's
// mouse, a remote desktop, injected input, a compositor that keeps the global position to
// itself), so the mouse reads this rather than a system-wide position.
#pragma once

#include "input/InputSource.h"

#include <deque>

namespace Input {

class PointerTracker {
public:
    // Buttons by their virtual keys (left, right, middle, the two extra ones).
    static constexpr int kButtonCount = 5;

    // The pointer moved to (x, y) of the window, pixels from its top-left corner.
    void OnMotion(WindowHandle window, int x, int y);
    // A button went down or up with the pointer at (x, y) of the window. Events of no
    // window (null) say nothing about where the pointer is and are ignored.
    void OnButton(WindowHandle window, int x, int y, int virtualKey, bool down);
    // The program placed the pointer itself: taken at once, and events still waiting
    // from before are dropped, as they describe where it was.
    void Place(WindowHandle window, int x, int y);
    // The window lost the focus: no release may reach it, so every button is let go.
    void ReleaseAll();

    // Takes the events since the last poll, in order, with two holds so that no click is
    // lost or misplaced by a frame that samples once: a press waits one poll when the
    // pointer was reported elsewhere (the game tests clicks where it drew the cursor, from
    // the last reported position; before any report there is no such place), and a
    // button that changed in this poll keeps its state, and every event after it waits,
    // until the next (a press and release between two frames is still a click).
    void Poll();

    // Whether an event told where the pointer is; until then the position means nothing.
    bool HasPosition() const { return m_Window != nullptr; }
    WindowHandle GetWindow() const { return m_Window; }
    int GetX() const { return m_X; }
    int GetY() const { return m_Y; }
    // The button's state as of the last poll; false for other keys.
    bool IsButtonDown(int virtualKey) const;
    // Events not yet taken by a poll (for tests and diagnostics).
    std::size_t GetPendingCount() const { return m_Pending.size(); }

private:
    struct Event {
        WindowHandle window;
        int x, y;
        int button;  // index into m_Down, or -1 for a motion
        bool down;
    };

    static int ButtonIndex(int virtualKey);
    void Queue(const Event& event);
    void Apply(const Event& event);

    std::deque<Event> m_Pending;
    WindowHandle m_Window = nullptr;
    int m_X = 0;
    int m_Y = 0;
    bool m_Down[kButtonCount] = {};
};

} // namespace Input
