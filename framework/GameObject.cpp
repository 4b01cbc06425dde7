/*
 * Keeps a game object's pose as the leading copy and sends each change on in a fixed order: first
 * to the collision object and rigid body, which are held only as ids, then down the tree of
 * mounted objects, then to the scene node. The physics engine answers through two static callbacks
 * that feed a body's pose back into the same setters. An id of 0 means that there is no such
 * entry, and the two engines are called only while there is a game. Destroy only asks for removal
 * and sets a flag; TearDownBase later gives up the engine entries, mount links, script and managed
 * objects, once per object.
 */
#include "framework/GameObject.h"

#include "collision/CollisionEngine.h"
#include "collision/DynamicObject.h"
#include "collision/MainCollisionObject.h"
#include "framework/GameServices.h"
#include "framework/NetworkSeam.h"
#include "framework/ObjectLayer.h"
#include "framework/script/LuaScript.h"
#include "framework/script/ScriptGlobals.h"
#include "framework/script/ScriptEngine.h"
#include "lua.hpp"
#include "math/Matrix4x4.h"
#include "physics/Forces.h"
#include "physics/MassProperties.h"
#include "physics/PhysicsEngine.h"
#include "physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kelvane {

CORE_IMPLEMENT_CLASS(Kelvane::GameObject, "Kelvane::GameObject")

namespace {

std::uint32_t g_NextIdentifier = 0;

// The single-precision value of pi / 180, held as a double.
constexpr double kDegreesToRadians = 0.01745329238474369;

// Hands out the current value and then steps the counter, so the first object after ResetIdCounter
// gets 0.
std::uint32_t TakeIdentifier() { return g_NextIdentifier++; }

} // namespace

// Shapes showing collision data are numbered down from the top, apart from the objects a
// save holds.
std::uint32_t g_NextDisplayIdentifier = std::numeric_limits<std::uint32_t>::max();

void GameObject::MarkAsCollisionDisplay() {
    // A second call must change nothing, or it would use up another display number.
    if (m_CollisionDisplay) return;
    m_CollisionDisplay = true;
    // The number can go back only while it is the last one handed out. An object that took 7
    // leaves the counter at 8, and 7 + 1 equals 8, so the counter returns to 7. Had another object
    // been made in between, the counter would be 9 and 7 would stay unused.
    if (m_Identifier + 1 == g_NextIdentifier) --g_NextIdentifier;
    m_Identifier = g_NextDisplayIdentifier--;
}

void GameObject::ResetIdCounter() { g_NextIdentifier = 0; }
std::uint32_t GameObject::GetIdCounter() { return g_NextIdentifier; }
// Objects that already exist keep their identifiers, so a value at or below one of theirs leads to
// the same number being handed out again.
void GameObject::SetIdCounter(std::uint32_t next) { g_NextIdentifier = next; }

GameObject::GameObject() : m_Node(ENGINE_NEW Engine::TransformationGroup()), m_Identifier(TakeIdentifier()) {}

GameObject::GameObject(lua_State* state) : GameObject() {
    (void)state;
    // Without this flag OnStart, OnEnd and Update return before they look for a hook.
    m_ScriptFlag = 1;
}

