// The scripted object of the game framework: a place, rotation, scale and colour in a
// layer, a scene-graph node that draws it, an optional Lua script with hooks, optional
// collision object and rigid body (held by id in the game's engines), an optional network
// identity, a life time, and mounted objects that follow its moves.
#pragma once
#include "core/LuaMethodEntry.h"
#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "engine/TransformationGroup.h"
#include "framework/CollisionData.h"
#include "framework/GameObjectScriptMethods.h"
#include "math/Color.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

#include <cstdint>
#include <vector>

struct lua_State;
class LuaScript;

namespace Physics2D {
class Force;
class MassProperties;
class RigidBody;
} // namespace Physics2D
namespace Collision2D {
class DynamicObject;
class MainCollisionObject;
} // namespace Collision2D

namespace Kelvane {

class ObjectLayer;
class NetObjectID;
class KelComponentManager;
class StateHash;

class GameObject : public Core::Object {
    CORE_DECLARE_CLASS(Kelvane::GameObject)
public:
    static constexpr const char* kScriptName = "GameObject";

    GameObject();
    // Made by GameObject.new: driven by its script, which is not started yet.
    explicit GameObject(lua_State* state);
    GameObject(const GameObject& source);
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    LuaScript* GetScriptEngine() override { return GetScript(); }
    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    virtual void Destroy();
    virtual void NetworkSave(Core::File& file);
    virtual void NetworkLoad(Core::File& file);
    virtual void NetworkSyncSend(Core::File& file);
    virtual void NetworkSyncReceive(Core::File& file);
    virtual void OnStart();
    virtual void OnEnd();
    virtual void FrameUpdate(float dt);
    virtual void Update(float dt);
    virtual bool CreateNetworkComponent();
    virtual void TearDown();
    virtual void PostUpdateHook1(float) {}
    virtual void PostUpdateHook2(float) {}
    virtual void SyncEngineNode(float) {}
    // Adds what a derived class keeps beyond the object's pose and body (its state
    // machines, counters) to the game's state hash; replays compare it.
    virtual void AddToStateHash(StateHash&) {}
    // Runs once a loaded game has replaced the running one, for every object that was in
    // play when it was saved (OnStart does not run for those: their records hold their
    // state). It rebuilds what derives from that state and no record holds: collision
    // masks, mounted objects, applied forces, sounds that must play.
    virtual void RebuildAfterLoad() {}

    // Identity.
    static void ResetIdCounter();
    // The identifier the next object gets (saved games keep it).
    static std::uint32_t GetIdCounter();
    static void SetIdCounter(std::uint32_t next);
    std::uint32_t GetIdentifier() const { return m_Identifier; }
    void SetName(const Core::String& name);
    const Core::String& GetName() const { return m_Name; }

    // Pose; each change reaches the collision object, the rigid body, the mounted objects
    // and the node.
    void SetPosition(const Math::Point2D& position);
    void SetPositionXY(float x, float y) { SetPosition(Math::Point2D(x, y)); }
    void SetPositionX(float x) { SetPosition(Math::Point2D(x, m_Position.y)); }
    void SetPositionY(float y) { SetPosition(Math::Point2D(m_Position.x, y)); }
    // As SetPosition, without a sweep of the collision object.
    void SetOldPosition(const Math::Point2D& position);
    void SetOldPositionXY(float x, float y) { SetOldPosition(Math::Point2D(x, y)); }
    void SetRotationAngle(float degrees);
    void SetOldRotationAngle(float degrees);
    void SetScale(float x, float y);
    void SetCenter(const Math::Point2D& center);
    void SetVisible(bool visible);
    bool GetVisible() const;
    void SetZ(float z) { m_Z = z; }
    float GetZ() const { return m_Z; }
    void SetColor(const Math::Color& color) { m_Color = color; }
    const Math::Color& GetColor() const { return m_Color; }
    void SetOpacity(float opacity) { m_Opacity = opacity; }
    float GetOpacity() const { return m_Opacity; }
    void SetLifeTime(float seconds) { m_LifeTime = seconds; }
    float GetLifeTime() const { return m_LifeTime; }
    float GetAge() const { return m_Age; }
    float GetPositionX() const { return m_Position.x; }
    float GetPositionY() const { return m_Position.y; }
    const Math::Point2D& GetPositionRef() const { return m_Position; }
    const Math::Point2D& GetCenter() const { return m_Center; }
    float GetRotationAngle() const { return m_Rotation; }
    float GetScaleX() const { return m_ScaleX; }
    float GetScaleY() const { return m_ScaleY; }
    ObjectLayer* GetLayer() const { return m_Layer; }
    void SetLayer(ObjectLayer* layer) { m_Layer = layer; }
    Engine::TransformationGroup& GetNode() { return *m_Node; }
    void UpdateNodeTransform();

