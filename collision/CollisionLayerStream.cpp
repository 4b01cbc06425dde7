// A layer's record in the saved game.
#include "collision/CollisionLayer.h"
#include "collision/DynamicObject.h"
#include "collision/StaticShapes.h"
#include "collision/TileMap.h"
#include "core/CountedList.h"
#include "core/File.h"
#include "math/SavedValueBounds.h"

#include <algorithm>
#include <memory>

namespace Collision2D {

namespace {

// The smallest records, for bounding counts by the bytes left.
constexpr std::size_t kMinimumDynamicRecord = 400;

void SaveEmptySlots(Core::File& file, const std::vector<std::int32_t>& slots) {
    file.WriteInt32(static_cast<std::int32_t>(slots.size()));
    for (std::int32_t slot : slots) file.WriteInt32(slot);
}

bool LoadEmptySlots(Core::File& file, std::vector<std::int32_t>& slots) {
    std::int32_t n = 0;
    if (!Core::ReadSignedCount(file, n, 4)) return false;
    slots.assign(static_cast<std::size_t>(n), 0);
    for (std::int32_t& slot : slots) {
        if (!file.ReadInt32(slot)) return false;
    }
    return true;
}

// Every listed slot lies among the used ones, once.
bool EmptySlotsValid(const std::vector<std::int32_t>& slots, std::int32_t count) {
    std::vector<std::int32_t> sorted(slots);
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i] < 1 || sorted[i] >= count) return false;
        if (i > 0 && sorted[i] == sorted[i - 1]) return false;
    }
    return true;
}

// A released store keeps its count but holds nothing: it is written as all slots empty,
// so that its record still reads back.
template <class T>
std::vector<std::int32_t> WrittenEmptySlots(const ObjectStore<T>& store) {
    if (!store.released) return store.emptySlots;
    std::vector<std::int32_t> all;
    for (std::int32_t slot = 1; slot < store.count; ++slot) all.push_back(slot);
    return all;
}

template <class T>
void SaveStore(Core::File& file, const ObjectStore<T>& store) {
    file.WriteInt32(store.capacity);
    file.WriteInt32(store.count);
    for (std::int32_t slot = 1; slot < store.count; ++slot) {
        const T* object = store.Find(slot);
        if (object != nullptr) object->Save(file);
    }
}

// Reads capacity, count and the records of the slots not listed as empty. The store's
// counts must keep the layer's invariants: 1 <= count < capacity <= count + growth step,
// and count within the slots the kind's ids can name.
template <class T, class ReadOne>
bool LoadStore(Core::File& file, ObjectStore<T>& store, std::int32_t growth, std::int32_t maximumSlot,
               std::size_t minimumRecord, ReadOne readOne) {
    std::int32_t capacity = 0, count = 0;
    if (!file.ReadInt32(capacity) || !file.ReadInt32(count)) return false;
    if (count < 1 || count > maximumSlot + 1 || capacity <= count || capacity > count + growth ||
        !EmptySlotsValid(store.emptySlots, count)) {
        return false;
    }
    const std::uint64_t present = static_cast<std::uint64_t>(count - 1) - store.emptySlots.size();
    if (!Core::CountFits(file, present, minimumRecord)) return false;
    store.slots.assign(static_cast<std::size_t>(capacity), nullptr);
    store.capacity = capacity;
    store.count = count;
    std::vector<bool> empty(static_cast<std::size_t>(count), false);
    for (std::int32_t slot : store.emptySlots) empty[static_cast<std::size_t>(slot)] = true;
    for (std::int32_t slot = 1; slot < count; ++slot) {
        if (empty[static_cast<std::size_t>(slot)]) continue;
        std::unique_ptr<T> object(new (__FILE__, __LINE__) T());
        if (!readOne(*object, slot)) return false;
        store.slots[static_cast<std::size_t>(slot)] = object.release();
    }
    return true;
}

} // namespace

void CollisionLayer::Save(Core::File& file) const {
    SaveEmptySlots(file, m_Dynamic.emptySlots);
    SaveEmptySlots(file, WrittenEmptySlots(m_Circles));
    SaveEmptySlots(file, WrittenEmptySlots(m_LineSegments));
    SaveEmptySlots(file, m_TileMaps.emptySlots);
    SaveStore(file, m_Dynamic);
    SaveStore(file, m_Circles);
    SaveStore(file, m_LineSegments);
    SaveStore(file, m_TileMaps);
    file.WriteByte(GetLayerIndexCounter());
    file.WriteByte(m_Index);
    m_ReservedRect.Save(file);
    const float reserved[2] = {m_ReservedPoint.x, m_ReservedPoint.y};
    Math::WriteSavedValues(file, "a collision layer", reserved, 2);
    m_Grid.Save(file);
}

bool CollisionLayer::Load(Core::File& file, RecordBudget& budget, std::uint8_t& layerCounter,
                          std::int32_t& maximumInterpolation) {
    // A layer fresh from the constructor holds nothing yet; whatever is read goes into
    // its stores, which its destructor frees if the load fails part-way.
    std::int32_t lastMaximum = maximumInterpolation;
    bool ok = LoadEmptySlots(file, m_Dynamic.emptySlots) && LoadEmptySlots(file, m_Circles.emptySlots) &&
              LoadEmptySlots(file, m_LineSegments.emptySlots) && LoadEmptySlots(file, m_TileMaps.emptySlots);
    ok = ok && LoadStore(file, m_Dynamic, kDynamicGrowth, kMaximumDynamicSlot, kMinimumDynamicRecord,
                         [&](DynamicObject& object, std::int32_t slot) {
                             std::int32_t maximum = 0;
                             if (!object.Load(file, budget, maximum) || object.GetSlot() != slot) return false;
                             lastMaximum = maximum;
                             return true;
                         });
    ok = ok && LoadStore(file, m_Circles, kStaticGrowth, kMaximumStaticSlot, StaticCollisionCircle::kRecordSize,
                         [&](StaticCollisionCircle& circle, std::int32_t slot) {
                             circle.SetSlot(slot);
                             return circle.Load(file);
                         });
    ok = ok && LoadStore(file, m_LineSegments, kStaticGrowth, kMaximumStaticSlot,
                         StaticCollisionLineSegment::kRecordSize,
                         [&](StaticCollisionLineSegment& segment, std::int32_t slot) {
                             segment.SetSlot(slot);
                             return segment.Load(file);
                         });
    ok = ok && LoadStore(file, m_TileMaps, kStaticGrowth, kMaximumTileMapSlot, TileMap::kMinimumRecordSize,
                         [&](TileMap& map, std::int32_t slot) {
                             std::int32_t next = 0;
                             if (!map.Load(file, next)) return false;
                             map.SetSlot(slot);
                             // As the static shapes do, the stored running-id counter wins;
                             // the engine puts the old one back if the whole load fails.
                             TileMap::RestoreIdCounter(next);
                             return true;
                         });
    std::uint8_t counter = 0;
    float reserved[2];
    ok = ok && file.ReadByte(counter) && file.ReadByte(m_Index) && m_ReservedRect.Load(file) &&
         Math::ReadSavedValues(file, "a collision layer", reserved, 2) && m_Grid.Load(file);
    if (!ok) {
        file.SetFailed();
        return false;
    }
    m_ReservedPoint = Math::Point2D(reserved[0], reserved[1]);
    layerCounter = counter;
    maximumInterpolation = lastMaximum;
    return true;
}

} // namespace Collision2D
