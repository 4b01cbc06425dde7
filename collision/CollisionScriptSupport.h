// Shared by the script faces of the collision classes: where methods find their
// arguments, how script numbers become ids, user ids and Z bytes, and how the collision
// objects a method expects are recognised among its arguments.
#pragma once

#include "core/ScriptUserdata.h"
#include "math/Circle2D.h"
#include "math/LineSegment2D.h"
#include "math/Point2D.h"

#include "lua.hpp"

#include <cstdint>

namespace Collision2D {

class KelRect;

namespace Script {

// A method's object is at stack index 1, its arguments from 2 on.
constexpr int kFirstArgument = 2;
constexpr int kSecondArgument = 3;
constexpr int kThirdArgument = 4;
constexpr int kFourthArgument = 5;

// The number of arguments a method was given, its object not counted.
inline int ArgumentCount(lua_State* state) { return lua_gettop(state) - 1; }
inline bool IsNumber(lua_State* state, int index) { return lua_type(state, index) == LUA_TNUMBER; }
inline bool IsTable(lua_State* state, int index) { return lua_type(state, index) == LUA_TTABLE; }

// A number truncated toward zero and reduced to its low 32 (or 8) bits, so that -1 gives
// 4294967295 (255) and a number a script got back as an unsigned value gives the same
// value again. Non-finite numbers and numbers beyond the 64-bit range give 0.
std::uint32_t ToUint32(lua_Number value);
std::uint8_t ToByte(lua_Number value);
// Truncated toward zero and held inside the i32 range (0 for NaN).
std::int32_t ToInt32(lua_Number value);

// The number at `index` as such a value; false when it is not a number.
bool ReadUint32(lua_State* state, int index, std::uint32_t& value);
bool ReadByte(lua_State* state, int index, std::uint8_t& value);
bool ReadInt32(lua_State* state, int index, std::int32_t& value);
bool ReadFloat(lua_State* state, int index, float& value);

// The object held at `index` when it is a userdata the bindings made for the class T (its
// tag, which only the engine writes, names T's script class), else null. Never raises.
template <class T>
T* ToCollisionObject(lua_State* state, int index) {
    return static_cast<T*>(Core::ToScriptObject(state, index, T::kScriptName));
}

// A point table from the global constructor (fields X and Y). Returns 1.
int PushPoint(lua_State* state, const Math::Point2D& point);
// Fields X and Y of the table at `index`, each checked as a number (Lua's argument error
// otherwise, also when the value is no table).
Math::Point2D CheckPoint(lua_State* state, int index);
// A point or shape a script hands to what a saved game keeps (a collision frame, a static
// shape, a tile map): a part past the saved bound raises a script error naming `what`, so
// that nothing a script sets makes a save no load takes.
void CheckSavedPoint(lua_State* state, const Math::Point2D& point, const char* what);
void CheckSavedShape(lua_State* state, const Math::Circle2D& circle);
void CheckSavedShape(lua_State* state, const Math::LineSegment2D& segment);
// A copy of `rect` that the script may keep: rectangles handed out stay valid after the
// call, whatever happens to the one they were copied from. Returns 1.
int PushRectangleCopy(lua_State* state, const KelRect& rect);

// A new table holding the results of `push(i)` under the keys 1 to count, each `push`
// leaving exactly one value. Returns 1.
template <class Push>
int PushArray(lua_State* state, std::size_t count, Push push) {
    lua_createtable(state, static_cast<int>(count < 1u << 20 ? count : 0), 0);
    const int table = lua_gettop(state);
    for (std::size_t i = 0; i < count; ++i) {
        luaL_checkstack(state, 8, "collision script array");
        push(i);
        lua_settop(state, table + 1);
        lua_rawseti(state, table, static_cast<int>(i + 1));
    }
    return 1;
}

// Property accessors of a shape that a collision object holds elsewhere than in a field of
// its own (a flip variant, an owned shape). The entry's offset is 0, so the accessor gets
// the object itself and `Locate` finds the shape in it (null when it holds none).
template <class Shape>
using ShapeLocator = Shape* (*)(void* object);

// The held shape itself, as its own userdata; nil when there is none.
template <class Shape, ShapeLocator<Shape> Locate>
int GetHeldShape(lua_State* state, void* object) {
    Shape* shape = Locate(object);
    if (shape == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return shape->PushToLua(state);
}

// Copies the assigned shape's geometry (stack index 3) into the held one. Nothing happens
// when the object holds none or the value is not a shape of that class: the script's
// object stays the script's, and the held shape stays the holder's.
template <ShapeLocator<Math::Circle2D> Locate>
int SetHeldCircle(lua_State* state, void* object) {
    Math::Circle2D* held = Locate(object);
    const auto* value = static_cast<const Math::Circle2D*>(
        Core::ToScriptObject(state, 3, Math::Circle2D::kScriptName));
    if (held != nullptr && value != nullptr) {
        held->SetCenter(value->GetCenter());
        held->SetRadius(value->GetRadius());
    }
    return 0;
}

template <ShapeLocator<Math::LineSegment2D> Locate>
int SetHeldLineSegment(lua_State* state, void* object) {
    Math::LineSegment2D* held = Locate(object);
    const auto* value = static_cast<const Math::LineSegment2D*>(
        Core::ToScriptObject(state, 3, Math::LineSegment2D::kScriptName));
    if (held != nullptr && value != nullptr) {
        held->SetPointA(value->GetPointA());
        held->SetPointB(value->GetPointB());
    }
    return 0;
}

} // namespace Script
} // namespace Collision2D
