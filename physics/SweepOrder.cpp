// Levels of the rows' dependencies and the visiting order they give.
#include "physics/SweepOrder.h"

#include <algorithm>

namespace Physics2D {

namespace {

// Grows without shrinking, so a steady pass allocates nothing.
void EnsureSize(std::vector<std::uint32_t>& values, std::size_t size) {
    if (values.size() < size) values.resize(size);
}

} // namespace

void SweepOrder::Order(const std::vector<SweepRowAccess>& rows, std::uint32_t rowCount, std::uint32_t bodyCount,
                       std::vector<std::uint32_t>& order) {
    const std::size_t resources = std::size_t(bodyCount) + rowCount;
    EnsureSize(m_LastWrite, resources);
    EnsureSize(m_LastRead, resources);
    EnsureSize(m_Level, rowCount);
    EnsureSize(order, rowCount);
    std::fill_n(m_LastWrite.begin(), resources, 0u);
    std::fill_n(m_LastRead.begin(), resources, 0u);

    // Resource k < bodyCount is body k's accumulator, bodyCount + i is row i's multiplier.
    std::uint32_t levels = 0;
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        const SweepRowAccess& row = rows[i];
        const std::uint32_t multiplier = bodyCount + i;
        std::uint32_t after = std::max({m_LastWrite[row.body1], m_LastWrite[row.body2], m_LastWrite[multiplier],
                                        m_LastRead[multiplier]});
        if (row.writes1) after = std::max(after, m_LastRead[row.body1]);
        if (row.writes2) after = std::max(after, m_LastRead[row.body2]);
        if (row.boundsRow >= 0) after = std::max(after, m_LastWrite[bodyCount + std::uint32_t(row.boundsRow)]);
        const std::uint32_t level = after + 1;
        m_Level[i] = level;
        levels = std::max(levels, level);

        for (std::uint32_t body : {row.body1, row.body2}) m_LastRead[body] = std::max(m_LastRead[body], level);
        if (row.writes1) m_LastWrite[row.body1] = level;
        if (row.writes2) m_LastWrite[row.body2] = level;
        m_LastWrite[multiplier] = level;
        if (row.boundsRow >= 0) {
            const std::uint32_t bounds = bodyCount + std::uint32_t(row.boundsRow);
            m_LastRead[bounds] = std::max(m_LastRead[bounds], level);
        }
    }

    // Counting sort by level, each level in row order.
    EnsureSize(m_LevelStart, std::size_t(levels) + 2);
    std::fill_n(m_LevelStart.begin(), std::size_t(levels) + 2, 0u);
    for (std::uint32_t i = 0; i < rowCount; ++i) ++m_LevelStart[m_Level[i] + 1];
    for (std::uint32_t level = 1; level <= levels + 1; ++level) m_LevelStart[level] += m_LevelStart[level - 1];
    for (std::uint32_t i = 0; i < rowCount; ++i) order[m_LevelStart[m_Level[i]]++] = i;
}

} // namespace Physics2D
