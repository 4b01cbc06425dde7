// The decisions of a window's way back to a kept place, apart from the window: what to do
// at each look at where the window is. A window manager carries a return out later and in
// steps, and one that fell behind carries out several switches in a row: a place seen on
// the way may be right for a moment and then left, a move asked while the manager was busy
// may do nothing, and no event need say so. So the return is over only once the window
// has stayed at the place, framed, for a while; a move that went unanswered is asked
// again after a while; and only moves the manager answered elsewhere count against the
// limit that lets a manager that keeps the window elsewhere (a tiling one) have its way.
// A move asked again because the last did nothing is asked off the place by the window's
// miss: a manager may take the place asked for the client area, not for the frame, and
// then keeps a window that lies one frame off where it is at every plain ask.
#pragma once

#include <cstdint>

namespace PAL {

// Where a look found the client area, and whether it is as it will stay: framed, or a
// window without a frame (the frame of a window that has one comes last and moves it).
struct PlaceSighting {
    int x = 0;
    int y = 0;
    bool settled = false;

    bool operator==(const PlaceSighting& other) const {
        return x == other.x && y == other.y && settled == other.settled;
    }
    bool operator!=(const PlaceSighting& other) const { return !(*this == other); }
};

enum class ReturnStep {
    Wait,       // not there yet, or there for too short a time
    MoveAgain,  // ask the manager for the place again
    Arrived,    // there, framed, and still there after a quiet while
    GiveUp,     // the manager keeps the window elsewhere, or answers nothing at all
};

class ReturnCourse {
public:
    // At the place and unchanged this long: the manager has carried everything out.
    static constexpr std::uint64_t kQuietMs = 500;
    // A move asked this long ago without any change since is asked again.
    static constexpr std::uint64_t kAskAgainMs = 500;
    // Moves answered elsewhere before the manager is let have its way.
    static constexpr int kMostAnsweredMoves = 8;
    // Nothing changed for this long: the manager will not move the window, nor frame it.
    static constexpr std::uint64_t kPatienceMs = 10000;
    // A miss up to this far, each way, is a frame's: larger, the window is elsewhere
    // altogether (still full screen), and the move asked is the place itself.
    static constexpr int kMostFrameMiss = 100;

    // The way back to (x, y) begins at `nowMs`, the move there just asked.
    void Begin(int x, int y, std::uint64_t nowMs);
    // One look at the window (after one of its events, or between them).
    ReturnStep Look(const PlaceSighting& seen, std::uint64_t nowMs);
    // Where to ask the client area to go at a MoveAgain.
    int AskX() const { return m_AskX; }
    int AskY() const { return m_AskY; }

private:
    int m_X = 0;
    int m_Y = 0;
    int m_AskX = 0;
    int m_AskY = 0;
    bool m_Seen = false;
    PlaceSighting m_Last;
    std::uint64_t m_ChangedAtMs = 0;
    std::uint64_t m_AskedAtMs = 0;
    // The window changed after the last move was asked: the manager answered it.
    bool m_Answered = false;
    int m_AnsweredMoves = 0;
};

} // namespace PAL
