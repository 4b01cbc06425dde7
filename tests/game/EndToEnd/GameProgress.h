// The bound of a wait on the game: reached when the game has had so much processor time
// since the wait began that it would long have got there (it ran many times the frames it
// needs), or when its processor time stopped growing (it hangs, or gets no processor at
// all). Never by the clock alone: a crowded machine that gives the game a third of a core
// makes every wait three times longer and none of them fail.
#pragma once

#include "ChildProcess.h"

#include <chrono>
#include <string>

namespace EndToEnd {

using ProcessorTime = std::chrono::duration<double>;

class GameProgress {
public:
    // `budget`: the game's processor time the wait may take; `stalledAfter`: how long the
    // game may go without any processor time.
    GameProgress(const ChildProcess& game, ProcessorTime budget, std::chrono::steady_clock::duration stalledAfter);

    // Takes the game's processor time now; false once the wait has reached its bound.
    bool GoesOn();
    // The game's processor time since the wait began.
    ProcessorTime Spent() const { return m_Latest - m_Start; }
    // Why the wait ended, for a failure message.
    std::string Describe() const;

private:
    const ChildProcess& m_Game;
    ProcessorTime m_Budget;
    std::chrono::steady_clock::duration m_StalledAfter;
    ProcessorTime m_Start;
    ProcessorTime m_Latest;
    std::chrono::steady_clock::time_point m_LastGrowth;
    bool m_Stalled = false;
};

} // namespace EndToEnd
