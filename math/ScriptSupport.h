// Lua side of the 2D shapes: points and vectors as the script tables of the shared
// constructors `CreatePoint` and `CreateVector`, and shapes as userdata holding a
// pointer. The shapes' script files include this; so do other script tables of two
// numbers (the GUI's sizes), for the field and constructor helpers.
#pragma once

#include "math/Point2D.h"
#include "math/Relation.h"
#include "math/Vector2D.h"

#include "core/Memory.h"

#include "lua.hpp"

namespace Math {
namespace Script {

// Where a method finds its arguments: its object stays at stack index 1.
constexpr int kFirstArgument = 2;
constexpr int kSecondArgument = 3;

// The number of arguments a method was given, its object not counted.
int GetArgumentCount(lua_State* state);
bool IsTable(lua_State* state, int index);
bool IsNumber(lua_State* state, int index);

// Fields X and Y of the table at index; a missing or non-number field raises Lua's
// "bad argument" error, as for any checked number.
Point2D ReadPoint(lua_State* state, int index);
Vector2D ReadVector(lua_State* state, int index);

// Field `name` of the table at the absolute index `table` as a checked number.
float ReadNumberField(lua_State* state, int table, const char* name);
// A new table from the global function `constructor` (a plain table when a script broke
// it), with the number fields `xName` and `yName` set. Returns 1.
int PushNumberPair(lua_State* state, const char* constructor, const char* xName, float x, const char* yName, float y);

// A new table from the global constructor, with X and Y set. Returns 1.
int PushPoint(lua_State* state, const Point2D& point);
int PushVector(lua_State* state, const Vector2D& vector);

// A new userdata holding object, with the metatable registered under scriptName when
// one is (none otherwise). Returns 1.
int PushObject(lua_State* state, void* object, const char* scriptName);
// The object held by the userdata at index when the bindings made it for the class named
// scriptName; null for anything else.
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

// The answers scripts get from the shapes' queries. Each reads the other shape (of the
// type the query takes) as the first argument; anything else returns no values.

// Setters: a table as the first argument replaces the target, anything else leaves it.
int SetPointFromArgument(lua_State* state, Point2D& target);
int SetVectorFromArgument(lua_State* state, Vector2D& target);

// (shape) -> boolean, for the direction tests.
template <class Self, class Other>
int PushTestAnswer(lua_State* state, const Self& self, bool (Self::*test)(const Other&) const) {
    const Other* other = ToShape<Other>(state, kFirstArgument);
    if (other == nullptr) return 0;
    lua_pushboolean(state, (self.*test)(*other));
    return 1;
}

// (shape) -> number, for the angles.
template <class Self, class Other>
int PushAngleAnswer(lua_State* state, const Self& self, float (Self::*angle)(const Other&) const) {
    const Other* other = ToShape<Other>(state, kFirstArgument);
    if (other == nullptr) return 0;
    lua_pushnumber(state, (self.*angle)(*other));
    return 1;
}

// (shape) -> code, point.
template <class Self, class Other>
int PushClassifyAnswer(lua_State* state, const Self& self, Relation (Self::*classify)(const Other&, Point2D&) const) {
    const Other* other = ToShape<Other>(state, kFirstArgument);
    if (other == nullptr) return 0;
    Point2D point;
    lua_pushinteger(state, (self.*classify)(*other, point));
    PushPoint(state, point);
    return 2;
}

// (circle) -> code, point 1, point 2.
template <class Self, class Circle>
int PushClassifyAnswer(lua_State* state, const Self& self,
                       Relation (Self::*classify)(const Circle&, Point2D&, Point2D&) const) {
    const Circle* circle = ToShape<Circle>(state, kFirstArgument);
    if (circle == nullptr) return 0;
    Point2D point1;
    Point2D point2;
    lua_pushinteger(state, (self.*classify)(*circle, point1, point2));
    PushPoint(state, point1);
    PushPoint(state, point2);
    return 3;
}

// (circle) -> touching, point.
template <class Self, class Circle>
int PushTangentAnswer(lua_State* state, const Self& self, bool (Self::*tangent)(const Circle&, Point2D&) const) {
    const Circle* circle = ToShape<Circle>(state, kFirstArgument);
    if (circle == nullptr) return 0;
    Point2D point;
    lua_pushboolean(state, (self.*tangent)(*circle, point));
    PushPoint(state, point);
    return 2;
}

// Code, point and the shape when it was written (a new object for the script), else nil.
template <class Shape>
int PushCodePointAndShape(lua_State* state, Relation code, const Point2D& point, bool written, const Shape& shape) {
    lua_pushinteger(state, code);
    PushPoint(state, point);
    if (written) {
        PushNewShape(state, shape);
    } else {
        lua_pushnil(state);
    }
    return 3;
}

// (shape) -> code, point, overlap segment (nil unless the shapes overlap).
template <class Self, class Other, class Segment>
int PushOverlapAnswer(lua_State* state, const Self& self,
                      Relation (Self::*classify)(const Other&, Point2D&, Segment&) const) {
    const Other* other = ToShape<Other>(state, kFirstArgument);
    if (other == nullptr) return 0;
    Point2D point;
    Segment overlap;
    const Relation code = (self.*classify)(*other, point, overlap);
    return PushCodePointAndShape(state, code, point, code == RelationCoincident, overlap);
}

} // namespace Script
} // namespace Math
