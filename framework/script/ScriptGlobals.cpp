// Protected access to the globals of a script's thread.
#include "framework/script/ScriptGlobals.h"

#include "framework/script/LuaValues.h"
#include "lua.hpp"

namespace ScriptEngine {

namespace {

// (name) -> the global.
int GetGlobalField(lua_State* state) {
    lua_gettable(state, LUA_GLOBALSINDEX);
    return 1;
}

// (name, value) -> nothing.
int SetGlobalField(lua_State* state) {
    lua_settable(state, LUA_GLOBALSINDEX);
    return 0;
}

// (table, name) -> the field.
int GetTableField(lua_State* state) {
    lua_gettable(state, 1);
    return 1;
}

// (name) -> what the global function returns (one value).
int CallGlobalField(lua_State* state) {
    lua_gettable(state, LUA_GLOBALSINDEX);
    lua_call(state, 0, 1);
    return 1;
}

} // namespace

bool GetGlobalProtected(lua_State* thread, const char* name) {
    lua_checkstack(thread, 2);
    // A global that is there is read as the plain lookup would read it (a guard on the
    // globals only ever sees missing names), without a closure and a protected call for
    // every hook of every object each frame.
    lua_pushstring(thread, name);
    lua_rawget(thread, LUA_GLOBALSINDEX);
    if (!lua_isnil(thread, -1)) return true;
    lua_pop(thread, 1);
    lua_pushcfunction(thread, GetGlobalField);
    lua_pushstring(thread, name);
    return lua_pcall(thread, 1, 1, 0) == 0;
}

bool SetGlobalProtected(lua_State* thread, const char* name) {
    lua_checkstack(thread, 2);
    lua_pushcfunction(thread, SetGlobalField);
    lua_insert(thread, -2);
    lua_pushstring(thread, name);
    lua_insert(thread, -2);
    return lua_pcall(thread, 2, 0, 0) == 0;
}

bool GetFieldProtected(lua_State* thread, int index, const char* name) {
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(thread) + index + 1;
    lua_checkstack(thread, 3);
    lua_pushcfunction(thread, GetTableField);
    lua_pushvalue(thread, index);
    lua_pushstring(thread, name);
    return lua_pcall(thread, 2, 1, 0) == 0;
}

bool CallGlobalProtected(lua_State* thread, const char* name) {
    lua_checkstack(thread, 2);
    lua_pushcfunction(thread, CallGlobalField);
    lua_pushstring(thread, name);
    return lua_pcall(thread, 1, 1, 0) == 0;
}

int CallGlobalForState(lua_State* state, lua_State* thread, const char* name, int firstArgument, int wanted,
                       int maxResults) {
    if (wanted < 0) wanted = 0;
    if (wanted > maxResults) wanted = maxResults;
    const int top = lua_gettop(state);
    const int arguments = top >= firstArgument ? top - firstArgument + 1 : 0;
    if (!lua_checkstack(thread, arguments + wanted + 2) || !lua_checkstack(state, wanted + 2)) return 0;

    const int base = lua_gettop(thread);
    // The lookup itself may raise (a guard on the script's globals); it is a failed call.
    const bool found = GetGlobalProtected(thread, name);
    int copied = 0;
    if (found)
        for (int index = firstArgument; index <= top; ++index) copied += CopyLuaValue(state, index, thread);
    int results = 0;
    if (found && lua_pcall(thread, copied, wanted, 0) == 0) {
        results = wanted;
    } else {
        // The error message is the one value left; it is handed back only when asked for.
        results = wanted >= 1 ? 1 : 0;
    }
    int pushed = 0;
    for (int i = 0; i < results; ++i) pushed += CopyLuaValue(thread, base + 1 + i, state);
    lua_settop(thread, base);
    return pushed;
}

int CallObjectFunction(lua_State* state, lua_State* thread, int maxResults) {
    // Stack positions after self.
    constexpr int kName = 2;
    constexpr int kWanted = 3;
    if (thread == nullptr || lua_gettop(state) < kName || lua_type(state, kName) != LUA_TSTRING) return 0;
    int wanted = 0;
    if (lua_gettop(state) >= kWanted && lua_type(state, kWanted) == LUA_TNUMBER) {
        const double number = lua_tonumber(state, kWanted);
        if (number > 0.0) wanted = number >= maxResults ? maxResults : static_cast<int>(number);
    }
    return CallGlobalForState(state, thread, lua_tostring(state, kName), kWanted + 1, wanted, maxResults);
}

} // namespace ScriptEngine
