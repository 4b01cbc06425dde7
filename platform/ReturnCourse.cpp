// The decisions of a window's way back to its kept place.
#include "platform/ReturnCourse.h"

namespace PAL {

void ReturnCourse::Begin(int x, int y, std::uint64_t nowMs) {
    m_X = x;
    m_Y = y;
    m_AskX = x;
    m_AskY = y;
    m_Seen = false;
    m_ChangedAtMs = nowMs;
    m_AskedAtMs = nowMs;
    m_Answered = false;
    m_AnsweredMoves = 0;
}

ReturnStep ReturnCourse::Look(const PlaceSighting& seen, std::uint64_t nowMs) {
    // The first look sets the scene the asked move is measured against.
    if (!m_Seen || seen != m_Last) {
        if (m_Seen) m_Answered = true;
        m_Seen = true;
        m_Last = seen;
        m_ChangedAtMs = nowMs;
    }
    const std::uint64_t quiet = nowMs - m_ChangedAtMs;
    if (seen.x == m_X && seen.y == m_Y) {
        // A frame that has not come after so long will not come (a display without a
        // manager has none to give).
        const bool stays = seen.settled ? quiet >= kQuietMs : quiet >= kPatienceMs;
        return stays ? ReturnStep::Arrived : ReturnStep::Wait;
    }

    if (m_Answered) {
        if (m_AnsweredMoves >= kMostAnsweredMoves) return ReturnStep::GiveUp;
        ++m_AnsweredMoves;
        // Moved since: SDL may have learnt the frame's size meanwhile, and the place asked
        // plainly is then right.
        m_AskX = m_X;
        m_AskY = m_Y;
    } else if (quiet >= kPatienceMs) {
        return ReturnStep::GiveUp;
    } else if (nowMs - m_AskedAtMs < kAskAgainMs) {
        return ReturnStep::Wait;
    } else {
        const int missX = m_X - seen.x;
        const int missY = m_Y - seen.y;
        const bool frameMiss = missX >= -kMostFrameMiss && missX <= kMostFrameMiss && missY >= -kMostFrameMiss &&
                               missY <= kMostFrameMiss;
        m_AskX = frameMiss ? m_X + missX : m_X;
        m_AskY = frameMiss ? m_Y + missY : m_Y;
    }
    m_Answered = false;
    m_AskedAtMs = nowMs;
    return ReturnStep::MoveAgain;
}

} // namespace PAL
