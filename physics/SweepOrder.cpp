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

std::uint32_t SweepOrder::Add(std::uint32_t row, const SweepRowAccess& access) {
    BodyLevels& body1 = m_Body[access.body1];
    BodyLevels& body2 = m_Body[access.body2];
    std::uint32_t after = std::max({body1.write, body2.write, m_MultiplierRead[row]});
    if (access.writes1) after = std::max(after, body1.read);
    if (access.writes2) after = std::max(after, body2.read);
    const std::int32_t bounds = access.boundsRow;
    if (bounds >= 0 && static_cast<std::uint32_t>(bounds) < row)
        after = std::max(after, m_Level[static_cast<std::uint32_t>(bounds)]);
    const std::uint32_t level = after + 1;
    m_Level[row] = level;
    m_Levels = std::max(m_Levels, level);
    ++m_LevelStart[level + 1];

    // Body 2 after body 1: one body on both sides is read and written once, at this level.
    body1.read = std::max(body1.read, level);
    body2.read = std::max(body2.read, level);
    if (access.writes1) body1.write = level;
    if (access.writes2) body2.write = level;
    if (bounds >= 0 && static_cast<std::uint32_t>(bounds) > row) {
        std::uint32_t& read = m_MultiplierRead[static_cast<std::uint32_t>(bounds)];
        read = std::max(read, level);
    }
    return level;
}

void SweepOrder::Place(std::uint32_t rowCount, std::vector<std::uint32_t>& position) {
    EnsureSweepOrderSize(position, rowCount);
    // Counting sort by level, each level in row order.
    for (std::uint32_t level = 1; level <= m_Levels + 1; ++level) m_LevelStart[level] += m_LevelStart[level - 1];
    for (std::uint32_t i = 0; i < rowCount; ++i) position[i] = m_LevelStart[m_Level[i]]++;
}

} // namespace Physics2D