// A copy takes the pose, the look and the life time with the age already reached, but gets a node
// and an identifier of its own. Layer, mounts and network identity are not taken over, so the copy
// starts outside any layer, carries nothing and is not a network object.
GameObject::GameObject(const GameObject& source)
    : Core::Object(source),
      m_Node(ENGINE_NEW Engine::TransformationGroup()),
      m_Position(source.m_Position),
      m_Center(source.m_Center),
      m_Rotation(source.m_Rotation),
      m_Name(source.m_Name),
      m_ScaleX(source.m_ScaleX),
      m_ScaleY(source.m_ScaleY),
      m_Opacity(source.m_Opacity),
      m_Color(source.m_Color),
      m_LifeTime(source.m_LifeTime),
      m_Age(source.m_Age),
      m_Z(source.m_Z),
      m_Identifier(TakeIdentifier()),
      m_TornDown(source.m_TornDown),
      m_Destroyed(source.m_Destroyed),
      m_NodeTransformEnabled(source.m_NodeTransformEnabled),
      m_TearDownDone(source.m_TearDownDone) {
    m_ScriptFlag = source.m_ScriptFlag;
    m_ScriptName = source.m_ScriptName;
    m_ScriptStarted = source.m_ScriptStarted;
    // Visibility is stored in the node and not in a member, so it has to be carried over to the
    // new node by hand.
    SetNodeVisible(source.GetVisible());

    // The copy stores the ids returned for the clones and does not share the source's, because
    // each object removes its own ids at teardown.
    if (HasGame()) {
        if (source.m_CollisionId != 0)
            m_CollisionId = GetCollisionEngine()->CloneObject(source.m_CollisionId, m_Position, this);
        if (source.m_PhysicsId != 0) m_PhysicsId = GetPhysicsEngine()->CloneRigidBody(source.m_PhysicsId, this);
    }

    LuaScript* sourceScript = source.GetScript();
    SetSourceScript(sourceScript);
    // Managed objects are copied only inside this branch: the copy of an object without a live
    // script holds none.
    if (source.m_ScriptFlag != 0 && sourceScript != nullptr) {
        LuaScript* script = ScriptEngine::CreateScript();
        if (script != nullptr) {
            SetScript(script);
            m_CloneFlag = 1;
            lua_State* thread = script->GetThread();
            for (std::size_t i = 0; i < source.m_ManagedObjects.size(); ++i) {
                Core::Object* copy = source.m_ManagedObjects[i]->Clone();
                // Skipping here, before either list grows, keeps m_ManagedObjects and
                // m_ManagedNames in step: an object and its name share one index.
                if (copy == nullptr) continue;
                m_ManagedObjects.emplace_back(copy);
                m_ManagedNames.push_back(source.m_ManagedNames[i]);
                copy->PushToLua(thread);
                // When the global cannot be set, one value is popped so that the new thread's
                // stack does not grow with each managed object.
                if (!ScriptEngine::SetGlobalProtected(thread, source.m_ManagedNames[i].c_str())) lua_pop(thread, 1);
            }
        }
    }
    UpdateNodeTransform();
}

GameObject::~GameObject() {
    // The base part is called directly, since a virtual call from this destructor could not reach
    // a derived class any more.
    TearDownBase();
    // A loaded record may say the teardown ran already; the links to this object go anyway.
    UnlinkMounts();
}

// Clears the links in both directions, because they are plain pointers that own nothing and would
// otherwise outlive this object. Former children keep the pose they have. A second call finds
// nothing left to do.
void GameObject::UnlinkMounts() {
    for (GameObject* mount : m_Mounts)
        if (mount->m_MountParent == this) mount->m_MountParent = nullptr;
    m_Mounts.clear();
    if (m_MountParent != nullptr && m_MountParent != this) {
        auto& siblings = m_MountParent->m_Mounts;
        const auto found = std::find(siblings.begin(), siblings.end(), this);
        if (found != siblings.end()) siblings.erase(found);
    }
    m_MountParent = nullptr;
}

Core::Object* GameObject::Clone() { return ENGINE_NEW GameObject(*this); }

void GameObject::SetName(const Core::String& name) {
    if (name == m_Name) return;
    // The layer is told before m_Name changes, so it can still read the old name from the object.
    if (m_Layer != nullptr) m_Layer->RenameGameObject(*this, name);
    m_Name = name;
}

// ---------------------------------------------------------------------------------------
// Pose

void GameObject::PushPose(bool old) {
    // Position and rotation are sent together even when just one changed. `old` selects the
    // collision object's old pose in place of its current one; the rigid body gets the same values
    // either way.
    if (!HasGame()) return;
    if (m_CollisionId != 0) {
        Collision2D::CollisionEngine& collision = *GetCollisionEngine();
        if (old) {
            collision.SetObjectOldPosition(m_CollisionId, m_Position);
            collision.SetObjectOldOrientation(m_CollisionId, m_Rotation);
        } else {
            collision.SetObjectPosition(m_CollisionId, m_Position);
            collision.SetObjectOrientation(m_CollisionId, m_Rotation);
        }
    }
    if (m_PhysicsId != 0) {
        GetPhysicsEngine()->SetRigidBodyPosition(m_PhysicsId, m_Position);
        GetPhysicsEngine()->SetRigidBodyOrientation(m_PhysicsId, m_Rotation);
    }
}

