// Script face of Kelvane::GameObject ("GameObject"): the object itself is at stack index
// 1 and the arguments follow; wrong or missing arguments change nothing and return
// no values.
#include "framework/GameObject.h"

#include "collision/CollisionEngine.h"
#include "collision/DynamicObject.h"
#include "core/ScriptUserdata.h"
#include "framework/GameServices.h"
#include "framework/ObjectLayer.h"
#include "framework/script/LuaScript.h"
#include "framework/script/ScriptGlobals.h"
#include "framework/script/LuaValues.h"
#include "framework/script/SavedNumbers.h"
#include "framework/script/ScriptObjects.h"
#include "lua.hpp"
#include "collision/TileMap.h"
#include "physics/Forces.h"
#include "physics/MassProperties.h"
#include "physics/PhysicsEngine.h"
#include "physics/PhysicsSettings.h"

#include <cmath>

namespace Kelvane {

namespace {

// Lets Lua scripts read and change a game object. The methods check the argument types, convert
// the values, then call the object's engine-side methods or write its members, and return how many
// values they pushed. Values kept in saved state go through the ScriptNumbers readers, which can
// raise a script error, while ReadFloat and ReadInt32 merely refuse what is not a number.
// Collision and physics queries test for a game and a nonzero id before they ask an engine.
// Cloning also starts the copy's script, in a fixed order of steps.
constexpr int kFirst = 2;
constexpr int kSecond = 3;

// Leaves out the object at stack index 1, so obj:Method(a, b) counts 2.
int ArgumentCount(lua_State* state) { return lua_gettop(state) - 1; }
bool IsNumber(lua_State* state, int index) { return lua_type(state, index) == LUA_TNUMBER; }
bool IsTable(lua_State* state, int index) { return lua_type(state, index) == LUA_TTABLE; }

// On refusal the value is left untouched. The colour and opacity setters rely on this, as they
// pass the member itself.
bool ReadFloat(lua_State* state, int index, float& value) {
    if (!IsNumber(state, index)) return false;
    value = static_cast<float>(lua_tonumber(state, index));
    return true;
}

// A place, a turn or a speed that the object's body or collision object keeps and a saved
// game holds: a number past what a load reads back raises a script error, as the engine's
// own script classes do. Anything but a number is ignored, as ReadFloat ignores it.
bool ReadSavedFloat(lua_State* state, int index, float& value, const char* what) {
    return ScriptNumbers::SavedNumberIfGiven(state, index, value, what);
}

// Truncated toward zero and held inside the i32 range (0 for NaN).
bool ReadInt32(lua_State* state, int index, std::int32_t& value) {
    if (!IsNumber(state, index)) return false;
    const double number = lua_tonumber(state, index);
    // NaN has to be caught before the bounds, as it fails both comparisons and would reach a cast
    // that is undefined for it.
    if (std::isnan(number)) value = 0;
    else if (number >= 2147483647.0) value = 2147483647;
    else if (number <= -2147483648.0) value = -2147483647 - 1;
    else value = static_cast<std::int32_t>(number);
    return true;
}

int PushBoolean(lua_State* state, bool value) {
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}

int PushNumber(lua_State* state, double value) {
    lua_pushnumber(state, value);
    return 1;
}

// The engine object held by the userdata at `index` when it is a live object of the
// object model, else null.
Core::Object* ToObject(lua_State* state, int index) {
    const ScriptEngine::ScriptClassInfo* info = nullptr;
    void* held = ScriptEngine::ToEngineObject(state, index, &info);
    // The pointer arrives untyped, so this cast is right only if it was stored as a Core::Object
    // pointer.
    return static_cast<Core::Object*>(held);
}

// dynamic_cast passes null through, so one null test by the caller covers both a value that is no
// engine object and an object of another class.
GameObject* ToGameObject(lua_State* state, int index) {
    return dynamic_cast<GameObject*>(ToObject(state, index));
}

// The last argument's table, when the method wants one read from there.
int LastArgument(lua_State* state) { return lua_gettop(state); }

} // namespace

int GameObject::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

// The null pair marks the end of the list, so it has to stay last.
const LuaMethodEntry<GameObject> GameObject::s_ScriptMethods[] = {
    GAME_OBJECT_SCRIPT_METHODS(LUA_METHOD_ENTRY, GameObject)
    {nullptr, nullptr},
};

// --- scripts ---------------------------------------------------------------------------

int GameObject::ScriptObjectFunction(lua_State* state) {
    // GetScript answers null for a script of an earlier engine generation, and the call is then
    // made with a null thread.
    LuaScript* script = GetScript();
    return ScriptEngine::CallObjectFunction(state, script != nullptr ? script->GetThread() : nullptr, kMaxObjectFunctionResults);
}

int GameObject::ScriptAddManagedObject(lua_State* state) {
    if (ArgumentCount(state) < 2 || lua_type(state, kSecond) != LUA_TSTRING) return 0;
    Core::Object* object = ToObject(state, kFirst);
    if (object == nullptr) return 0;
    AddManagedObject(*object, Core::String(lua_tostring(state, kSecond)));
    return 0;
}

// Stores the name alone. It takes effect when StartScript next builds a path from it, for example
// through ScriptRunScript.
int GameObject::ScriptSetScript(lua_State* state) {
    if (lua_type(state, kFirst) != LUA_TSTRING) return 0;
    m_ScriptName = Core::String(lua_tostring(state, kFirst));
    return 0;
}

int GameObject::ScriptRunScript(lua_State*) {
    // The false asks for the Constructor hook to run. A failed start is not reported to the
    // script.
    StartScript(false);
    return 0;
}

// Clones the object, calls the copy's OnClone with this object as the argument, and then, if the
// copy has both a script and a source script, sets `self` and starts the copy from the source's
// bytecode. The copy is returned even when it has no script to start.
int GameObject::ScriptClone(lua_State* state) {
    Core::Object* made = Clone();
    auto* copy = dynamic_cast<GameObject*>(made);
    if (copy == nullptr) {
        // A clone that is not a GameObject cannot be handed on, so it is deleted here; deleting
        // null does nothing.
        delete made;
        return 0;
    }
    copy->CallOnClone(*this);
    LuaScript* script = copy->GetScript();
    LuaScript* source = copy->GetSourceScript();
    if (script != nullptr && source != nullptr) {
        lua_State* thread = script->GetThread();
        // Lua does not grow a thread's stack by itself on a push from C, so a slot is reserved
        // first.
        lua_checkstack(thread, 1);
        copy->PushToLua(thread);
        // `self` has to be in place before the bytecode starts, so that its code can use it. When
        // setting it fails, the value is still on the thread and is popped.
        if (!ScriptEngine::SetGlobalProtected(thread, "self")) lua_pop(thread, 1);
        script->StartFromBytecode(source);
        copy->m_ScriptStarted = 1;
    }
    return copy->PushToLua(state);
}

// --- mounts, identity, life ------------------------------------------------------------

int GameObject::ScriptMount(lua_State* state) {
    GameObject* child = ToGameObject(state, kFirst);
    if (child != nullptr) Mount(*child);
    return 0;
}

int GameObject::ScriptUnMount(lua_State* state) {
    GameObject* child = ToGameObject(state, kFirst);
    if (child != nullptr) UnMount(*child);
    return 0;
}

int GameObject::ScriptGetMount(lua_State* state) {
    std::int32_t index = 0;
    // Indices count from 0 here, unlike Lua arrays. A non-number returns no values, a number
    // outside the list returns nil, and -0.5 is cut to 0 and finds the first mount.
    if (!ReadInt32(state, kFirst, index)) return 0;
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || static_cast<std::size_t>(index) >= m_Mounts.size()) {
        lua_pushnil(state);
        return 1;
    }
    return PushUserdata(state, m_Mounts[static_cast<std::size_t>(index)], kScriptName);
}

