// The statics pass's per-pass copy of the static line segments it meets.
#include "collision/StaticSegmentCache.h"

#include "collision/StaticShapes.h"

namespace Collision2D {

void StaticSegmentCache::BeginPass(std::size_t slotCount) {
    if (m_Entries.size() < slotCount) m_Entries.resize(slotCount);
    if (++m_Pass == 0) {
        // Pass numbers start again: no entry may look filled in the new pass.
        for (StaticSegmentEntry& entry : m_Entries) entry.pass = 0;
        m_Pass = 1;
    }
}

StaticSegmentEntry& StaticSegmentCache::Fill(std::size_t slot, StaticCollisionLineSegment* segment) {
    StaticSegmentEntry& entry = m_Entries[slot];
    entry.pass = m_Pass;
    entry.visitStamp = 0;
    entry.segment = segment;
    if (segment == nullptr) return entry;
    const Math::LineSegment2D* shape = segment->GetLineSegment();
    entry.hasShape = shape != nullptr;
    if (shape != nullptr) {
        entry.a = shape->GetPointA();
        entry.b = shape->GetPointB();
    }
    entry.z = segment->GetZCollision();
    entry.marked = segment->GetMark() == 1;
    return entry;
}

void StaticSegmentCache::ClearVisitStamps() {
    for (StaticSegmentEntry& entry : m_Entries) entry.visitStamp = 0;
}

} // namespace Collision2D
