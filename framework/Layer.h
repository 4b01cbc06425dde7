// One plane of a level: its game objects (updated in identifier order, found by name),
// the pending lists through which they enter and leave between frames, the scene group
// their nodes hang below, and the collision layer that holds its static shapes.
#pragma once
#include "core/LuaMethodEntry.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "engine/TransformationGroup.h"
#include "framework/ObjectLayer.h"
#include "math/Color.h"
#include "math/Point2D.h"

#include <cstdint>
#include <map>
#include <vector>

struct lua_State;
class LuaScript;

namespace Kelvane {

class GameObject;
struct StaticCollisionData;

class Layer : public ObjectLayer {
    CORE_DECLARE_CLASS(Kelvane::Layer)
public:
    static constexpr const char* kScriptName = "Layer";

    using ObjectList = std::vector<Core::SmartPointer<GameObject>>;

    // Made by the class registry for a load: the record supplies the collision layer.
    Layer();
    // A layer at depth `zOrder`; with `createCollisionLayer` it gets a new layer of the
    // game's collision engine (none while no game runs).
    Layer(float zOrder, bool createCollisionLayer);
    // Script constructor: (z order) when given; always a new collision layer.
    explicit Layer(lua_State* state);
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    ~Layer() override;

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* state) override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    virtual void OnUpdate(float dt) {}
    virtual void TearDown();

    // ObjectLayer: the object keeps its place in the name index under its new name, and
    // leaves at the next update.
    void RenameGameObject(GameObject& object, const Core::String& newName) override;
    void RemoveGameObject(GameObject& object) override;

    // Appends to the pending additions and the name index, no questions asked.
    void InsertGameObject(GameObject& object);
    // False for a null, placed or torn-down object and when a networked one is refused.
    bool AddGameObject(GameObject* object, bool networked = false, Core::Object* owner = nullptr);
    // Appends to the pending removals (once) and leaves the name index.
    void DetachGameObject(GameObject& object);
    // A clone of the session's base object of that name, added networked; host only.
    GameObject* CreateNetworkObject(const Core::String& name, Core::Object* owner);

    void CollectGameObjects(std::vector<GameObject*>& list) const;
    void CollectGameObjectsByName(const Core::String& name, std::vector<GameObject*>& list) const;
    // The name index's list of `name` (insertion order); null when the name is absent.
    const ObjectList* FindNameList(const Core::String& name) const;
    std::size_t GetGameObjectsCount() const { return m_UpdateSet.size(); }
    const std::map<std::uint32_t, Core::SmartPointer<GameObject>>& GetUpdateSet() const { return m_UpdateSet; }
    const ObjectList& GetPendingAdditions() const { return m_PendingAdditions; }
    const ObjectList& GetPendingRemovals() const { return m_PendingRemovals; }
    void EndAllObjects();

    void Update(float dt);

    const Core::String& GetName() const { return m_Name; }
    void SetName(const Core::String& name) { m_Name = name; }
    float GetZOrder() const override { return m_ZOrder; }
    void SetZOrder(float z);
    float GetScaleX() const { return m_ScaleX; }
    float GetScaleY() const { return m_ScaleY; }
    void SetScale(float x, float y);
    float GetRotation() const { return m_Rotation; }
    void SetRotation(float degrees);
    std::int32_t GetIndex() const { return m_Index; }
    void SetIndex(std::int32_t index) { m_Index = index; }
    bool IsTornDown() const { return m_TornDown != 0; }
    Engine::TransformationGroup& GetGroup() { return *m_Group; }
    const Core::SmartPointer<Engine::TransformationGroup>& GetGroupPointer() const { return m_Group; }

    // Static shapes in the layer's collision layer; the collision id, 0 when none was added.
    std::uint8_t GetCollisionLayerId() const { return m_CollisionLayerId; }
    std::uint32_t AddStaticSegment(const Math::Point2D& a, const Math::Point2D& b, std::uint8_t z,
                                   std::uint32_t userId);
    std::uint32_t AddStaticCircle(const Math::Point2D& center, float radius, std::uint8_t z, std::uint32_t userId);
    // Adds what `data` holds.
    void AddStaticCollision(const StaticCollisionData& data);
    // Reads a static-collision text file (path as given, through the resolver); false when
    // it cannot be read or a record does not parse (the records before it are added).
    bool ReadStaticCollisionFile(const char* path);
    // The collision grid's square cells, world units a side.
    static constexpr std::int32_t kCollisionCellSize = 100;
    // The most cells a script's grid may have: the grid is built in the call and every cell
    // is written in a save (88 bytes at least), so a larger one could never be saved, and at
    // its largest (2^31 units a side) it asked for some 4e14 cells.
    static std::uint64_t MostCollisionCells();
    // The cells of a width x height grid: a row and a column beyond the last whole ones.
    static std::uint64_t CollisionCells(std::int32_t width, std::int32_t height);
    void SetCollisionProperties(const Math::Point2D& origin, std::int32_t width, std::int32_t height);

