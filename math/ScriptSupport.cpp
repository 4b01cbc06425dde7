// Lua side of the 2D shapes (see ScriptSupport.h).
#include "math/ScriptSupport.h"

#include "core/Object.h"
#include "core/ScriptUserdata.h"

namespace Math {
namespace Script {

float ReadNumberField(lua_State* state, int table, const char* name) {
    lua_getfield(state, table, name);
    // A missing or non-numeric field raises a Lua error and does not return here, while a string
    // that converts to a number is accepted.
    const float value = static_cast<float>(luaL_checknumber(state, -1));
    lua_pop(state, 1);
    return value;
}

int PushNumberPair(lua_State* state, const char* constructor, const char* xName, float x, const char* yName, float y) {
    lua_getglobal(state, constructor);
    // The protected call leaves exactly one value either way, the result or the error message, so
    // a single pop clears both kinds of failure.
    if (lua_pcall(state, 0, 1, 0) != 0 || !lua_istable(state, -1)) {
        // A script broke the shared constructor: the answer still has its shape, as a
        // plain table, rather than failing inside the engine's method.
        lua_pop(state, 1);
        lua_newtable(state);
    }
    // The position is taken as an absolute index because each number pushed below moves the table
    // away from the top. lua_setfield pops that number again, which leaves the table on top as the
    // one result.
    const int table = lua_gettop(state);
    lua_pushnumber(state, x);
    lua_setfield(state, table, xName);
    lua_pushnumber(state, y);
    lua_setfield(state, table, yName);
    return 1;
}

int GetArgumentCount(lua_State* state) {
    // One stack slot is not counted as an argument: three values on the stack make two arguments.
    return lua_gettop(state) - 1;
}

bool IsTable(lua_State* state, int index) {
    // An index past the top has the type none, so a missing argument simply answers false.
    return lua_type(state, index) == LUA_TTABLE;
}

bool IsNumber(lua_State* state, int index) {
    // The exact type is compared, so a numeric string is refused, which lua_isnumber would accept.
    return lua_type(state, index) == LUA_TNUMBER;
}

Point2D ReadPoint(lua_State* state, int index) {
    // A negative index is turned into an absolute one: -1 on a stack of three becomes 3 - 1 + 1 =
    // 3.
    const int table = index > 0 ? index : lua_gettop(state) + index + 1;
    const float x = ReadNumberField(state, table, "X");
    const float y = ReadNumberField(state, table, "Y");
    return Point2D(x, y);
}

Vector2D ReadVector(lua_State* state, int index) {
    const Point2D p = ReadPoint(state, index);
    return Vector2D(p.x, p.y);
}

int PushPoint(lua_State* state, const Point2D& point) {
    // The field names are those ReadPoint reads, so a script can hand a received point straight
    // back.
    return PushNumberPair(state, "CreatePoint", "X", point.x, "Y", point.y);
}

int PushVector(lua_State* state, const Vector2D& vector) {
    return PushNumberPair(state, "CreateVector", "X", vector.x, "Y", vector.y);
}

int SetPointFromArgument(lua_State* state, Point2D& target) {
    // A missing or non-table argument leaves target as it was, and the script is not told. Zero is
    // the number of values returned to it.
    if (GetArgumentCount(state) >= 1 && IsTable(state, kFirstArgument)) target = ReadPoint(state, kFirstArgument);
    return 0;
}

int SetVectorFromArgument(lua_State* state, Vector2D& target) {
    if (GetArgumentCount(state) >= 1 && IsTable(state, kFirstArgument)) target = ReadVector(state, kFirstArgument);
    return 0;
}

int PushObject(lua_State* state, void* object, const char* scriptName) {
    return Core::PushPointerUserdata(state, object, scriptName);
}

void* ToObject(lua_State* state, int index, const char* scriptName) {
    return Core::ToScriptObject(state, index, scriptName);
}

} // namespace Script
} // namespace Math
