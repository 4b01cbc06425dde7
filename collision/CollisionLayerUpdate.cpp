// A layer's frame: prepare every moving object, enter them into the grid, find the pairs
// whose swept rectangles meet, run the pair tests, test against the static world, and
// keep each pose as the next frame's old pose.
#include "collision/CollisionLayer.h"
#include "collision/DynamicObject.h"
#include "collision/StaticShapes.h"
#include "collision/SweepReach.h"
#include "collision/TileMap.h"

namespace Collision2D {

void CollisionLayer::Update(float elapsedSeconds) {
    // Read once for the loops of this function. An object placed at or beyond this slot while the
    // pairs are being tested would be neither entered in the grid nor given an old pose until the
    // next Update, although DispatchPairs and TestStatics read the count afresh.
    const std::int32_t count = m_Dynamic.count;
    for (std::int32_t slot = 1; slot < count; ++slot) {
        if (DynamicObject* object = m_Dynamic.Find(slot)) object->PrepareFrame();
    }
    for (std::int32_t slot = 1; slot < m_TileMaps.count; ++slot) {
        if (TileMap* map = m_TileMaps.Find(slot)) map->UpdateAnimation(elapsedSeconds);
    }

    // The cells' lists of moving objects are rebuilt from nothing each frame; without this, slots
    // entered in the last frame would still be paired in cells their objects have left.
    for (std::int32_t x = 0; x < m_Grid.GetNx(); ++x) {
        for (std::int32_t y = 0; y < m_Grid.GetNy(); ++y) m_Grid.ClearDynamicObjects(x, y);
    }
    for (std::int32_t slot = 1; slot < count; ++slot) {
        DynamicObject* object = m_Dynamic.Find(slot);
        // An object without a current frame stays out of the grid, and so out of FindPairs, which
        // takes its objects from the cell lists alone.
        if (object == nullptr || object->GetCurrentFrame() == nullptr) continue;
        const KelRect& swept = object->GetSweptRectangle();
        std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The lower left and upper right corners give an inclusive range of cells: x0 = 2, x1 = 3
        // and y0 = y1 = 5 enter the slot in two cells. The range is kept on the object because
        // TestStatics walks the same cells later.
        m_Grid.FindCell(swept.left, swept.bottom, x0, y0);
        m_Grid.FindCell(swept.right, swept.top, x1, y1);
        object->SetCellRange(x0, x1, y0, y1);
        for (std::int32_t x = x0; x <= x1; ++x) {
            for (std::int32_t y = y0; y <= y1; ++y) m_Grid.AddDynamicObject(x, y, slot);
        }
    }

    FindPairs();
    DispatchPairs();
    TestStatics();

    // The old poses are replaced only after pairs, static shapes and tile maps have been tested,
    // since the movement of this frame is measured from them.
    for (std::int32_t slot = 1; slot < count; ++slot) {
        DynamicObject* object = m_Dynamic.Find(slot);
        if (object != nullptr && object->GetCurrentFrame() != nullptr) object->UpdateOldPose();
    }
}

void CollisionLayer::FindPairs() {
    for (std::int32_t x = 0; x < m_Grid.GetNx(); ++x) {
        for (std::int32_t y = 0; y < m_Grid.GetNy(); ++y) {
            const SlotList& list = m_Grid.At(x, y).dynamicObjects;
            for (std::int32_t l = 0; l < list.count; ++l) {
                DynamicObject* a = m_Dynamic.Find(list.slots[static_cast<std::size_t>(l)]);
                if (a == nullptr) continue;
                // Starting behind l meets each pair of list places once and never an object with
                // itself: three entries give (0,1), (0,2) and (1,2). Objects sharing several cells
                // still come up once in each shared cell.
                for (std::int32_t m = l + 1; m < list.count; ++m) {
                    DynamicObject* b = m_Dynamic.Find(list.slots[static_cast<std::size_t>(m)]);
                    // The filter is asked of a alone, with b's z value; b is not asked about a.
                    if (b == nullptr || !a->GetCanCollid(b->GetZCollision())) continue;
                    if (!RectanglesOverlap(a->GetSweptRectangle(), b->GetSweptRectangle())) continue;
                    DynamicObject* registrant = nullptr;
                    DynamicObject* other = nullptr;
                    // One side only carries the pair, so DispatchPairs runs it from that object.
                    // Movement goes before the idle setting, and a before b: if a rests and b
                    // moved, b registers a, even when a updates on idle. Two resting objects
                    // without that setting are not registered at all.
                    if (a->HasMoved()) {
                        registrant = a, other = b;
                    } else if (b->HasMoved()) {
                        registrant = b, other = a;
                    } else if (a->GetUpdateOnIdle()) {
                        registrant = a, other = b;
                    } else if (b->GetUpdateOnIdle()) {
                        registrant = b, other = a;
                    } else {
                        continue;
                    }
                    registrant->AddCandidatePartner(other->GetSlot());
                }
            }
        }
    }
}

void CollisionLayer::DispatchPairs() {
    m_CandidatePairs = 0;
    for (std::int32_t slot = 1; slot < m_Dynamic.count; ++slot) {
        DynamicObject* object = m_Dynamic.Find(slot);
        if (object == nullptr || object->GetCurrentFrame() == nullptr) continue;
        // Counted before the partners are looked up, so the figure includes candidates that turn
        // out to be gone.
        m_CandidatePairs += object->GetCandidateCount();
        for (std::int32_t i = 0; i < object->GetCandidateCount(); ++i) {
            // Candidates are slots, not pointers, so a partner removed by an earlier test in this
            // loop is found as null and passed over.
            DynamicObject* partner = m_Dynamic.Find(object->GetCandidate(i));
            if (partner == nullptr) continue;
            // Shapes are compared only when both objects have type 1; if either has another type,
            // the pair falls back to bounding rectangles.
            if (object->GetCollisionType() == 1 && partner->GetCollisionType() == 1) {
                object->CollideGeometry(*partner, m_Index);
            } else {
                object->CollideBoundingRectangles(*partner, m_Index);
            }
        }
    }
}

void CollisionLayer::TestStatics() {
    // Nothing in the pass adds, removes or reshapes a static segment.
    m_SegmentCache.BeginPass(m_LineSegments.slots.size());
    // Must come before the loops below, which read each cell's static slots through
    // GetStaticSlots.
    m_Grid.RefreshStaticIndex();
    for (std::int32_t slot = 1; slot < m_Dynamic.count; ++slot) {
        DynamicObject* object = m_Dynamic.Find(slot);
        if (object == nullptr || object->GetCurrentFrame() == nullptr) continue;
        // Three cases follow: a moved object is swept, a resting one that updates on idle is
        // tested where it stands, and any other resting one meets tile maps only.
        const bool sweep = object->HasMoved();
        if (!sweep && !object->GetUpdateOnIdle()) {
            // Tile maps meet every object, whatever its movement.
            TestTileMaps(*object);
            continue;
        }
        // A fresh stamp stands for clearing every static shape's mark for this object.
        if (++m_VisitStamp == 0) {
            // After 4294967295 the stamp wraps to 0, and marks left from the earlier round could
            // equal a coming stamp and hide their shapes. All marks go back to 0 and counting
            // restarts at 1, so 0 never stands for a current object.
            for (StaticCollisionCircle* c : m_Circles.slots) {
                if (c != nullptr) c->SetVisitStamp(0);
            }
            m_SegmentCache.ClearVisitStamps();
            m_VisitStamp = 1;
        }
        // With another type the static shapes are not tested, yet those met in the cells are still
        // stamped and marked below. The mark therefore means that an object reached the shape's
        // cell and passed the z filter, not that it was hit.
        const bool shapes = object->GetCollisionType() == 1;
        // Segments out of the sweep's reach are not swept; the last sweep's placements at
        // time t are still left as a sweep that found nothing leaves them.
        const SweepReach reach = sweep && shapes ? FindSweepReach(*object) : SweepReach();
        // Tells whether the latest shape in the walk was skipped instead of swept. Swept then
        // skipped leaves it true, and the object is placed after the loops; skipped then swept
        // leaves it false, because the real sweep has left its own placements.
        bool skippedLast = false;
        std::int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        object->GetCellRange(x0, x1, y0, y1);
        for (std::int32_t x = x0; x <= x1; ++x) {
            for (std::int32_t y = y0; y <= y1; ++y) {
                const CollisionGrid::StaticSlots cell = m_Grid.GetStaticSlots(x, y);
                // Circles and segments lie in one run of slots: the circles end where the segments
                // begin, and the segments end at cell.end.
                for (const std::int32_t* listedCircle = cell.circles; listedCircle != cell.segments; ++listedCircle) {
                    StaticCollisionCircle* circle = m_Circles.Find(*listedCircle);
                    // A shape listed in four cells of the object's range is tested in the first
                    // and recognised by its stamp in the other three.
                    if (circle == nullptr || circle->GetVisitStamp() == m_VisitStamp ||
                        !object->GetCanCollid(circle->GetZCollision())) {
                        continue;
                    }
                    if (shapes) {
                        if (sweep) {
                            object->SweepAgainstStaticCircle(*circle, m_Index);
                            if (circle->GetCircle() != nullptr) skippedLast = false;
                        } else {
                            object->TestAgainstStaticCircle(*circle, m_Index);
                        }
                    }
                    circle->SetVisitStamp(m_VisitStamp);
                    circle->SetMark(1);
                }
                for (const std::int32_t* listedSegment = cell.segments; listedSegment != cell.end; ++listedSegment) {
                    const std::int32_t listed = *listedSegment;
                    // A slot outside the store names no segment (as the store's lookup says).
                    if (listed <= 0 || static_cast<std::size_t>(listed) >= m_SegmentCache.GetSize()) continue;
                    const auto at = static_cast<std::size_t>(listed);
                    // An entry is filled when the pass first meets its slot and reused for later
                    // objects. An emptied slot gives an entry with a null segment, which the next
                    // check drops.
                    StaticSegmentEntry& entry =
                        m_SegmentCache.IsFilled(at) ? m_SegmentCache.At(at) : m_SegmentCache.Fill(at, m_LineSegments.Find(listed));
                    if (entry.segment == nullptr || entry.visitStamp == m_VisitStamp || !object->GetCanCollid(entry.z)) {
                        continue;
                    }
                    if (shapes) {
                        // A sweep of a segment without a shape changes nothing.
                        if (sweep && entry.hasShape && reach.Excludes(entry.a, entry.b)) {
                            object->SkipSweepAgainstStaticLineSegment();
                            skippedLast = true;
                        } else if (sweep) {
                            object->SweepAgainstStaticLineSegment(*entry.segment, m_Index);
                            if (entry.hasShape) skippedLast = false;
                        } else {
                            object->TestAgainstStaticLineSegment(*entry.segment, m_Index);
                        }
                    }
                    entry.visitStamp = m_VisitStamp;
                    // The flag in the entry spares setting the mark again for each further object
                    // that meets the segment.
                    if (!entry.marked) {
                        entry.segment->SetMark(1);
                        entry.marked = true;
                    }
                }
            }
        }
        if (skippedLast) object->PlaceAtLastSubStepEnd();
        TestTileMaps(*object);
    }
}

void CollisionLayer::TestTileMaps(DynamicObject& object) {
    // Tile maps are not looked up through the grid; every present map is checked against the
    // object by z value and rectangle.
    for (std::int32_t slot = 1; slot < m_TileMaps.count; ++slot) {
        TileMap* map = m_TileMaps.Find(slot);
        if (map == nullptr || !object.GetCanCollid(map->GetZCollision())) continue;
        // The swept rectangle is used, not just the final position, so an object that crosses a
        // map within one frame still reaches Collide.
        if (!RectanglesOverlap(object.GetSweptRectangle(), map->GetCurrentRectangle())) continue;
        map->Collide(object, m_Index);
    }
}

} // namespace Collision2D