void GameObject::SetPosition(const Math::Point2D& position) {
    // Taken before m_Position is overwritten, since the mounts move by the difference: going from
    // (10, 5) to (13, 5) gives (3, 0) and takes a mount at (12, 9) to (15, 9).
    const Math::Vector2D displacement(position.x - m_Position.x, position.y - m_Position.y);
    m_Position = position;
    PushPose(false);
    for (GameObject* mount : m_Mounts) mount->MoveMounted(m_Position, displacement, 0.0f, false);
    UpdateNodeTransform();
}

void GameObject::SetOldPosition(const Math::Point2D& position) {
    const Math::Vector2D displacement(position.x - m_Position.x, position.y - m_Position.y);
    m_Position = position;
    PushPose(true);
    for (GameObject* mount : m_Mounts) mount->MoveMounted(m_Position, displacement, 0.0f, true);
    UpdateNodeTransform();
}

void GameObject::SetRotationAngle(float degrees) {
    // Angles are not wrapped. Going from 350 to 10 gives a change of -340, which puts the mounts
    // where +20 would but lowers their stored angles by 340.
    const float change = degrees - m_Rotation;
    m_Rotation = degrees;
    PushPose(false);
    for (GameObject* mount : m_Mounts) mount->MoveMounted(m_Position, Math::Vector2D(0.0f, 0.0f), change, false);
    UpdateNodeTransform();
}

void GameObject::SetOldRotationAngle(float degrees) {
    const float change = degrees - m_Rotation;
    m_Rotation = degrees;
    PushPose(true);
    for (GameObject* mount : m_Mounts) mount->MoveMounted(m_Position, Math::Vector2D(0.0f, 0.0f), change, true);
    UpdateNodeTransform();
}

void GameObject::MoveMounted(const Math::Point2D& pivot, const Math::Vector2D& displacement, float angleChange,
                             bool old) {
    // A plain move skips the turn, so no rounding from sine and cosine creeps into the position.
    // With pivot (10, 0), a mount at (12, 0) and a change of 90, dx is 2 and dy is 0, which gives
    // (10, 2), and the mount's own angle grows by 90.
    if (angleChange != 0.0f) {
        const double radians = angleChange * kDegreesToRadians;
        const float c = static_cast<float>(std::cos(radians));
        const float s = static_cast<float>(std::sin(radians));
        const float dx = m_Position.x - pivot.x;
        const float dy = m_Position.y - pivot.y;
        m_Position = Math::Point2D(pivot.x + c * dx - s * dy, pivot.y + s * dx + c * dy);
        m_Rotation += angleChange;
    }
    m_Position = Math::Point2D(m_Position.x + displacement.x, m_Position.y + displacement.y);
    PushPose(old);
    // The pivot of the topmost moved object is passed on unchanged, so the whole tree turns as one
    // rigid piece. Using this object's own position would turn its children about the wrong point.
    for (GameObject* mount : m_Mounts) mount->MoveMounted(pivot, displacement, angleChange, old);
    UpdateNodeTransform();
}

void GameObject::SetScale(float x, float y) {
    m_ScaleX = x;
    m_ScaleY = y;
    UpdateNodeTransform();
}

void GameObject::SetCenter(const Math::Point2D& center) {
    m_Center = center;
    if (HasGame()) {
        if (m_PhysicsId != 0) {
            Physics2D::MassProperties mass;
            if (GetPhysicsEngine()->GetMassProperties(m_PhysicsId, mass)) {
                // Mass and inertia are read back and kept; only the centre is replaced.
                mass = Physics2D::MassProperties(mass.GetMass(), mass.GetInertia(), center);
                GetPhysicsEngine()->SetMassProperties(m_PhysicsId, mass);
            }
        }
        if (m_CollisionId != 0) GetCollisionEngine()->SetObjectCenter(m_CollisionId, center);
    }
    UpdateNodeTransform();
}

void GameObject::SetNodeVisible(bool visible) { m_Node->SetVisible(visible, true); }

void GameObject::SetVisible(bool visible) { SetNodeVisible(visible); }

bool GameObject::GetVisible() const { return m_Node->IsVisible(); }

