/*
 * Polls the game's processor time while a caller waits: each GoesOn() takes a sample, notes when
 * it last grew, and allows more waiting while growth is recent and the total is under budget.
 * Describe() words what the latest GoesOn() found.
 */
#include "GameProgress.h"

#include <cstdio>

namespace EndToEnd {

// m_Latest is copied from m_Start, so the header must keep declaring m_Start first.
GameProgress::GameProgress(const ChildProcess& game, ProcessorTime budget,
                           std::chrono::steady_clock::duration stalledAfter)
    : m_Game(game), m_Budget(budget), m_StalledAfter(stalledAfter), m_Start(game.ProcessorTime()),
      m_Latest(m_Start), m_LastGrowth(std::chrono::steady_clock::now()) {}

bool GameProgress::GoesOn() {
    const auto now = std::chrono::steady_clock::now();
    const ProcessorTime latest = m_Game.ProcessorTime();
    if (latest > m_Latest) {
        m_Latest = latest;
        m_LastGrowth = now;
    }
    // Recomputed on each call, so growth clears an earlier stall.
    m_Stalled = now - m_LastGrowth >= m_StalledAfter;
    return !m_Stalled && Spent() < m_Budget;
}

std::string GameProgress::Describe() const {
    char text[160];
    if (m_Stalled) {
        std::snprintf(text, sizeof text, "the game had no processor time for %.0f s (%.1f s of it in the wait)",
                      std::chrono::duration<double>(m_StalledAfter).count(), Spent().count());
    } else {
        std::snprintf(text, sizeof text, "the game had %.1f s of processor time in the wait, its bound %.0f s",
                      Spent().count(), m_Budget.count());
    }
    return text;
}

} // namespace EndToEnd
