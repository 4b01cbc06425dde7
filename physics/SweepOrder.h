// The order in which a sweep visits the solver's rows. Two rows depend on each other when
// one writes what the other reads or writes (a body's accumulator, a row's multiplier);
// every such pair keeps its order, so each row sees exactly the values it would see in
// index order and the answers stay the same. Rows that depend on nothing in between are
// placed side by side, so that the processor works on several at once instead of waiting
// for one body's accumulator row after row.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Physics2D {

struct SweepRowAccess {
    std::uint32_t body1;  // accumulator numbers, below the body count given to Begin
    std::uint32_t body2;
    bool writes1;         // false for a side that never changes its accumulator
    bool writes2;
    std::int32_t boundsRow;  // the row whose multiplier bounds this one (below the row count), or -1
};

// Rows are added one at a time in index order, so the solver can level each row while it
// prepares it: a row's level is one more than the highest level of the earlier rows it
// depends on. The visiting order is by level, then by number.
class SweepOrder {
public:
    void Begin(std::uint32_t rowCount, std::uint32_t bodyCount);
    // Row `row` (one more than the row added last, starting at 0).
    void Add(std::uint32_t row, const SweepRowAccess& access);
    // The visiting position of each of the first `rowCount` rows added since Begin.
    void Place(std::uint32_t rowCount, std::vector<std::uint32_t>& position);

private:
    // Per body, the highest level that wrote and that read its accumulator, side by side
    // since a row looks at both.
    struct BodyLevels {
        std::uint32_t write;
        std::uint32_t read;
    };
    std::vector<BodyLevels> m_Body;
    // Per row, the highest level of an earlier row bounded by its multiplier. A row's own
    // multiplier is written by that row alone, so an earlier row's is its level and a later
    // row's is still unwritten.
    std::vector<std::uint32_t> m_MultiplierRead;
    std::vector<std::uint32_t> m_Level;
    std::vector<std::uint32_t> m_LevelStart;
    std::uint32_t m_Levels = 0;
};

// Inline: the solver levels each row as it prepares it.
inline void SweepOrder::Add(std::uint32_t row, const SweepRowAccess& access) {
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
}

} // namespace Physics2D