void GameObject::UpdateNodeTransform() {
    // With the flag at 0 the node keeps whatever transform it has, while pose and engines are
    // still updated.
    if (m_NodeTransformEnabled == 0) return;
    using Math::Matrix4x4;
    // The first two translations add up to the position itself: for position (100, 50) and centre
    // (16, 16) they are (84, 34) and (16, 16). The translations by plus and minus the centre
    // enclose the rotation, which makes m_Center the point it turns about.
    const Matrix4x4 matrix = Matrix4x4::Translation(m_Position.x - m_Center.x, m_Position.y - m_Center.y, m_Z) *
                             Matrix4x4::Translation(m_Center.x, m_Center.y, 0.0f) *
                             Matrix4x4::RotationZ(m_Rotation) *
                             Matrix4x4::Translation(-m_Center.x, -m_Center.y, 0.0f) *
                             Matrix4x4::Scale(m_ScaleX, m_ScaleY, 1.0f);
    m_Node->SetLocalTransform(matrix);
}

// ---------------------------------------------------------------------------------------
// Mounts

bool GameObject::Mount(GameObject& child) {
    // One parent at most keeps the way upwards a single chain, which the loop below relies on. If
    // A carries B, then B.Mount(A) climbs from B to A, meets the child and is refused.
    if (&child == this || child.m_MountParent != nullptr) return false;
    // A child that carries this object would close a ring that every move walks forever.
    for (const GameObject* above = this; above != nullptr; above = above->m_MountParent)
        if (above == &child) return false;
    m_Mounts.push_back(&child);
    child.m_MountParent = this;
    return true;
}

bool GameObject::UnMount(GameObject& child) {
    if (&child == this) return false;
    // Only direct children are found; an object mounted further down gives false. The released
    // child stays where it is.
    const auto found = std::find(m_Mounts.begin(), m_Mounts.end(), &child);
    if (found == m_Mounts.end()) return false;
    m_Mounts.erase(found);
    child.m_MountParent = nullptr;
    return true;
}

// ---------------------------------------------------------------------------------------
// Life

void GameObject::Destroy() {
    if (m_TornDown != 0 || m_Destroyed != 0) return;
    // The hook runs while the object is still in its layer and IsDestroyRequested still answers
    // false.
    if (CanCallHooks()) CallHook("Destroy");
    m_Destroyed = 1;
    if (m_Layer != nullptr) {
        NetworkServices& network = GetNetwork();
        // In a network game a client leaves a network object in its layer with just the flag set.
        // The server, a game without network and objects without a network id remove it at once.
        if (!IsNetworkObject() || !network.IsNetworkGame() || network.IsServer()) m_Layer->RemoveGameObject(*this);
    }
}

bool GameObject::IsNetworkReplica() const {
    const NetworkServices& network = GetNetwork();
    return IsNetworkObject() && network.IsNetworkGame() && !network.IsServer();
}

void GameObject::SetNetworkId(NetObjectID* id) { m_NetworkId = id; }

// The result tells whether this side is the server, not whether a component was made: one is made
// either way.
bool GameObject::CreateNetworkComponent() {
    m_NetworkComponent = ENGINE_NEW KelComponentManager();
    return GetNetwork().IsServer();
}

void GameObject::OnStart() {
    if (m_ScriptFlag != 0 && CanCallHooks()) CallHook("OnStart");
}

void GameObject::OnEnd() {
    if (m_ScriptFlag != 0 && CanCallHooks()) CallHook("OnEnd");
}

void GameObject::Update(float dt) {
    // This check has to come before the push: the script is used below without a null test, and an
    // argument pushed for a hook that is not called would stay on the stack.
    if (m_ScriptFlag == 0 || !CanCallHooks()) return;
    lua_State* thread = GetScript()->GetThread();
    lua_checkstack(thread, 1);
    lua_pushnumber(thread, dt);
    CallHook("Update", 1);
}