int GameObject::ScriptGetMountsCount(lua_State* state) { return PushNumber(state, static_cast<double>(m_Mounts.size())); }

int GameObject::ScriptIsMounted(lua_State* state) { return PushBoolean(state, m_MountParent != nullptr); }

int GameObject::ScriptGetMountSupport(lua_State* state) {
    if (m_MountParent == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return m_MountParent->PushToLua(state);
}

int GameObject::ScriptGetLayer(lua_State* state) {
    if (m_Layer == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return m_Layer->PushToLua(state);
}

int GameObject::ScriptSetName(lua_State* state) {
    if (lua_type(state, kFirst) != LUA_TSTRING) return 0;
    SetName(Core::String(lua_tostring(state, kFirst)));
    return 0;
}

int GameObject::ScriptGetName(lua_State* state) {
    // The length is passed along, so a zero byte inside the name does not cut it short.
    lua_pushlstring(state, m_Name.c_str(), m_Name.size());
    return 1;
}

int GameObject::ScriptGetID(lua_State* state) { return PushNumber(state, m_Identifier); }

int GameObject::ScriptSetLifeTime(lua_State* state) {
    float value = 0.0f;
    if (ReadFloat(state, kFirst, value)) m_LifeTime = value;
    return 0;
}

int GameObject::ScriptGetLifeTime(lua_State* state) { return PushNumber(state, m_LifeTime); }
int GameObject::ScriptGetAge(lua_State* state) { return PushNumber(state, m_Age); }

int GameObject::ScriptResetAge(lua_State*) {
    m_Age = 0.0f;
    return 0;
}

int GameObject::ScriptSetVisible(lua_State* state) {
    // A missing argument would read as false and hide the object, so a call without one is
    // dropped. An explicit nil does count and hides it.
    if (ArgumentCount(state) < 1) return 0;
    SetVisible(lua_toboolean(state, kFirst) != 0);
    return 0;
}

int GameObject::ScriptGetVisible(lua_State* state) { return PushBoolean(state, GetVisible()); }

int GameObject::ScriptDestroy(lua_State*) {
    Destroy();
    return 0;
}

int GameObject::ScriptIsDestroyed(lua_State* state) { return PushBoolean(state, IsDestroyed()); }

// --- pose --------------------------------------------------------------------------------

int GameObject::ScriptSetPosition(lua_State* state) {
    // Two forms are taken: two numbers, or one table. A table followed by a second value goes down
    // the number path and changes nothing.
    if (ArgumentCount(state) >= 2) {
        float x = 0.0f;
        float y = 0.0f;
        // Both coordinates are read before the position is set, so a refused y does not leave a
        // new x behind.
        if (ReadSavedFloat(state, kFirst, x, "a game object's position's x") &&
            ReadSavedFloat(state, kSecond, y, "a game object's position's y"))
            SetPosition(Math::Point2D(x, y));
    } else if (ArgumentCount(state) == 1 && IsTable(state, kFirst)) {
        SetPosition(ScriptNumbers::SavedPoint(state, kFirst, "a game object's position"));
    }
    return 0;
}

int GameObject::ScriptSetOldPosition(lua_State* state) {
    // Takes the same two forms as ScriptSetPosition, and again sets nothing unless both numbers
    // were read.
    if (ArgumentCount(state) >= 2) {
        float x = 0.0f;
        float y = 0.0f;
        if (ReadSavedFloat(state, kFirst, x, "a game object's old position's x") &&
            ReadSavedFloat(state, kSecond, y, "a game object's old position's y"))
            SetOldPosition(Math::Point2D(x, y));
    } else if (ArgumentCount(state) == 1 && IsTable(state, kFirst)) {
        SetOldPosition(ScriptNumbers::SavedPoint(state, kFirst, "a game object's old position"));
    }
    return 0;
}

int GameObject::ScriptSetPositionX(lua_State* state) {
    float value = 0.0f;
    if (ReadSavedFloat(state, kFirst, value, "a game object's position's x")) SetPositionX(value);
    return 0;
}

int GameObject::ScriptSetPositionY(lua_State* state) {
    float value = 0.0f;
    if (ReadSavedFloat(state, kFirst, value, "a game object's position's y")) SetPositionY(value);
    return 0;
}

int GameObject::ScriptGetPosition(lua_State* state) {
    PushPoint2DToLua(state, m_Position.x, m_Position.y);
    return 1;
}

int GameObject::ScriptGetPositionX(lua_State* state) { return PushNumber(state, m_Position.x); }
int GameObject::ScriptGetPositionY(lua_State* state) { return PushNumber(state, m_Position.y); }

int GameObject::ScriptSetZOrder(lua_State* state) {
    // The depth goes into the object's transform as its scale does (see ScriptSetScale).
    float value = 0.0f;
    if (ReadSavedFloat(state, kFirst, value, "a game object's depth")) m_Z = value;
    return 0;
}

int GameObject::ScriptGetZOrder(lua_State* state) { return PushNumber(state, m_Z); }

int GameObject::ScriptSetRotationAngle(lua_State* state) {
    float value = 0.0f;
    if (ReadSavedFloat(state, kFirst, value, "a game object's rotation angle")) SetRotationAngle(value);
    return 0;
}

int GameObject::ScriptSetOldRotationAngle(lua_State* state) {
    float value = 0.0f;
    if (ReadSavedFloat(state, kFirst, value, "a game object's old rotation angle")) SetOldRotationAngle(value);
    return 0;
}

int GameObject::ScriptGetRotationAngle(lua_State* state) { return PushNumber(state, m_Rotation); }

namespace {
// Both factors are single-precision roundings held in doubles. 90 degrees becomes about
// 1.5707963146, a little under half of pi, so its cosine comes out near 1.2e-8 and not exactly 0.
constexpr double kToRadians = 0.01745329238474369;
// atan2 answers from -pi to pi, so angles set from a direction lie between -180 and 180 degrees.
constexpr double kToDegrees = 57.295780181884766;
} // namespace

// Stores an angle, not a vector, so the length of the direction is lost: (0, 1) and (0, 5) both
// give 90 degrees. A zero vector gives 0.
int GameObject::ScriptSetDirection(lua_State* state) {
    if (ArgumentCount(state) < 1 || !IsTable(state, LastArgument(state))) return 0;
    const Math::Vector2D direction =
        ScriptNumbers::SavedVector(state, LastArgument(state), "a game object's direction");
    SetRotationAngle(static_cast<float>(std::atan2(direction.y, direction.x) * kToDegrees));
    return 0;
}

// Pairs the new x with the sine of the current angle and takes the angle of that vector. At 90
// degrees, x = 1 gives atan2(1, 1), so 45 degrees, and ScriptGetDirectionX then answers about
// 0.707 and not 1.
int GameObject::ScriptSetDirectionX(lua_State* state) {
    float x = 0.0f;
    if (!ReadSavedFloat(state, kFirst, x, "a game object's direction's x")) return 0;
    const double r = m_Rotation * kToRadians;
    SetRotationAngle(static_cast<float>(std::atan2(std::sin(r), static_cast<double>(x)) * kToDegrees));
    return 0;
}

// The counterpart for y keeps the current cosine: at 0 degrees, y = -1 gives atan2(-1, 1), so -45
// degrees.
int GameObject::ScriptSetDirectionY(lua_State* state) {
    float y = 0.0f;
    if (!ReadSavedFloat(state, kFirst, y, "a game object's direction's y")) return 0;
    const double r = m_Rotation * kToRadians;
    SetRotationAngle(static_cast<float>(std::atan2(static_cast<double>(y), std::cos(r)) * kToDegrees));
    return 0;
}

// Worked out from the angle on each call, so the vector has length 1 up to rounding, whatever
// vector was set before.
int GameObject::ScriptGetDirection(lua_State* state) {
    const double r = m_Rotation * kToRadians;
    PushVector2DToLua(state, static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r)));
    return 1;
}

