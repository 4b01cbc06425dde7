// The one entry point of 2D collision: the ordered collision layers, object access by
// collision id, and the frame update of every layer.
#pragma once

#include "collision/CollisionId.h"
#include "collision/KelRect.h"
#include "core/LuaMethodEntry.h"
#include "math/Point2D.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Core {
class File;
}

struct lua_State;
class LuaScript;

namespace Collision2D {

class CollisionLayer;
class CollisionResults;
class DynamicObject;
class MainCollisionObject;
class StaticCollisionCircle;
class StaticCollisionLineSegment;
class TileMap;

class CollisionEngine {
public:
    static constexpr const char* kScriptName = "CollisionEngine";
    static constexpr bool kHasObjectScript = false;

    CollisionEngine() = default;
    // Script constructor: the arguments are ignored; an empty engine.
    explicit CollisionEngine(lua_State* state);
    virtual ~CollisionEngine();
    // Scripts hold the engine as a userdata ("CollisionEngine") that refers to it.
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);
    CollisionEngine(const CollisionEngine&) = delete;
    CollisionEngine& operator=(const CollisionEngine&) = delete;

    std::int32_t AddLayer();
    std::size_t GetLayerCount() const { return m_Layers.size(); }
    CollisionLayer* GetLayer(std::size_t index) const {
        return index < m_Layers.size() ? m_Layers[index].get() : nullptr;
    }

    // The layer takes the object when the id is not 0; with 0 it stays the caller's.
    std::uint32_t AddObject(MainCollisionObject& object, std::uint8_t layer, const Math::Point2D& position);
    std::uint32_t CloneObject(std::uint32_t id, const Math::Point2D& position, void* owner);
    void RemoveObject(std::uint32_t id);
    void RemoveAllStaticObjects(std::uint8_t layer);

    // Lookups by id: null (or false) for an id that names nothing, including an id whose
    // layer or slot lies beyond the engine's current layers and stores.
    MainCollisionObject* GetCollisionObject(std::uint32_t id) const;
    DynamicObject* FindDynamicObject(std::uint32_t id) const;
    StaticCollisionCircle* FindStaticCircle(std::uint32_t id) const;
    StaticCollisionLineSegment* FindStaticLineSegment(std::uint32_t id) const;
    TileMap* FindTileMap(std::uint32_t id) const;
    CollisionResults* GetObjectCollisionData(std::uint32_t id) const;
    bool ObjectInCollision(std::uint32_t id) const;

    void SetObjectPosition(std::uint32_t id, const Math::Point2D& position);
    void SetObjectOldPosition(std::uint32_t id, const Math::Point2D& position);
    void SetObjectOrientation(std::uint32_t id, float degrees);
    void SetObjectOldOrientation(std::uint32_t id, float degrees);
    void SetObjectCenter(std::uint32_t id, const Math::Point2D& center);
    std::uint32_t SetObjectZCollision(std::uint32_t id, std::uint8_t z);
    // Dynamic objects only; false for other ids.
    bool SetObjectBoundingRectangle(std::uint32_t id, const KelRect& rect);
    bool GetObjectBoundingRectangle(std::uint32_t id, KelRect& rect) const;
    bool GetCurrentObjectBoundingRectangle(std::uint32_t id, KelRect& rect) const;

    void SetLayerGrid(std::uint32_t layer, const Math::Point2D& origin, std::int32_t width, std::int32_t height,
                      std::int32_t cellSize);
    void Update(float elapsedSeconds);
    void Clear();

    void Save(Core::File& file) const;
    // Appends the layers of the record. Whole or not at all: on any failure the stream is
    // failed and the engine and the process-wide counters are left as they were.
    bool Load(Core::File& file);

    // Script methods (CollisionEngineScript.cpp). Ids and layers are numbers; an id that
    // names nothing, or a layer index beyond the engine's layers, makes a getter push
    // nothing or its stated default and a setter change nothing. Getters push nothing
    // when their arguments are short.
    int ScriptSetMaximumInterpolationValue(lua_State* state);
    int ScriptGetMaximumInterpolationValue(lua_State* state);
    int ScriptObjectInCollision(lua_State* state);
    int ScriptSetObjectZCollision(lua_State* state);
    int ScriptGetObjectZCollision(lua_State* state);
    int ScriptSetDynamicObjectCanCollid(lua_State* state);
    int ScriptGetDynamicObjectCanCollid(lua_State* state);
    int ScriptSetDynamicObjectCollisionType(lua_State* state);
    int ScriptGetDynamicObjectCollisionType(lua_State* state);
    int ScriptSetDynamicObjectUpdateOnIdle(lua_State* state);
    int ScriptGetDynamicObjectUpdateOnIdle(lua_State* state);
    int ScriptSetDynamicObjectCollisionThickness(lua_State* state);
    int ScriptGetDynamicObjectCollisionThickness(lua_State* state);
    int ScriptSetDynamicObjectBoundingRectangleCheckingTileMap(lua_State* state);
    int ScriptGetDynamicObjectBoundingRectangleCheckingTileMap(lua_State* state);
    int ScriptGetStaticLineSegments(lua_State* state);
    int ScriptGetStaticCircles(lua_State* state);
    int ScriptGetStaticLineSegmentsNumber(lua_State* state);
    int ScriptGetStaticCirclesNumber(lua_State* state);
    int ScriptGetDynamicObjectLineSegments(lua_State* state);
    int ScriptGetDynamicObjectCircles(lua_State* state);
    int ScriptGetDynamicObjectHotSpots(lua_State* state);
    int ScriptGetCurrentDynamicObjectLineSegments(lua_State* state);
    int ScriptGetCurrentDynamicObjectCircles(lua_State* state);
    int ScriptGetCurrentDynamicObjectHotSpots(lua_State* state);
    int ScriptSetObjectBoundingRectangle(lua_State* state);
    int ScriptGetObjectBoundingRectangle(lua_State* state);
    int ScriptGetCurrentObjectBoundingRectangle(lua_State* state);
    static const LuaMethodEntry<CollisionEngine> s_ScriptMethods[];

private:
    // The dynamic object named by the id argument (stack index 2), or null.
    DynamicObject* ScriptDynamicObject(lua_State* state) const;
    // The layer named by the layer argument (stack index 2), or null.
    CollisionLayer* ScriptLayer(lua_State* state) const;

    CollisionLayer* LayerOf(std::uint32_t id) const;

    std::vector<std::unique_ptr<CollisionLayer>> m_Layers;
};

} // namespace Collision2D