    // The collision-data display: a circle or line object per static shape.
    void SetVisibleCollisionData(bool visible);
    void RedrawCollisionDataAfterLoad();
    bool GetVisibleCollisionData() const { return m_VisibleCollisionData != 0; }
    void SetCollisionDataColor(const Math::Color& color);
    const Math::Color& GetCollisionDataColor() const { return m_CollisionDataColor; }
    std::size_t GetLineVisualCount() const { return m_LineVisuals.size(); }
    std::size_t GetCircleVisualCount() const { return m_CircleVisuals.size(); }
    GameObject* GetLineVisual(std::size_t index) const { return m_LineVisuals[index].visual.Get(); }
    GameObject* GetCircleVisual(std::size_t index) const { return m_CircleVisuals[index].visual.Get(); }
    void SetVisibleLayerPartition(bool visible) { m_VisibleLayerPartition = visible ? 1 : 0; }
    bool GetVisibleLayerPartition() const { return m_VisibleLayerPartition != 0; }
    void SetLayerPartitionColor(const Math::Color& color) { m_LayerPartitionColor = color; }
    const Math::Color& GetLayerPartitionColor() const { return m_LayerPartitionColor; }

    int ScriptSetName(lua_State* state);
    int ScriptGetName(lua_State* state);
    int ScriptSetZOrder(lua_State* state);
    int ScriptGetZOrder(lua_State* state);
    int ScriptSetScale(lua_State* state);
    int ScriptGetScale(lua_State* state);
    int ScriptSetRotation(lua_State* state);
    int ScriptGetRotation(lua_State* state);
    int ScriptGetIndex(lua_State* state);
    int ScriptGetLayerCollision(lua_State* state);
    int ScriptAddGameObject(lua_State* state);
    int ScriptAddNetworkGameObject(lua_State* state);
    int ScriptRemoveGameObject(lua_State* state);
    int ScriptAddCollisionData(lua_State* state);
    int ScriptReadInformationStaticCollision(lua_State* state);
    int ScriptSetCollisionProperties(lua_State* state);
    int ScriptGetCollisionId(lua_State* state);
    int ScriptGetGameObjects(lua_State* state);
    int ScriptGetGameObjectsCount(lua_State* state);
    int ScriptSetVisibleCollisionData(lua_State* state);
    int ScriptGetVisibleCollisionData(lua_State* state);
    int ScriptSetCollisionDataColor(lua_State* state);
    int ScriptGetCollisionDataColor(lua_State* state);
    int ScriptSetLayerPartitionColor(lua_State* state);
    int ScriptGetLayerPartitionColor(lua_State* state);
    static const LuaMethodEntry<Layer> s_ScriptMethods[];

private:
    // A shape shown by the collision-data display: the visual and the shape's store slot.
    struct Visual {
        Core::SmartPointer<GameObject> visual;
        std::int32_t slot;
    };

    void UpdateTransform();
    void ShowVisual(GameObject& visual);
    void RemoveFromNameIndex(GameObject& object, const Core::String& name);
    void ClearLists();

    Core::SmartPointer<Engine::TransformationGroup> m_Group;
    ObjectList m_PendingAdditions;
    ObjectList m_PendingRemovals;
    std::map<std::uint32_t, Core::SmartPointer<GameObject>> m_UpdateSet;
    std::map<Core::String, ObjectList> m_NameIndex;
    Core::String m_Name;
    float m_ZOrder = 0.0f;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    float m_Rotation = 0.0f;  // degrees
    std::int32_t m_Index = 0;
    std::uint8_t m_TornDown = 0;
    std::uint8_t m_CollisionLayerId = 0;
    // Only a layer that made or loaded its collision layer empties it at teardown: a
    // layer made for a load that never came must not empty collision layer 0.
    bool m_HoldsCollisionLayer = false;
    // Counted: a script may destroy a visual before the display is switched off.
    std::vector<Visual> m_LineVisuals;
    std::vector<Visual> m_CircleVisuals;
    std::uint8_t m_VisibleCollisionData = 0;
    std::uint8_t m_VisibleLayerPartition = 0;
    Math::Color m_CollisionDataColor{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color m_LayerPartitionColor{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Point2D m_GridOrigin;
    std::int32_t m_GridWidth = 1;
    std::int32_t m_GridHeight = 1;
    std::int32_t m_GridCellSize = 1;
};

} // namespace Kelvane
