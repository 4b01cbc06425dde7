// Values between Lua states: every object script runs on its own thread, so calls and
// field accesses across scripts copy values from one stack to another. Points, vectors
// and colours travel as the library's tables (className "Point2D", "Vector2D", "Color").
#pragma once

#include "math/Color.h"
#include "math/Point2D.h"
#include "math/Vector2D.h"

struct lua_State;

// Copies the value at `index` of `from` onto `to` by its type: nil, booleans, numbers,
// strings (up to their first zero byte) and light userdata as they are; point, vector
// and colour tables rebuilt by the target's CreatePoint / CreateVector / CreateColor
// (className and the numbers read as ordinary field reads, metatables included, as
// GetPoint2DFromLua reads them); engine objects (userdata with a bound class's metatable)
// pushed again through their PushToLua. Anything else - other tables, functions, threads,
// foreign userdata, and value tables whose numbers are missing, whose metamethods raise
// or whose constructor fails - is skipped.
// Between two states it never raises a Lua error, so it is safe on a thread that runs no
// protected call. The same state given twice pushes the value itself again. Returns 1
// when a value was pushed, else 0; `from` is not changed.
int CopyLuaValue(lua_State* from, int index, lua_State* to);

// Copies indices first .. end of `from`, where end is the top when last is -1, last when
// both states are the same and last - 1 when they differ. Between different states the
// `from` stack is emptied once at least one value was copied. Returns the number pushed.
int CopyLuaValues(lua_State* from, lua_State* to, int first, int last);

// Copies call arguments without changing `from` (top = its number of values):
//   skip != 0: nothing when top <= 1, else indices skip + 2 .. top;
//   skip == 0 and 0 < n < top: the last n values;
//   otherwise indices 1 .. n (n >= top copies the whole stack).
// Returns the number pushed.
int CopyCallArguments(lua_State* from, lua_State* to, int skip, int n);

// A point, vector or colour from the table at `index` (a positive index). Missing or
// non-number fields raise Lua's argument error on `state`; a value that is not a table
// gives (0, 0), or (0, 0, 0, 1) for a colour.
Math::Point2D GetPoint2DFromLua(lua_State* state, int index);
Math::Vector2D GetVector2DFromLua(lua_State* state, int index);
Math::Color GetColorFromLua(lua_State* state, int index);

// Calls the global constructor (protected, no arguments, one result), sets the fields on
// the new table and returns its absolute stack index; the table stays on the stack.
int PushPoint2DToLua(lua_State* state, float x, float y);
int PushVector2DToLua(lua_State* state, float x, float y);
int PushColorToLua(lua_State* state, float r, float g, float b, float a);
