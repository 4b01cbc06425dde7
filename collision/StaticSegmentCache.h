// What the statics pass reads of each static line segment, copied once per pass into a
// flat array by slot: most segments a moving object's cells list lie beyond its reach,
// and this rejects them without fetching the segment and its shape from the heap.
// Entries are filled on a segment's first visit in a pass, so a script that moved a
// segment's ends, changed its Z or replaced it between passes is always seen.
#pragma once

#include "math/Point2D.h"

#include <cstdint>
#include <vector>

namespace Collision2D {

class StaticCollisionLineSegment;

struct StaticSegmentEntry {
    Math::Point2D a;
    Math::Point2D b;
    StaticCollisionLineSegment* segment = nullptr;  // null: no segment in the slot
    std::uint32_t pass = 0;                          // the pass the entry was filled in
    std::uint32_t visitStamp = 0;
    std::uint8_t z = 0;
    bool hasShape = false;
    bool marked = false;  // the segment's mark byte is already 1
};

class StaticSegmentCache {
public:
    // Starts a pass over a store of `slotCount` slots: every entry counts as unfilled.
    void BeginPass(std::size_t slotCount);
    // The entry of a slot for this pass, filled from `segment` (null for none) on the
    // pass's first request.
    StaticSegmentEntry& Fill(std::size_t slot, StaticCollisionLineSegment* segment);
    bool IsFilled(std::size_t slot) const { return m_Entries[slot].pass == m_Pass; }
    StaticSegmentEntry& At(std::size_t slot) { return m_Entries[slot]; }
    std::size_t GetSize() const { return m_Entries.size(); }
    // Called when the layer's visit stamps start again from 1.
    void ClearVisitStamps();

private:
    std::vector<StaticSegmentEntry> m_Entries;
    std::uint32_t m_Pass = 0;
};

} // namespace Collision2D
