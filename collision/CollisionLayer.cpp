/*
 * Keeps a layer's moving objects, static circles, static segments and tile maps in one slot table
 * per kind and names each by an id built from its slot, Z and layer. AddObject and CloneObject
 * store through the same helpers, which return 0 when the table takes no more; a stored object
 * belongs to the layer and is deleted by it. Static shapes are also entered in the grid as they
 * are stored, so the grid has to be laid before they are added. Removal empties a table entry but
 * leaves the grid's lists alone.
 */
#include "collision/CollisionLayer.h"

#include "collision/DynamicObject.h"
#include "collision/StaticShapes.h"
#include "collision/TileMap.h"
#include "collision/Truncate.h"

#include <cmath>

namespace Collision2D {

namespace {
std::uint8_t s_LayerIndexCounter = 0;

template <class T>
void Grow(ObjectStore<T>& store, std::int32_t step) {
    store.capacity += step;
    store.slots.resize(static_cast<std::size_t>(store.capacity), nullptr);
}
} // namespace

std::uint8_t GetLayerIndexCounter() { return s_LayerIndexCounter; }
void SetLayerIndexCounter(std::uint8_t value) { s_LayerIndexCounter = value; }

// The counter has 8 bits, so after index 255 the next layer gets 0 again.
CollisionLayer::CollisionLayer() : m_Index(s_LayerIndexCounter++) {}

CollisionLayer::~CollisionLayer() {
    for (DynamicObject* object : m_Dynamic.slots) delete object;
    for (StaticCollisionCircle* circle : m_Circles.slots) delete circle;
    for (StaticCollisionLineSegment* segment : m_LineSegments.slots) delete segment;
    for (TileMap* map : m_TileMaps.slots) delete map;
}

std::uint32_t CollisionLayer::StoreDynamic(DynamicObject* object, const Math::Point2D& position) {
    std::int32_t slot = 0;
    if (!m_Dynamic.emptySlots.empty()) {
        // Freed slots are reused oldest first, so an old id can come to name the object that took
        // over its slot.
        slot = m_Dynamic.emptySlots.front();
        m_Dynamic.emptySlots.erase(m_Dynamic.emptySlots.begin());
    } else {
        // Ids cannot name slots beyond the kind's range of u.
        if (m_Dynamic.count > kMaximumDynamicSlot) return 0;
        // count rises here and removal does not lower it, so it marks the first slot not yet used,
        // not the number of live objects.
        slot = m_Dynamic.count++;
    }
    m_Dynamic.slots[static_cast<std::size_t>(slot)] = object;
    object->SetSlot(slot);
    object->SetPosition(position);
    // Growing as soon as the table is full keeps count below capacity, so the next store finds its
    // entry already there.
    if (m_Dynamic.count == m_Dynamic.capacity) Grow(m_Dynamic, kDynamicGrowth);
    return EncodeCollisionId(static_cast<std::uint32_t>(slot) + kDynamicObjectBase, m_Index, object->GetZCollision());
}

template <class Shape>
std::uint32_t CollisionLayer::StoreStatic(ObjectStore<Shape>& store, Shape* shape, std::uint32_t base) {
    // Slots come from count alone and removed ones are not filled again; the grid still lists
    // them, and a new shape would turn up in the old one's cells. A released table has no entries
    // to write to.
    if (store.released || store.count > kMaximumStaticSlot) return 0;
    const std::int32_t slot = store.count;
    store.slots[static_cast<std::size_t>(slot)] = shape;
    shape->SetSlot(slot);
    ++store.count;
    if (store.count == store.capacity) Grow(store, kStaticGrowth);
    // The smallest base is 535, so a real id is never 0 and 0 can mean failure.
    return EncodeCollisionId(static_cast<std::uint32_t>(slot) + base, m_Index, shape->GetZCollision());
}

// The position applies to dynamic objects and tile maps; static shapes keep their own coordinates.
// On 0 the object was not stored and stays with the caller.
std::uint32_t CollisionLayer::AddObject(MainCollisionObject& object, const Math::Point2D& position) {
    switch (object.GetKind()) {
    case KindDynamicObject:
        return StoreDynamic(static_cast<DynamicObject*>(&object), position);
    case KindStaticCircle: {
        auto* circle = static_cast<StaticCollisionCircle*>(&object);
        const std::uint32_t id = StoreStatic(m_Circles, circle, kStaticCircleBase);
        // StoreStatic has just raised count, so count - 1 is the new slot; after a failure it
        // would name some other shape.
        if (id != 0) RegisterStaticCircle(*circle, m_Circles.count - 1);
        return id;
    }
    case KindStaticLineSegment: {
        auto* segment = static_cast<StaticCollisionLineSegment*>(&object);
        const std::uint32_t id = StoreStatic(m_LineSegments, segment, kStaticLineSegmentBase);
        if (id != 0) RegisterStaticLineSegment(*segment, m_LineSegments.count - 1);
        return id;
    }
    case KindTileMap:
        return StoreTileMap(static_cast<TileMap*>(&object), position);
    default:
        // The reserved kinds and unknown kinds are not stored.
        return 0;
    }
}

std::uint32_t CollisionLayer::StoreTileMap(TileMap* map, const Math::Point2D& position) {
    if (m_TileMaps.count > kMaximumTileMapSlot) return 0;
    const std::int32_t slot = m_TileMaps.count;
    m_TileMaps.slots[static_cast<std::size_t>(slot)] = map;
    map->SetSlot(slot);
    map->SetPosition(position);
    ++m_TileMaps.count;
    if (m_TileMaps.count == m_TileMaps.capacity) Grow(m_TileMaps, kStaticGrowth);
    return EncodeCollisionId(static_cast<std::uint32_t>(slot) + kTileMapBase, m_Index, map->GetZCollision());
}

std::uint32_t CollisionLayer::CloneObject(std::uint32_t u, const Math::Point2D& position, void* owner) {
    const KindAndSlot named = ClassifyU(u);
    switch (named.kind) {
    case KindDynamicObject: {
        const DynamicObject* source = m_Dynamic.Find(named.slot);
        if (source == nullptr) return 0;
        DynamicObject* copy = new (__FILE__, __LINE__) DynamicObject(*source);
        copy->SetOwner(owner);
        const std::uint32_t id = StoreDynamic(copy, position);
        // The layer does not own the copy until it is stored, so a refused one is deleted here.
        if (id == 0) delete copy;
        return id;
    }
    case KindStaticCircle: {
        const StaticCollisionCircle* source = m_Circles.Find(named.slot);
        if (source == nullptr) return 0;
        StaticCollisionCircle* copy = source->Clone();
        const std::uint32_t id = StoreStatic(m_Circles, copy, kStaticCircleBase);
        if (id == 0) {
            delete copy;
            return 0;
        }
        RegisterStaticCircle(*copy, m_Circles.count - 1);
        return id;
    }
    case KindStaticLineSegment: {
        const StaticCollisionLineSegment* source = m_LineSegments.Find(named.slot);
        if (source == nullptr) return 0;
        StaticCollisionLineSegment* copy = source->Clone();
        const std::uint32_t id = StoreStatic(m_LineSegments, copy, kStaticLineSegmentBase);
        if (id == 0) {
            delete copy;
            return 0;
        }
        RegisterStaticLineSegment(*copy, m_LineSegments.count - 1);
        return id;
    }
    case KindTileMap: {
        const TileMap* source = m_TileMaps.Find(named.slot);
        if (source == nullptr) return 0;
        TileMap* copy = source->Clone();
        copy->SetOwner(owner);
        const std::uint32_t id = StoreTileMap(copy, position);
        if (id == 0) delete copy;
        return id;
    }
    default:
        return 0;
    }
}

void CollisionLayer::RemoveDynamicObject(std::int32_t slot) {
    DynamicObject* object = m_Dynamic.Find(slot);
    if (object == nullptr) return;
    delete object;
    // The entry is cleared because the destructor deletes whatever the table still holds. The slot
    // must be queued just once, or two objects would be given the same entry.
    m_Dynamic.slots[static_cast<std::size_t>(slot)] = nullptr;
    m_Dynamic.emptySlots.push_back(slot);
}

void CollisionLayer::RemoveStaticCircle(std::int32_t slot) {
    StaticCollisionCircle* circle = m_Circles.Find(slot);
    if (circle == nullptr) return;
    delete circle;
    // Grid cells go on listing this slot, so code walking their lists has to expect a null entry.
    m_Circles.slots[static_cast<std::size_t>(slot)] = nullptr;
    m_Circles.emptySlots.push_back(slot);
}

void CollisionLayer::RemoveStaticLineSegment(std::int32_t slot) {
    StaticCollisionLineSegment* segment = m_LineSegments.Find(slot);
    if (segment == nullptr) return;
    delete segment;
    m_LineSegments.slots[static_cast<std::size_t>(slot)] = nullptr;
    m_LineSegments.emptySlots.push_back(slot);
}

void CollisionLayer::RemoveTileMap(std::int32_t slot) {
    TileMap* map = m_TileMaps.Find(slot);
    if (map == nullptr) return;
    delete map;
    m_TileMaps.slots[static_cast<std::size_t>(slot)] = nullptr;
    m_TileMaps.emptySlots.push_back(slot);
}

void CollisionLayer::RemoveAllStaticCircles() {
    for (StaticCollisionCircle*& circle : m_Circles.slots) {
        delete circle;
        circle = nullptr;
    }
    m_Circles.slots.clear();
    // count keeps its value while the table is now empty, so the flag has to stop StoreStatic from
    // writing past the end.
    m_Circles.released = true;
}

void CollisionLayer::RemoveAllStaticLineSegments() {
    for (StaticCollisionLineSegment*& segment : m_LineSegments.slots) {
        delete segment;
        segment = nullptr;
    }
    m_LineSegments.slots.clear();
    m_LineSegments.released = true;
}

void CollisionLayer::SetGrid(const Math::Point2D& origin, std::int32_t width, std::int32_t height, std::int32_t ny,
                             std::int32_t nx, std::int32_t cellSize) {
    m_Grid.Build(origin, width, height, ny, nx, cellSize);
}

void CollisionLayer::RegisterStaticCircle(const StaticCollisionCircle& circle, std::int32_t slot) {
    const Math::Circle2D* shape = circle.GetCircle();
    if (shape == nullptr) return;
    const Math::Point2D& origin = m_Grid.GetOrigin();
    const float cx = shape->GetCenter().x - origin.x;
    const float cy = shape->GetCenter().y - origin.y;
    const float r = shape->GetRadius();
    const float size = m_Grid.GetCellSize();
    std::int32_t lastColumn = -1, lastCell = -1;
    // The outline is sampled once per degree, so cells lying wholly inside a large circle are not
    // listed.
    for (float theta = 0.0f; theta < 6.283185307179586f; theta += 0.017453292f) {
        // Adding 0.5 before truncating rounds to the nearest whole unit: with cells of 100, 99.6
        // becomes 100 and falls in column 1.
        const float px = static_cast<float>(TruncateToInt(cx + std::cos(theta) * r + 0.5f));
        const float py = static_cast<float>(TruncateToInt(cy + std::sin(theta) * r + 0.5f));
        const std::int32_t column = TruncateToInt(px / size);
        const std::int32_t cell = TruncateToInt(py / size);
        // Neighbouring samples often share a cell, and skipping repeats avoids searching the
        // cell's list again for each degree.
        if (column != lastColumn || cell != lastCell) {
            m_Grid.AddStaticCircle(column, cell, slot);
            lastColumn = column;
            lastCell = cell;
        }
    }
}

void CollisionLayer::RegisterStaticLineSegment(const StaticCollisionLineSegment& segment, std::int32_t slot) {
    const Math::LineSegment2D* shape = segment.GetLineSegment();
    if (shape == nullptr) return;
    const Math::Point2D& origin = m_Grid.GetOrigin();
    const Math::Point2D a(shape->GetPointA().x - origin.x, shape->GetPointA().y - origin.y);
    const Math::Point2D b(shape->GetPointB().x - origin.x, shape->GetPointB().y - origin.y);
    const Math::LineSegment2D local(a, b);
    const float s = m_Grid.GetCellSize();
    const std::int32_t ax = TruncateToInt(a.x / s), bx = TruncateToInt(b.x / s);
    const std::int32_t ay = TruncateToInt(a.y / s), by = TruncateToInt(b.y / s);
    std::int32_t x0 = ax < bx ? ax : bx, x1 = ax < bx ? bx : ax;
    std::int32_t y0 = ay < by ? ay : by, y1 = ay < by ? by : ay;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    // For a segment wholly right of a grid of 6 columns, x0 may be 7 while x1 is cut to 5, so the
    // loop does not run and nothing is listed; circles are clamped into border cells instead.
    if (x1 > m_Grid.GetNx() - 1) x1 = m_Grid.GetNx() - 1;
    if (y1 > m_Grid.GetNy() - 1) y1 = m_Grid.GetNy() - 1;
    const auto inBox = [s](const Math::Point2D& p, std::int32_t x, std::int32_t y) {
        return p.x >= static_cast<float>(x) * s && p.x <= static_cast<float>(x + 1) * s &&
               p.y >= static_cast<float>(y) * s && p.y <= static_cast<float>(y + 1) * s;
    };
    for (std::int32_t x = x0; x <= x1; ++x) {
        for (std::int32_t y = y0; y <= y1; ++y) {
            // A segment lying wholly inside a cell crosses no edge, so its ends are tested first.
            bool touches = inBox(a, x, y) || inBox(b, x, y);
            for (int e = 0; e < 4 && !touches; ++e) {
                // The range is a bounding box: from (50, 50) to (250, 250) with cells of 100 it
                // spans 9 cells, yet the segment does not touch cell (0, 2), which must fail here.
                const Math::Relation r = Math::IntersectLineSegments(local, m_Grid.At(x, y).edges[e]);
                touches = r == Math::RelationIntersect || r == Math::RelationCoincident;
            }
            if (touches) m_Grid.AddStaticLineSegment(x, y, slot);
        }
    }
}

} // namespace Collision2D
