// Protected access to the globals of a script's thread.
#include "framework/script/ScriptGlobals.h"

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

} // namespace ScriptEngine