int GameObject::ScriptGetDirectionX(lua_State* state) { return PushNumber(state, static_cast<float>(std::cos(m_Rotation * kToRadians))); }
int GameObject::ScriptGetDirectionY(lua_State* state) { return PushNumber(state, static_cast<float>(std::sin(m_Rotation * kToRadians))); }

// The scale and the centre go into the object's transform, which every draw of it
// multiplies: held to the saved bound, so that the transform stays finite (a scale of 0 is
// taken: it hides the object, as a dead particle is hidden).
int GameObject::ScriptSetScale(lua_State* state) {
    float x = 0.0f;
    float y = 0.0f;
    // The scale is set once both factors have been read, so a refused y keeps the old x as well.
    if (ReadSavedFloat(state, kFirst, x, "a game object's scale's x") &&
        ReadSavedFloat(state, kSecond, y, "a game object's scale's y"))
        SetScale(x, y);
    return 0;
}

int GameObject::ScriptSetScaleX(lua_State* state) {
    float x = 0.0f;
    // SetScale takes both factors, so the other one is passed back unchanged.
    if (ReadSavedFloat(state, kFirst, x, "a game object's scale's x")) SetScale(x, m_ScaleY);
    return 0;
}

int GameObject::ScriptSetScaleY(lua_State* state) {
    float y = 0.0f;
    if (ReadSavedFloat(state, kFirst, y, "a game object's scale's y")) SetScale(m_ScaleX, y);
    return 0;
}

