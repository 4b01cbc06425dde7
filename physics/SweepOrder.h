// The order in which a sweep visits the solver's rows. Two rows depend on each other when
// one writes what the other reads or writes (a body's accumulator, a row's multiplier);
// every such pair keeps its order, so each row sees exactly the values it would see in
// index order and the answers stay the same. Rows that depend on nothing in between are
// placed side by side, so that the processor works on several at once instead of waiting
// for one body's accumulator row after row.
#pragma once

#include <cstdint>
#include <vector>

namespace Physics2D {

struct SweepRowAccess {
    std::uint32_t body1;  // accumulator numbers, below the body count given to Order
    std::uint32_t body2;
    bool writes1;         // false for a side that never changes its accumulator
    bool writes2;
    std::int32_t boundsRow;  // the row whose multiplier bounds this one, or -1
};

class SweepOrder {
public:
    // Fills `order` with the row numbers in visiting order: by level, where a row's level is
    // one more than the highest level of the earlier rows it depends on, then by number.
    void Order(const std::vector<SweepRowAccess>& rows, std::uint32_t rowCount, std::uint32_t bodyCount,
               std::vector<std::uint32_t>& order);

private:
    std::vector<std::uint32_t> m_LastWrite;  // per body, then per row multiplier
    std::vector<std::uint32_t> m_LastRead;
    std::vector<std::uint32_t> m_Level;
    std::vector<std::uint32_t> m_LevelStart;
};

} // namespace Physics2D
