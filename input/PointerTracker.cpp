// The pointer's events queued as they come and taken a frame's poll at a time.
#include "input/PointerTracker.h"

#include "input/VirtualKeys.h"

namespace Input {

namespace {

// A program that stops polling (a replay feeding recorded input) must not gather events
// for ever: past this many, the oldest are taken without the holds.
constexpr std::size_t kMostPending = 256;

} // namespace

int PointerTracker::ButtonIndex(int virtualKey) {
    switch (virtualKey) {
    case kVkLeftButton: return 0;
    case kVkRightButton: return 1;
    case kVkMiddleButton: return 2;
    case kVkExtraButton1: return 3;
    case kVkExtraButton2: return 4;
    default: return -1;
    }
}

void PointerTracker::Queue(const Event& event) {
    // Only the last of a run of motions matters.
    if (event.button < 0 && !m_Pending.empty() && m_Pending.back().button < 0) {
        m_Pending.back() = event;
        return;
    }
    while (m_Pending.size() >= kMostPending) {
        Apply(m_Pending.front());
        m_Pending.pop_front();
    }
    m_Pending.push_back(event);
}

void PointerTracker::Apply(const Event& event) {
    m_Window = event.window;
    m_X = event.x;
    m_Y = event.y;
    if (event.button >= 0) m_Down[event.button] = event.down;
}

void PointerTracker::OnMotion(WindowHandle window, int x, int y) {
    if (window == nullptr) return;
    Queue(Event{window, x, y, -1, false});
}

void PointerTracker::OnButton(WindowHandle window, int x, int y, int virtualKey, bool down) {
    const int button = ButtonIndex(virtualKey);
    if (window == nullptr || button < 0) return;
    Queue(Event{window, x, y, button, down});
}

void PointerTracker::Place(WindowHandle window, int x, int y) {
    if (window == nullptr) return;
    // Button changes still count; only where the pointer was is stale.
    std::deque<Event> buttons;
    for (Event& event : m_Pending) {
        if (event.button < 0) continue;
        event.window = window;
        event.x = x;
        event.y = y;
        buttons.push_back(event);
    }
    m_Pending.swap(buttons);
    m_Window = window;
    m_X = x;
    m_Y = y;
}

void PointerTracker::ReleaseAll() {
    // The releases happen where the pointer was last seen.
    Event last{m_Window, m_X, m_Y, -1, false};
    if (!m_Pending.empty()) last = m_Pending.back();
    if (last.window == nullptr) return;  // no event yet: nothing is held
    for (int button = 0; button < kButtonCount; ++button) {
        bool down = m_Down[button];
        for (const Event& event : m_Pending)
            if (event.button == button) down = event.down;
        if (down) Queue(Event{last.window, last.x, last.y, button, false});
    }
}

void PointerTracker::Poll() {
    const WindowHandle reportedWindow = m_Window;
    const int reportedX = m_X;
    const int reportedY = m_Y;
    bool changed[kButtonCount] = {};
    while (!m_Pending.empty()) {
        const Event& event = m_Pending.front();
        if (event.button >= 0) {
            if (changed[event.button]) break;
            const bool elsewhere = event.window != reportedWindow || event.x != reportedX || event.y != reportedY;
            if (event.down && reportedWindow != nullptr && elsewhere) {
                // The cursor goes where the press was; the press follows at the next poll.
                m_Window = event.window;
                m_X = event.x;
                m_Y = event.y;
                break;
            }
            changed[event.button] = true;
        }
        Apply(event);
        m_Pending.pop_front();
    }
}

bool PointerTracker::IsButtonDown(int virtualKey) const {
    const int button = ButtonIndex(virtualKey);
    return button >= 0 && m_Down[button];
}

} // namespace Input