int GameObject::ScriptGetScale(lua_State* state) {
    PushVector2DToLua(state, m_ScaleX, m_ScaleY);
    return 1;
}

int GameObject::ScriptGetScaleX(lua_State* state) { return PushNumber(state, m_ScaleX); }
int GameObject::ScriptGetScaleY(lua_State* state) { return PushNumber(state, m_ScaleY); }

int GameObject::ScriptSetCenter(lua_State* state) {
    // The table is taken from the end of the arguments, so values before it are ignored.
    if (ArgumentCount(state) < 1 || !IsTable(state, LastArgument(state))) return 0;
    SetCenter(ScriptNumbers::SavedPoint(state, LastArgument(state), "a game object's centre"));
    return 0;
}

int GameObject::ScriptSetCenterX(lua_State* state) {
    float x = 0.0f;
    // The centre is replaced as a whole point, so the current y is carried over.
    if (ReadSavedFloat(state, kFirst, x, "a game object's centre's x")) SetCenter(Math::Point2D(x, m_Center.y));
    return 0;
}

int GameObject::ScriptSetCenterY(lua_State* state) {
    float y = 0.0f;
    if (ReadSavedFloat(state, kFirst, y, "a game object's centre's y")) SetCenter(Math::Point2D(m_Center.x, y));
    return 0;
}