void GameObject::FrameUpdate(float dt) {
    // A replica follows the pose received from the network: it neither ages nor runs Update here.
    // Each frame covers half of what remains, so a gap of 8 shrinks to 4, 2 and then 1, whatever
    // dt is.
    if (IsNetworkReplica()) {
        const float dx = m_NetworkTargetPosition.x - m_Position.x;
        const float dy = m_NetworkTargetPosition.y - m_Position.y;
        if (std::sqrt(dx * dx + dy * dy) > 0.0f)
            m_Position = Math::Point2D(m_Position.x + dx * 0.5f, m_Position.y + dy * 0.5f);
        if (m_Rotation != m_NetworkTargetRotation) m_Rotation += (m_NetworkTargetRotation - m_Rotation) * 0.5f;
        SetRotationAngle(m_Rotation);
        SetPosition(m_Position);
    } else {
        // A life time of 0 or less never runs out. The comparison is strict: with 2.0 seconds and
        // steps of 0.5, the fourth frame reaches exactly 2.0 and the object lives on until the
        // fifth.
        if (m_LifeTime > 0.0f) {
            m_Age += dt;
            if (m_Age > m_LifeTime) {
                Destroy();
                // Leaves at once, so that neither Update nor SyncEngineNode runs for an object
                // that has just been destroyed.
                return;
            }
        }
        Update(dt);
    }
    SyncEngineNode(dt);
}

void GameObject::TearDown() { TearDownBase(); }

void GameObject::TearDownBase() {
    // TearDown and the destructor both come through here, and the flag, set as the last step, lets
    // the work run once.
    if (m_TearDownDone != 0) return;
    m_Layer = nullptr;
    m_TornDown = 1;
    UnlinkMounts();
    if (HasGame()) {
        if (m_CollisionId != 0) GetCollisionEngine()->RemoveObject(m_CollisionId);
        // Zeroed so that later calls see no collision object and do not use an id that is gone.
        m_CollisionId = 0;
        if (m_PhysicsId != 0) GetPhysicsEngine()->RemoveRigidBody(m_PhysicsId);
        m_PhysicsId = 0;
    }
    // Asks GetScript instead of using m_Script, because the pointer is stale once a restarted
    // script engine has deleted the script.
    ScriptEngine::DestroyScript(GetScript());
    m_Script = nullptr;
    // Only forgotten, not destroyed: this is the script of the object that was copied.
    m_SourceScript = nullptr;
    // Released, not deleted: a layer or a script may hold the same object.
    m_ManagedObjects.clear();
    m_ManagedNames.clear();
    m_TearDownDone = 1;
}

// Objects are compared by address and names are not compared, so two different objects may be held
// under one name.
bool GameObject::AddManagedObject(Core::Object& object, const Core::String& name) {
    if (&object == this) return false;
    for (const auto& held : m_ManagedObjects)
        if (held.Get() == &object) return false;
    m_ManagedObjects.emplace_back(&object);
    m_ManagedNames.push_back(name);
    return true;
}

// ---------------------------------------------------------------------------------------
// Collision and physics

std::uint32_t GameObject::AddCollision(Collision2D::MainCollisionObject& object, std::uint8_t layer) {
    if (!HasGame()) return 0;
    object.SetOwner(this);
    Collision2D::CollisionEngine& collision = *GetCollisionEngine();
    m_CollisionId = collision.AddObject(object, layer, m_Position);
    // An object already in its layer does not enter it again, and entering is where the
    // old pose is reset: without this the next frame would sweep the new outline from
    // wherever it stood before (the origin, for a new one) through everything in between.
    if (m_Layer != nullptr && m_CollisionId != 0) {
        // AddObject was given only the position. The rotation has to be set before ResetOldPose,
        // so that the old pose takes over both.
        collision.SetObjectOrientation(m_CollisionId, m_Rotation);
        if (Collision2D::DynamicObject* dynamic = collision.FindDynamicObject(m_CollisionId)) dynamic->ResetOldPose();
    }
    return m_CollisionId;
}

void GameObject::RemoveCollision() {
    if (HasGame() && m_CollisionId != 0) GetCollisionEngine()->RemoveObject(m_CollisionId);
    m_CollisionId = 0;
}

Collision2D::DynamicObject* GameObject::GetCollisionObject() const {
    if (!HasGame() || m_CollisionId == 0) return nullptr;
    return GetCollisionEngine()->FindDynamicObject(m_CollisionId);
}

