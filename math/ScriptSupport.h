// Lua side of the 2D shapes: points and vectors as the script tables of the shared
// constructors `CreatePoint` and `CreateVector`, and shapes as userdata holding a
// pointer. Only the shapes' script files include this.
#pragma once

#include "math/Point2D.h"
#include "math/Vector2D.h"

#include "core/Memory.h"

#include "lua.hpp"

namespace Math {
namespace Script {

int GetArgumentCount(lua_State* state);
bool IsTable(lua_State* state, int index);
bool IsNumber(lua_State* state, int index);

// Fields X and Y of the table at index; a missing or non-number field raises Lua's
// "bad argument" error, as for any checked number.
Point2D ReadPoint(lua_State* state, int index);
Vector2D ReadVector(lua_State* state, int index);

// A new table from the global constructor, with X and Y set. Returns 1.
int PushPoint(lua_State* state, const Point2D& point);
int PushVector(lua_State* state, const Vector2D& vector);

// A full userdata holding object, with the metatable registered under scriptName when
// one is (none otherwise). Returns 1.
int PushObject(lua_State* state, void* object, const char* scriptName);
// The object held by the userdata at index when its metatable is the one registered
// under scriptName; null for anything else.
void* ToObject(lua_State* state, int index, const char* scriptName);

template <class T>
T* ToShape(lua_State* state, int index) {
    return static_cast<T*>(ToObject(state, index, T::kScriptName));
}

// A copy of value on the heap handed to the script; scripts never delete the objects
// they hold, so it stays for the rest of the run.
template <class T>
int PushNewShape(lua_State* state, const T& value) {
    T* shape = new (__FILE__, __LINE__) T(value);
    return shape->PushToLua(state);
}

} // namespace Script
} // namespace Math
