// Levels of the rows' dependencies and the visiting order they give.
#include "physics/SweepOrder.h"

#include <algorithm>

namespace Physics2D {

namespace {

// Grows without shrinking, so a steady pass allocates nothing.
template <class Value>
void EnsureSweepOrderSize(std::vector<Value>& values, std::size_t size) {
    if (values.size() < size) values.resize(size);
}

} // namespace

void SweepOrder::Begin(std::uint32_t rowCount, std::uint32_t bodyCount) {
    EnsureSweepOrderSize(m_Body, bodyCount);
    EnsureSweepOrderSize(m_MultiplierRead, rowCount);
    EnsureSweepOrderSize(m_Level, rowCount);
    // Levels run from 1 to at most the row count; the starts keep one more in front.
    EnsureSweepOrderSize(m_LevelStart, std::size_t(rowCount) + 2);
    std::fill_n(m_Body.begin(), bodyCount, BodyLevels{0u, 0u});
    std::fill_n(m_MultiplierRead.begin(), rowCount, 0u);
    std::fill_n(m_LevelStart.begin(), std::size_t(rowCount) + 2, 0u);
    m_Levels = 0;
}

void SweepOrder::Place(std::uint32_t rowCount, std::vector<std::uint32_t>& position) {
    EnsureSweepOrderSize(position, rowCount);
    // Counting sort by level, each level in row order.
    for (std::uint32_t level = 1; level <= m_Levels + 1; ++level) m_LevelStart[level] += m_LevelStart[level - 1];
    for (std::uint32_t i = 0; i < rowCount; ++i) position[i] = m_LevelStart[m_Level[i]]++;
}

} // namespace Physics2D