    // Mounts. A child is refused when it is this object, is mounted already (here or
    // elsewhere) or carries this object somewhere below it.
    bool Mount(GameObject& child);
    bool UnMount(GameObject& child);
    GameObject* GetMountParent() const { return m_MountParent; }
    const std::vector<GameObject*>& GetMounts() const { return m_Mounts; }

    bool IsDestroyed() const { return m_TornDown != 0; }
    bool IsDestroyRequested() const { return m_Destroyed != 0; }
    bool IsTearDownDone() const { return m_TearDownDone != 0; }

    // A line or circle that shows collision data: drawn anew from the flags that show it,
    // so it is left out of saved games and state hashes (a load would bring it back twice).
    // Called at once after it was made, it gives back the identifier it took, so that the
    // objects made after it are numbered alike in a game and in its load.
    void MarkAsCollisionDisplay();
    bool IsCollisionDisplay() const { return m_CollisionDisplay; }

    // Network identity.
    bool IsNetworkObject() const { return m_NetworkId.Get() != nullptr; }
    bool IsNetworkReplica() const;
    NetObjectID* GetNetworkId() const { return m_NetworkId.Get(); }
    void SetNetworkId(NetObjectID* id);
    KelComponentManager* GetNetworkComponent() const { return m_NetworkComponent.Get(); }
    // Set by the network layer only while one of the network records is written or read.
    void SetNetworkStream(Core::File* stream) { m_NetworkStream = stream; }
    Core::File* GetNetworkStream() const { return m_NetworkStream; }
    const Core::String& GetBaseNetworkName() const { return m_BaseNetworkName; }
    void SetBaseNetworkName(const Core::String& name) { m_BaseNetworkName = name; }
    const Math::Point2D& GetNetworkTargetPosition() const { return m_NetworkTargetPosition; }
    float GetNetworkTargetRotation() const { return m_NetworkTargetRotation; }

    // Scripts. The script is null once the script engine has been restarted since it
    // was made: the engine deleted it then.
    LuaScript* GetScript() const;
    LuaScript* GetSourceScript() const;
    void SetScriptName(const Core::String& name) { m_ScriptName = name; }
    const Core::String& GetScriptName() const { return m_ScriptName; }
    bool IsScripted() const { return m_ScriptFlag != 0; }
    void SetScripted(bool scripted) { m_ScriptFlag = scripted ? 1 : 0; }
    bool IsScriptStarted() const { return m_ScriptStarted != 0; }
    bool IsClone() const { return m_CloneFlag != 0; }
    // Starts the script; false when the name is refused or no script can be made. A name
    // read from a saved game or the network (`outsideName`) must name a source file inside
    // the scripts directory.
    bool StartScript(bool skipConstructor, bool outsideName = false);
    // Calls a hook of the object's script when it has one that is not busy.
    bool CallHook(const char* name, int arguments = 0);
    // The "OnClone" hook of a copy, with the copied object as argument; once per copy,
    // whether the copy constructor of a class or the script method Clone asks first.
    void CallOnClone(GameObject& source);

    // Managed objects: held by counted references and released at teardown. The same
    // object is refused a second time, as is this object itself.
    bool AddManagedObject(Core::Object& object, const Core::String& name);
    std::size_t GetManagedObjectCount() const { return m_ManagedObjects.size(); }
    Core::Object* GetManagedObject(std::size_t index) const { return m_ManagedObjects[index].Get(); }

