// Draws handed to the driver with a position or a transform that is not a finite number:
// such a draw shows nothing (or garbage), so the game's tests count them to prove that
// nothing a script sets makes the world vanish without a word. Counting is off unless a
// program that reads the count switches it on: the game's draws then pay one branch for it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Renderer {

namespace NonFiniteDrawsDetail {
// Atomic: a test's thread may switch it while the game thread draws; relaxed, since only
// the draws after the switch need to see it.
inline std::atomic<bool> s_Counting{false};
} // namespace NonFiniteDrawsDetail

inline bool IsCountingNonFiniteDraws() {
    return NonFiniteDrawsDetail::s_Counting.load(std::memory_order_relaxed);
}

// Switches counting on for as long as it lives, then back to what it was.
class CountNonFiniteDraws {
public:
    CountNonFiniteDraws() : m_WasCounting(NonFiniteDrawsDetail::s_Counting.exchange(true)) {}
    ~CountNonFiniteDraws() { NonFiniteDrawsDetail::s_Counting.store(m_WasCounting); }
    CountNonFiniteDraws(const CountNonFiniteDraws&) = delete;
    CountNonFiniteDraws& operator=(const CountNonFiniteDraws&) = delete;

private:
    bool m_WasCounting;
};

// Draws, while counting was on, whose matrices or vertex positions held NaN or an infinity.
std::int64_t GetNonFiniteDrawCount();
void CountNonFiniteDraw();

// True when every one of the `count` values is finite.
bool AllFinite(const float* values, std::size_t count);

} // namespace Renderer