int GameObject::ScriptGetCenter(lua_State* state) {
    PushPoint2DToLua(state, m_Center.x, m_Center.y);
    return 1;
}

int GameObject::ScriptGetCenterX(lua_State* state) { return PushNumber(state, m_Center.x); }
int GameObject::ScriptGetCenterY(lua_State* state) { return PushNumber(state, m_Center.y); }

int GameObject::ScriptSetModulationColor(lua_State* state) {
    // The first argument must be a table as well as the last, the one that is read. With a single
    // argument they are the same table.
    if (ArgumentCount(state) < 1 || !IsTable(state, kFirst) || !IsTable(state, LastArgument(state))) return 0;
    m_Color = GetColorFromLua(state, LastArgument(state));
    return 0;
}

int GameObject::ScriptSetModulationR(lua_State* state) {
    // Writes straight into the colour; a missing or non-number argument leaves the component as it
    // was. The value is not held to a range here.
    ReadFloat(state, kFirst, m_Color.r);
    return 0;
}

int GameObject::ScriptSetModulationG(lua_State* state) {
    ReadFloat(state, kFirst, m_Color.g);
    return 0;
}

int GameObject::ScriptSetModulationB(lua_State* state) {
    ReadFloat(state, kFirst, m_Color.b);
    return 0;
}

int GameObject::ScriptGetModulationColor(lua_State* state) {
    PushColorToLua(state, m_Color.r, m_Color.g, m_Color.b, m_Color.a);
    return 1;
}

int GameObject::ScriptGetModulationR(lua_State* state) { return PushNumber(state, m_Color.r); }
int GameObject::ScriptGetModulationG(lua_State* state) { return PushNumber(state, m_Color.g); }
int GameObject::ScriptGetModulationB(lua_State* state) { return PushNumber(state, m_Color.b); }

int GameObject::ScriptSetOpacity(lua_State* state) {
    ReadFloat(state, kFirst, m_Opacity);
    return 0;
}

int GameObject::ScriptGetOpacity(lua_State* state) { return PushNumber(state, m_Opacity); }

// --- collision and physics -------------------------------------------------------------