    // Collision and physics, by id.
    std::uint32_t GetCollisionIdentifier() const { return m_CollisionId; }
    std::int32_t GetPhysicsId() const { return m_PhysicsId; }
    // Registers `object` with the collision engine's layer `layer` at this object's
    // position, this object as its owner; the returned id becomes the collision id.
    std::uint32_t AddCollision(Collision2D::MainCollisionObject& object, std::uint8_t layer);
    void RemoveCollision();
    Collision2D::DynamicObject* GetCollisionObject() const;
    // This frame's results of the dynamic collision object; a null handle when none.
    CollisionData GetCollisionData() const;
    bool AddPhysicalProperties(const Physics2D::MassProperties& mass, std::int32_t integratorKind);
    bool RemovePhysicalProperties();
    bool SetVelocity(const Math::Vector2D& velocity);
    bool GetVelocity(Math::Vector2D& velocity) const;
    bool SetAngularVelocity(float degreesPerSecond);
    bool GetAngularVelocity(float& degreesPerSecond) const;
    bool SetSpeed(float speed);
    bool GetSpeed(float& speed) const;
    bool AddForce(const Core::SmartPointer<Physics2D::Force>& force, std::uint32_t& index);
    bool RemoveForce(std::uint32_t index);
    void RemoveAllForces();
    // The two callbacks every rigid body of a game object carries.
    static void RigidBodyUpdated(Physics2D::RigidBody* body, void* data);
    static void RigidBodyCollided(Physics2D::RigidBody* body, void* data);

    GAME_OBJECT_SCRIPT_METHODS(LUA_METHOD_DECLARATION, GameObject)
    GAME_OBJECT_DERIVED_SCRIPT_METHODS(LUA_METHOD_DECLARATION, GameObject)
    static const LuaMethodEntry<GameObject> s_ScriptMethods[];

    // Values a script may hand over in one network record or one cross-script call.
    static constexpr std::uint32_t kMaxNetworkValues = 200;
    static constexpr int kMaxObjectFunctionResults = 200;

protected:
    void SetScript(LuaScript* script);
    void SetSourceScript(LuaScript* script);
    template <class T>
    friend LuaScript* StartObjectScript(T& object, const Core::String& path, bool outsideName);

private:
    void TearDownBase();
    void UnlinkMounts();
    // Moves a mounted object with its parent (pivot, displacement, angle change).
    void MoveMounted(const Math::Point2D& pivot, const Math::Vector2D& displacement, float angleChange, bool old);
    void PushPose(bool old);
    void SetNodeVisible(bool visible);
    bool CanCallHooks() const;

    std::vector<Core::SmartPointer<Core::Object>> m_ManagedObjects;
    std::vector<Core::String> m_ManagedNames;
    std::uint8_t m_CloneFlag = 0;
    bool m_OnCloneCalled = false;
    bool m_CollisionDisplay = false;
    LuaScript* m_SourceScript = nullptr;
    std::uint32_t m_SourceScriptGeneration = 0;
    LuaScript* m_Script = nullptr;
    std::uint32_t m_ScriptGeneration = 0;
    Core::String m_ScriptName;
    std::uint8_t m_ScriptFlag = 0;
    std::uint8_t m_ScriptStarted = 0;
    Core::File* m_NetworkStream = nullptr;
    Core::SmartPointer<Engine::TransformationGroup> m_Node;
    Core::SmartPointer<KelComponentManager> m_NetworkComponent;
    Math::Point2D m_Position;
    Math::Point2D m_Center;
    float m_Rotation = 0.0f;
    Core::SmartPointer<NetObjectID> m_NetworkId;
    std::vector<GameObject*> m_Mounts;
    GameObject* m_MountParent = nullptr;
    ObjectLayer* m_Layer = nullptr;
    Core::String m_Name;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    float m_Opacity = 1.0f;
    Math::Color m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_LifeTime = 0.0f;
    float m_Age = 0.0f;
    float m_Z = 0.0f;
    std::uint32_t m_Identifier = 0;
    std::uint32_t m_CollisionId = 0;
    std::int32_t m_PhysicsId = 0;
    std::uint8_t m_TornDown = 0;
    std::uint8_t m_Destroyed = 0;
    std::uint8_t m_NodeTransformEnabled = 1;
    std::uint8_t m_TearDownDone = 0;
    Math::Point2D m_NetworkTargetPosition;
    float m_NetworkTargetRotation = 0.0f;
    std::uint8_t m_SnapOnNextSync = 0;
    Core::String m_BaseNetworkName{"0"};
};

// Pushes the script values of a network record (the form SaveNetworkData writes) onto
// `state`: at most GameObject::kMaxNetworkValues, never past the record's end. Returns the
// number pushed; values without a script form (functions, userdata) push nothing.
int ReadNetworkValues(lua_State* state, Core::File& file);

} // namespace Kelvane