bool GameObject::AddPhysicalProperties(const Physics2D::MassProperties& mass, std::int32_t integratorKind) {
    // An object has at most one body; RemovePhysicalProperties must come before a second one can
    // be added.
    if (m_PhysicsId != 0 || !HasGame()) return false;
    Core::SmartPointer<Physics2D::RigidBody> body(ENGINE_NEW Physics2D::RigidBody(
        mass, integratorKind, &GameObject::RigidBodyUpdated, &GameObject::RigidBodyCollided, this));
    // The pose is set before the body is added, so the engine does not receive it at a default
    // place.
    body->SetPosition(m_Position);
    body->SetOrientation(m_Rotation);
    m_PhysicsId = GetPhysicsEngine()->AddRigidBody(body);
    return m_PhysicsId != 0;
}

bool GameObject::RemovePhysicalProperties() {
    if (m_PhysicsId == 0 || !HasGame()) return false;
    GetPhysicsEngine()->RemoveRigidBody(m_PhysicsId);
    m_PhysicsId = 0;
    return true;
}

// Like the other calls below that pass on to the body, this gives false when there is no body or
// no game, and otherwise the engine's own answer.
bool GameObject::SetVelocity(const Math::Vector2D& velocity) {
    return m_PhysicsId != 0 && HasGame() && GetPhysicsEngine()->SetRigidBodyVelocity(m_PhysicsId, velocity);
}

bool GameObject::GetVelocity(Math::Vector2D& velocity) const {
    return m_PhysicsId != 0 && HasGame() && GetPhysicsEngine()->GetRigidBodyVelocity(m_PhysicsId, velocity);
}

bool GameObject::SetAngularVelocity(float degreesPerSecond) {
    return m_PhysicsId != 0 && HasGame() &&
           GetPhysicsEngine()->SetRigidBodyAngularVelocity(m_PhysicsId, degreesPerSecond);
}

bool GameObject::GetAngularVelocity(float& degreesPerSecond) const {
    return m_PhysicsId != 0 && HasGame() &&
           GetPhysicsEngine()->GetRigidBodyAngularVelocity(m_PhysicsId, degreesPerSecond);
}

bool GameObject::SetSpeed(float speed) {
    Math::Vector2D velocity;
    if (!GetVelocity(velocity)) return false;
    // Keeps the direction and replaces the length: velocity (3, 4) becomes (0.6, 0.8), and a speed
    // of 10 makes it (6, 8). A negative speed turns the direction round.
    velocity.Normalize();
    return SetVelocity(Math::Vector2D(velocity.x * speed, velocity.y * speed));
}

bool GameObject::GetSpeed(float& speed) const {
    Math::Vector2D velocity;
    // On failure `speed` is left as the caller set it.
    if (!GetVelocity(velocity)) return false;
    speed = velocity.GetLength();
    return true;
}

bool GameObject::AddForce(const Core::SmartPointer<Physics2D::Force>& force, std::uint32_t& index) {
    return m_PhysicsId != 0 && HasGame() && GetPhysicsEngine()->AddRigidBodyForce(m_PhysicsId, force, index);
}

bool GameObject::RemoveForce(std::uint32_t index) {
    return m_PhysicsId != 0 && HasGame() && GetPhysicsEngine()->RemoveRigidBodyForce(m_PhysicsId, index);
}

void GameObject::RemoveAllForces() {
    if (m_PhysicsId != 0 && HasGame()) GetPhysicsEngine()->RemoveAllRigidBodyForces(m_PhysicsId);
}

// The contact hand-over recognises a game object's body by the address of this function, so a body
// registered with another update callback gets no contacts there.
void GameObject::RigidBodyUpdated(Physics2D::RigidBody* body, void* data) {
    if (body == nullptr || data == nullptr) return;
    auto* object = static_cast<GameObject*>(data);
    object->SetPosition(body->GetPosition());
    object->SetRotationAngle(body->GetOrientation());
}

void GameObject::RigidBodyCollided(Physics2D::RigidBody* body, void* data) {
    if (body == nullptr || data == nullptr) return;
    auto* object = static_cast<GameObject*>(data);
    // Uses the setters for the old pose, so a move that answers a collision is not swept as a new
    // one.
    object->SetOldPosition(body->GetPosition());
    object->SetOldRotationAngle(body->GetOrientation());
}

} // namespace Kelvane