int GameObject::ScriptAddCollision(lua_State* state) {
    auto* object = static_cast<Collision2D::DynamicObject*>(
        Core::ToScriptObject(state, kFirst, Collision2D::DynamicObject::kScriptName));
    std::int32_t layer = 0;
    // The layer is checked before it is narrowed to 8 bits, where 256 would wrap to 0. A refused
    // layer or object adds nothing.
    if (object == nullptr || !ReadInt32(state, kSecond, layer) || layer < 0 || layer > 255) return 0;
    AddCollision(*object, static_cast<std::uint8_t>(layer));
    return 0;
}

int GameObject::ScriptRemoveCollision(lua_State*) {
    RemoveCollision();
    return 0;
}

int GameObject::ScriptObjectInCollision(lua_State* state) {
    // The order matters: the engine is fetched only after a game and a nonzero collision id are
    // known.
    return PushBoolean(state, HasGame() && m_CollisionId != 0 && GetCollisionEngine()->ObjectInCollision(m_CollisionId));
}

int GameObject::ScriptGetCollisionId(lua_State* state) { return PushNumber(state, m_CollisionId); }

int GameObject::ScriptGetCollisionObject(lua_State* state) {
    Collision2D::DynamicObject* object = GetCollisionObject();
    if (object == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return object->PushToLua(state);
}

int GameObject::ScriptAddPhysicalProperties(lua_State* state) {
    auto* mass = static_cast<Physics2D::MassProperties*>(
        Core::ToScriptObject(state, kFirst, Physics2D::MassProperties::kScriptName));
    std::int32_t kind = 0;
    // Wrong arguments return no values, so a script can tell them from the false that
    // AddPhysicalProperties answers.
    if (mass == nullptr || !ReadInt32(state, kSecond, kind)) return 0;
    return PushBoolean(state, AddPhysicalProperties(*mass, kind));
}

int GameObject::ScriptRemovePhysicalProperties(lua_State* state) { return PushBoolean(state, RemovePhysicalProperties()); }

int GameObject::ScriptSetVelocity(lua_State* state) {
    if (!IsTable(state, kFirst)) return 0;
    // The body keeps the velocity times the physics scale: the bound is of what it keeps.
    return PushBoolean(state, SetVelocity(ScriptNumbers::SavedScaledVector(state, kFirst, "a game object's velocity",
                                                                          Physics2D::PhysicsSettings::Scale)));
}

int GameObject::ScriptGetVelocity(lua_State* state) {
    Math::Vector2D velocity;
    // An object that has no velocity to give returns no values, not a zero vector.
    if (!GetVelocity(velocity)) return 0;
    PushVector2DToLua(state, velocity.x, velocity.y);
    return 1;
}

int GameObject::ScriptSetAngularVelocity(lua_State* state) {
    float value = 0.0f;
    if (!ReadSavedFloat(state, kFirst, value, "a game object's angular velocity")) return 0;
    return PushBoolean(state, SetAngularVelocity(value));
}

int GameObject::ScriptGetAngularVelocity(lua_State* state) {
    // Starts at 0 because the answer of GetAngularVelocity is not looked at: a number is pushed
    // even when nothing is filled in. ScriptGetSpeed works the same way.
    float value = 0.0f;
    GetAngularVelocity(value);
    return PushNumber(state, value);
}

int GameObject::ScriptSetSpeed(lua_State* state) {
    // Tested here so that a missing or non-number speed returns no values before the scaled reader
    // is called.
    if (!IsNumber(state, kFirst)) return 0;
    // Kept along the velocity, times the physics scale.
    const float value =
        ScriptNumbers::SavedScaledNumber(state, kFirst, "a game object's speed", Physics2D::PhysicsSettings::Scale);
    return PushBoolean(state, SetSpeed(value));
}

int GameObject::ScriptGetSpeed(lua_State* state) {
    float value = 0.0f;
    GetSpeed(value);
    return PushNumber(state, value);
}

int GameObject::ScriptGetTileMapCollisionObject(lua_State* state) {
    Collision2D::TileMap* map = HasGame() && m_CollisionId != 0 ? GetCollisionEngine()->FindTileMap(m_CollisionId) : nullptr;
    if (map == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return map->PushToLua(state);
}

int GameObject::ScriptSetMassProperties(lua_State* state) {
    auto* mass = static_cast<Physics2D::MassProperties*>(
        Core::ToScriptObject(state, kFirst, Physics2D::MassProperties::kScriptName));
    // Without a body or a game the call does nothing, and the script is not told.
    if (mass != nullptr && m_PhysicsId != 0 && HasGame()) GetPhysicsEngine()->SetMassProperties(m_PhysicsId, *mass);
    return 0;
}

// A copy for the script alone; an object without a body gives a record of zeros.
int GameObject::ScriptGetMassProperties(lua_State* state) {
    // The record is allocated for this call and handed to the userdata, so changes made to it by
    // the script do not reach the body until ScriptSetMassProperties is called with it.
    auto* copy = new (__FILE__, __LINE__) Physics2D::MassProperties();
    if (m_PhysicsId != 0 && HasGame()) GetPhysicsEngine()->GetMassProperties(m_PhysicsId, *copy);
    // The deleter travels with the userdata and casts back to the real type first, since deleting
    // through a void pointer is undefined.
    return Core::PushOwnedValueUserdata(
        state, copy, [](void* value) { delete static_cast<Physics2D::MassProperties*>(value); },
        Physics2D::MassProperties::kScriptName);
}

int GameObject::ScriptGetCenterOfMass(lua_State* state) {
    Math::Point2D center;
    // The body is asked last, after the id and the game are known to be there. A failure at any of
    // the three returns no values.
    if (m_PhysicsId == 0 || !HasGame() || !GetPhysicsEngine()->GetRigidBodyCenterOfMass(m_PhysicsId, center)) return 0;
    PushPoint2DToLua(state, center.x, center.y);
    return 1;
}

// Turns the velocity while keeping its speed: at speed 10, direction (3, 4) is normalized to (0.6,
// 0.8) and the velocity becomes (6, 8).
int GameObject::ScriptSetVelocityDirection(lua_State* state) {
    if (!IsTable(state, kFirst)) return 0;
    Math::Vector2D direction = ScriptNumbers::SavedVector(state, kFirst, "a game object's velocity direction");
    float speed = 0.0f;
    // Without a speed to keep there is nothing to turn, so the script gets false.
    if (!GetSpeed(speed)) return PushBoolean(state, false);
    direction.Normalize();
    return PushBoolean(state, SetVelocity(Math::Vector2D(direction.x * speed, direction.y * speed)));
}

int GameObject::ScriptGetVelocityDirection(lua_State* state) {
    Math::Vector2D velocity;
    if (!GetVelocity(velocity)) return 0;
    velocity.Normalize();
    PushVector2DToLua(state, velocity.x, velocity.y);
    return 1;
}

int GameObject::ScriptAddForce(lua_State* state) {
    // A value that is no engine object and an object that is no force both end up null here and
    // return no values.
    auto* force = dynamic_cast<Physics2D::Force*>(ToObject(state, kFirst));
    if (force == nullptr) return 0;
    std::uint32_t index = 0;
    // The script's force is not freed by a refusal: the count this call takes is given
    // back without deleting, whatever held it before.
    force->AddReference();
    bool added = false;
    {
        // The inner block makes the smart pointer let go while the extra count is still held, so
        // its release cannot be the last one. Moving RemoveReference inside the block would undo
        // that.
        const Core::SmartPointer<Physics2D::Force> held(force);
        added = AddForce(held, index);
    }
    force->RemoveReference();
    return PushBoolean(state, added);
}

int GameObject::ScriptRemoveForce(lua_State* state) {
    std::int32_t index = 0;
    if (!ReadInt32(state, kFirst, index)) return 0;
    // A negative index is answered with false before the cast, which would turn -1 into
    // 4294967295.
    return PushBoolean(state, index >= 0 && RemoveForce(static_cast<std::uint32_t>(index)));
}

int GameObject::ScriptRemoveAllForces(lua_State*) {
    RemoveAllForces();
    return 0;
}

int GameObject::ScriptGetPhysicsId(lua_State* state) { return PushNumber(state, m_PhysicsId); }

} // namespace Kelvane
