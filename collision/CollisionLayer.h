// One independent collision world: stores of moving objects, static circles, static line
// segments and tile maps addressed by slot, the broad-phase grid, and the frame update.
#pragma once

#include "collision/CollisionGrid.h"
#include "collision/CollisionId.h"
#include "collision/KelRect.h"
#include "collision/StaticSegmentCache.h"
#include "core/LuaMethodEntry.h"
#include "math/Point2D.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}

struct lua_State;
class LuaScript;

namespace Collision2D {

class DynamicObject;
class MainCollisionObject;
class StaticCollisionCircle;
class StaticCollisionLineSegment;
struct RecordBudget;

class TileMap;

// A store: slot 0 never used, `count` the next never-used slot, `capacity` entries held.
template <class T>
struct ObjectStore {
    std::vector<T*> slots;
    std::int32_t count = 1;
    std::int32_t capacity = 0;
    std::vector<std::int32_t> emptySlots;  // oldest first
    bool released = false;

    explicit ObjectStore(std::int32_t initialCapacity) : slots(static_cast<std::size_t>(initialCapacity), nullptr),
                                                         capacity(initialCapacity) {}
    // The object in a slot, null for slot 0, a slot never used, an emptied slot or a
    // released store.
    T* Find(std::int32_t slot) const {
        if (released || slot <= 0 || slot >= count || static_cast<std::size_t>(slot) >= slots.size()) return nullptr;
        return slots[static_cast<std::size_t>(slot)];
    }
};

class CollisionLayer {
public:
    static constexpr std::int32_t kDynamicGrowth = 25;
    static constexpr std::int32_t kStaticGrowth = 10;

    static constexpr const char* kScriptName = "CollisionLayer";
    static constexpr bool kHasObjectScript = false;

    CollisionLayer();
    virtual ~CollisionLayer();
    // Scripts hold a layer as a userdata ("CollisionLayer") that refers to it; they get
    // layers from the engine's owners and never make one.
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);
    CollisionLayer(const CollisionLayer&) = delete;
    CollisionLayer& operator=(const CollisionLayer&) = delete;

    // Takes ownership of the object on success (a non-zero id); 0 leaves it the caller's.
    std::uint32_t AddObject(MainCollisionObject& object, const Math::Point2D& position);
    std::uint32_t CloneObject(std::uint32_t u, const Math::Point2D& position, void* owner);
    void RemoveDynamicObject(std::int32_t slot);
    void RemoveStaticCircle(std::int32_t slot);
    void RemoveStaticLineSegment(std::int32_t slot);
    void RemoveTileMap(std::int32_t slot);
    void RemoveAllStaticCircles();
    void RemoveAllStaticLineSegments();
    void SetGrid(const Math::Point2D& origin, std::int32_t width, std::int32_t height, std::int32_t ny, std::int32_t nx,
                 std::int32_t cellSize);
    void Update(float elapsedSeconds);
    std::int32_t GetLineSegmentsNumber() const { return m_LineSegments.count; }
    std::int32_t GetCirclesNumber() const { return m_Circles.count; }

    DynamicObject* FindDynamicObject(std::int32_t slot) const { return m_Dynamic.Find(slot); }
    StaticCollisionCircle* FindStaticCircle(std::int32_t slot) const { return m_Circles.Find(slot); }
    StaticCollisionLineSegment* FindStaticLineSegment(std::int32_t slot) const { return m_LineSegments.Find(slot); }
    TileMap* FindTileMap(std::int32_t slot) const { return m_TileMaps.Find(slot); }

    const ObjectStore<DynamicObject>& GetDynamicStore() const { return m_Dynamic; }
    const ObjectStore<StaticCollisionCircle>& GetCircleStore() const { return m_Circles; }
    const ObjectStore<StaticCollisionLineSegment>& GetLineSegmentStore() const { return m_LineSegments; }
    const ObjectStore<TileMap>& GetTileMapStore() const { return m_TileMaps; }
    const CollisionGrid& GetGrid() const { return m_Grid; }
    std::uint8_t GetIndex() const { return m_Index; }
    const std::uint8_t& GetIndexRef() const { return m_Index; }

    // Registration of static shapes in the grid cells they pass through.
    void RegisterStaticCircle(const StaticCollisionCircle& circle, std::int32_t slot);
    void RegisterStaticLineSegment(const StaticCollisionLineSegment& segment, std::int32_t slot);

    // Script methods (CollisionLayerScript.cpp) and the tables they share with the
    // engine's: the present static shapes in slot order, each as itself; nothing once the
    // store was released.
    int ScriptGetLineSegments(lua_State* state);
    int ScriptGetCircles(lua_State* state);
    int ScriptGetLineSegmentsNumber(lua_State* state);
    int ScriptGetCirclesNumber(lua_State* state);
    static const LuaMethodEntry<CollisionLayer> s_ScriptMethods[];
    int PushStaticLineSegments(lua_State* state) const;
    int PushStaticCircles(lua_State* state) const;

    // Broad-phase figures of the last Update (for tuning and benchmarks).
    std::int64_t GetCandidatePairCount() const { return m_CandidatePairs; }

    void Save(Core::File& file) const;
    // Reads into a layer fresh from the constructor. Whole or not at all; on failure the
    // stream is failed. The layer index counter value the record carries is returned for
    // the caller to restore once its whole load succeeded.
    bool Load(Core::File& file, RecordBudget& budget, std::uint8_t& layerCounter, std::int32_t& maximumInterpolation);

private:
    std::uint32_t StoreDynamic(DynamicObject* object, const Math::Point2D& position);
    std::uint32_t StoreTileMap(TileMap* map, const Math::Point2D& position);
    template <class Shape>
    std::uint32_t StoreStatic(ObjectStore<Shape>& store, Shape* shape, std::uint32_t base);
    void FindPairs();
    void DispatchPairs();
    void TestStatics();
    void TestTileMaps(DynamicObject& object);

    ObjectStore<DynamicObject> m_Dynamic{25};
    ObjectStore<StaticCollisionCircle> m_Circles{10};
    ObjectStore<StaticCollisionLineSegment> m_LineSegments{10};
    ObjectStore<TileMap> m_TileMaps{10};
    std::uint8_t m_Index;
    KelRect m_ReservedRect;
    Math::Point2D m_ReservedPoint;
    CollisionGrid m_Grid;
    std::uint32_t m_VisitStamp = 0;
    StaticSegmentCache m_SegmentCache;
    std::int64_t m_CandidatePairs = 0;
};

// The process-wide counter that numbers layers as they are constructed.
std::uint8_t GetLayerIndexCounter();
void SetLayerIndexCounter(std::uint8_t value);

} // namespace Collision2D
