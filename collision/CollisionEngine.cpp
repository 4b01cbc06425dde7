/*
 * Holds the ordered collision layers and carries out operations on objects named by id.
 * DecodeCollisionId yields a layer index and a u value, and ClassifyU splits u into a kind and a
 * slot; the Find methods accept only their own kind, and most setters and getters are built on
 * them. Ids contain layer positions, so the order of the layers must not change while ids are in
 * use. Clear and Load also manage id counters that live outside the engine, which is why Load
 * saves them first and puts them back on failure.
 */
#include "collision/CollisionEngine.h"

#include "collision/CollisionLayer.h"
#include "collision/DynamicObject.h"
#include "collision/InterpolationLimit.h"
#include "collision/StaticShapes.h"
#include "collision/TileMap.h"
#include "core/CountedList.h"
#include "core/File.h"

namespace Collision2D {

namespace {
// Smallest cell size SetLayerGrid will use; smaller requests, zero and negatives included, are
// raised to it, which also keeps its divisions away from zero.
constexpr std::int32_t kMinimumCellSize = 50;
// A layer record holds at least its four empty lists, four stores, two bytes, the
// reserved values and a one-cell grid.
constexpr std::size_t kMinimumLayerRecord = 16 + 32 + 2 + 24 + 28 + CollisionGrid::kMinimumCellRecord;
} // namespace

// Goes through Clear, so destroying an engine also resets the shared id counters.
CollisionEngine::~CollisionEngine() { Clear(); }

// The result is the layer's position in the list, the same number that ids carry to name their
// layer.
std::int32_t CollisionEngine::AddLayer() {
    m_Layers.emplace_back(new CollisionLayer());
    return static_cast<std::int32_t>(m_Layers.size() - 1);
}

CollisionLayer* CollisionEngine::LayerOf(std::uint32_t id) const {
    return GetLayer(DecodeCollisionId(id).layer);
}

// A layer index with no layer gives 0, the same answer as an object the layer did not take.
std::uint32_t CollisionEngine::AddObject(MainCollisionObject& object, std::uint8_t layer,
                                         const Math::Point2D& position) {
    CollisionLayer* target = GetLayer(layer);
    return target != nullptr ? target->AddObject(object, position) : 0;
}

// The clone goes into the layer of the original, which is why only the u part of the id is passed
// on. The result is 0 when the id's layer does not exist.
std::uint32_t CollisionEngine::CloneObject(std::uint32_t id, const Math::Point2D& position, void* owner) {
    CollisionLayer* layer = LayerOf(id);
    return layer != nullptr ? layer->CloneObject(DecodeCollisionId(id).u, position, owner) : 0;
}

// The kind decides which store of the layer the slot refers to, since the same slot number can
// occur in several stores. Ids of no known kind are ignored.
void CollisionEngine::RemoveObject(std::uint32_t id) {
    CollisionLayer* layer = LayerOf(id);
    if (layer == nullptr) return;
    const KindAndSlot named = ClassifyU(DecodeCollisionId(id).u);
    switch (named.kind) {
    case KindStaticCircle: layer->RemoveStaticCircle(named.slot); break;
    case KindStaticLineSegment: layer->RemoveStaticLineSegment(named.slot); break;
    case KindTileMap: layer->RemoveTileMap(named.slot); break;
    case KindDynamicObject: layer->RemoveDynamicObject(named.slot); break;
    default: break;
    }
}

// Covers circles and line segments only; tile maps and dynamic objects stay in the layer.
void CollisionEngine::RemoveAllStaticObjects(std::uint8_t layer) {
    if (CollisionLayer* target = GetLayer(layer)) {
        target->RemoveAllStaticCircles();
        target->RemoveAllStaticLineSegments();
    }
}

// The kind must be checked before the slot is used: a slot taken from a circle's id could
// otherwise pick an unrelated dynamic object. The three lookups below follow the same pattern.
DynamicObject* CollisionEngine::FindDynamicObject(std::uint32_t id) const {
    CollisionLayer* layer = LayerOf(id);
    const KindAndSlot named = ClassifyU(DecodeCollisionId(id).u);
    if (layer == nullptr || named.kind != KindDynamicObject) return nullptr;
    return layer->FindDynamicObject(named.slot);
}

StaticCollisionCircle* CollisionEngine::FindStaticCircle(std::uint32_t id) const {
    CollisionLayer* layer = LayerOf(id);
    const KindAndSlot named = ClassifyU(DecodeCollisionId(id).u);
    if (layer == nullptr || named.kind != KindStaticCircle) return nullptr;
    return layer->FindStaticCircle(named.slot);
}

StaticCollisionLineSegment* CollisionEngine::FindStaticLineSegment(std::uint32_t id) const {
    CollisionLayer* layer = LayerOf(id);
    const KindAndSlot named = ClassifyU(DecodeCollisionId(id).u);
    if (layer == nullptr || named.kind != KindStaticLineSegment) return nullptr;
    return layer->FindStaticLineSegment(named.slot);
}

TileMap* CollisionEngine::FindTileMap(std::uint32_t id) const {
    CollisionLayer* layer = LayerOf(id);
    const KindAndSlot named = ClassifyU(DecodeCollisionId(id).u);
    if (layer == nullptr || named.kind != KindTileMap) return nullptr;
    return layer->FindTileMap(named.slot);
}

// An id has a single kind, so at most one of these lookups can succeed and their order does not
// affect the answer.
MainCollisionObject* CollisionEngine::GetCollisionObject(std::uint32_t id) const {
    if (DynamicObject* object = FindDynamicObject(id)) return object;
    if (StaticCollisionCircle* circle = FindStaticCircle(id)) return circle;
    if (StaticCollisionLineSegment* segment = FindStaticLineSegment(id)) return segment;
    if (TileMap* map = FindTileMap(id)) return map;
    return nullptr;
}

CollisionResults* CollisionEngine::GetObjectCollisionData(std::uint32_t id) const {
    DynamicObject* object = FindDynamicObject(id);
    return object != nullptr ? &object->GetResults() : nullptr;
}

bool CollisionEngine::ObjectInCollision(std::uint32_t id) const {
    const DynamicObject* object = FindDynamicObject(id);
    return object != nullptr && object->GetResults().HasAny();
}

// Dynamic objects and tile maps can be moved; the id of a static circle or line segment is ignored
// without notice.
void CollisionEngine::SetObjectPosition(std::uint32_t id, const Math::Point2D& position) {
    if (DynamicObject* object = FindDynamicObject(id)) {
        object->SetPosition(position);
    } else if (TileMap* map = FindTileMap(id)) {
        map->SetPosition(position);
    }
}

void CollisionEngine::SetObjectOldPosition(std::uint32_t id, const Math::Point2D& position) {
    if (DynamicObject* object = FindDynamicObject(id)) object->SetOldPosition(position);
}

void CollisionEngine::SetObjectOrientation(std::uint32_t id, float degrees) {
    if (DynamicObject* object = FindDynamicObject(id)) object->SetOrientation(degrees);
}

void CollisionEngine::SetObjectOldOrientation(std::uint32_t id, float degrees) {
    if (DynamicObject* object = FindDynamicObject(id)) object->SetOldOrientation(degrees);
}

void CollisionEngine::SetObjectCenter(std::uint32_t id, const Math::Point2D& center) {
    if (DynamicObject* object = FindDynamicObject(id)) {
        object->SetCenter(center);
    } else if (TileMap* map = FindTileMap(id)) {
        map->SetCenter(center);
    }
}

// Returns 0 for an id without a kind or with slot 0. Any other id is returned unchanged, even when
// no object is found, so a nonzero result does not prove that something was set.
std::uint32_t CollisionEngine::SetObjectZCollision(std::uint32_t id, std::uint8_t z) {
    const KindAndSlot named = ClassifyU(DecodeCollisionId(id).u);
    if (named.kind == KindNone || named.slot == 0) return 0;
    if (DynamicObject* object = FindDynamicObject(id)) {
        object->SetZCollision(z);
    } else if (StaticCollisionCircle* circle = FindStaticCircle(id)) {
        circle->SetZCollision(z);
    } else if (StaticCollisionLineSegment* segment = FindStaticLineSegment(id)) {
        segment->SetZCollision(z);
    } else if (TileMap* map = FindTileMap(id)) {
        map->SetZCollision(z);
    }
    return id;
}

// For a dynamic object this writes the frame rectangle, which GetObjectBoundingRectangle reads
// back. For a tile map it writes the current rectangle, which GetCurrentObjectBoundingRectangle
// reads back.
bool CollisionEngine::SetObjectBoundingRectangle(std::uint32_t id, const KelRect& rect) {
    if (DynamicObject* object = FindDynamicObject(id)) {
        object->SetFrameRectangle(rect);
        return true;
    }
    // A tile map's current rectangle holds until its next update recomputes it.
    if (TileMap* map = FindTileMap(id)) {
        map->SetCurrentRectangle(rect);
        return true;
    }
    return false;
}

// When the result is false, rect keeps the value the caller gave it.
bool CollisionEngine::GetObjectBoundingRectangle(std::uint32_t id, KelRect& rect) const {
    if (const DynamicObject* object = FindDynamicObject(id)) {
        rect = object->GetFrameRectangle();
        return true;
    }
    if (const TileMap* map = FindTileMap(id)) {
        rect = map->GetBoundingRectangle();
        return true;
    }
    return false;
}

bool CollisionEngine::GetCurrentObjectBoundingRectangle(std::uint32_t id, KelRect& rect) const {
    if (const DynamicObject* object = FindDynamicObject(id)) {
        rect = object->GetCurrentBoundingRectangle();
        return true;
    }
    if (const TileMap* map = FindTileMap(id)) {
        rect = map->GetCurrentRectangle();
        return true;
    }
    return false;
}

void CollisionEngine::SetLayerGrid(std::uint32_t layer, const Math::Point2D& origin, std::int32_t width,
                                   std::int32_t height, std::int32_t cellSize) {
    CollisionLayer* target = layer < m_Layers.size() ? m_Layers[layer].get() : nullptr;
    if (target == nullptr || width < 0 || height < 0) return;
    // The added one covers the remainder of the division. A width of 800 and a height of 600 with
    // cell size 64 give 600 / 64 + 1 = 10 and 800 / 64 + 1 = 13 cells; a requested size of 20
    // becomes 50 and gives 13 and 17. The count taken from the height is passed first.
    const std::int32_t size = cellSize > kMinimumCellSize ? cellSize : kMinimumCellSize;
    target->SetGrid(origin, width, height, height / size + 1, width / size + 1, size);
}

void CollisionEngine::Update(float elapsedSeconds) {
    for (auto& layer : m_Layers) layer->Update(elapsedSeconds);
}

// The layers go first, then numbering starts over. The maximum interpolation value is not reset
// here.
void CollisionEngine::Clear() {
    m_Layers.clear();
    SetLayerIndexCounter(0);
    StaticCollisionCircle::ResetIdCounter();
    StaticCollisionLineSegment::ResetIdCounter();
    TileMap::ResetIdCounter();
}

// Layers are written in list order, which Load relies on when it compares each layer's index with
// its position.
void CollisionEngine::Save(Core::File& file) const {
    file.WriteInt32(static_cast<std::int32_t>(m_Layers.size()));
    for (const auto& layer : m_Layers) layer->Save(file);
}

bool CollisionEngine::Load(Core::File& file) {
    // Taken before anything is read, because loading layers can move these counters.
    const std::uint8_t savedLayerCounter = GetLayerIndexCounter();
    const std::uint32_t savedCircleCounter = StaticCollisionCircle::GetIdCounter();
    const std::uint32_t savedSegmentCounter = StaticCollisionLineSegment::GetIdCounter();
    const std::int32_t savedTileMapCounter = TileMap::GetIdCounter();
    const auto restore = [&] {
        TileMap::RestoreIdCounter(savedTileMapCounter);
        SetLayerIndexCounter(savedLayerCounter);
        StaticCollisionCircle::RestoreIdCounter(savedCircleCounter);
        StaticCollisionLineSegment::RestoreIdCounter(savedSegmentCounter);
    };

    std::int32_t count = 0;
    // Layer positions are compared as bytes further down, so 256 layers is the most that can be
    // told apart: position 256 would wrap to 0. The limit counts the layers already present.
    if (!Core::ReadSignedCount(file, count, kMinimumLayerRecord) ||
        m_Layers.size() + static_cast<std::size_t>(count) > 256) {
        file.SetFailed();
        return false;
    }
    // One budget serves all layers of the record, while the limit and the layer counter are worked
    // on as local copies and published only on success.
    RecordBudget budget;
    std::int32_t maximum = GetMaximumInterpolationValue();
    std::uint8_t counter = savedLayerCounter;
    std::vector<std::unique_ptr<CollisionLayer>> read;
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<CollisionLayer> layer(new CollisionLayer());
        // Ids name layers by their position: a layer must come back where it stood.
        if (!layer->Load(file, budget, counter, maximum) ||
            layer->GetIndex() != static_cast<std::uint8_t>(m_Layers.size() + read.size())) {
            file.SetFailed();
            read.clear();
            restore();
            return false;
        }
        read.push_back(std::move(layer));
    }
    // Nothing was added to the engine until now, so a failed load leaves its layers alone. The
    // circle, segment and tile map counters stay where reading left them.
    for (auto& layer : read) m_Layers.push_back(std::move(layer));
    SetLayerIndexCounter(counter);
    RestoreMaximumInterpolationValue(maximum);
    return true;
}

} // namespace Collision2D
