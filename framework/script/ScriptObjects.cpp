// The registry table of bound metatables, keyed by the metatable itself.
#include "framework/script/ScriptObjects.h"

#include "lua.hpp"

namespace ScriptEngine {

namespace {

// Its address is the registry key of the table {metatable = light userdata of ScriptClassInfo}.
const char kObjectMetatablesKey = 0;

void PushKey(lua_State* state) {
    lua_pushlightuserdata(state, const_cast<char*>(&kObjectMetatablesKey));
}

} // namespace

void RegisterObjectMetatable(lua_State* state, int metatableIndex, const ScriptClassInfo* info) {
    const int metatable = metatableIndex > 0 || metatableIndex <= LUA_REGISTRYINDEX
                              ? metatableIndex
                              : lua_gettop(state) + metatableIndex + 1;
    lua_checkstack(state, 4);
    PushKey(state);
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        lua_newtable(state);
        PushKey(state);
        lua_pushvalue(state, -2);
        lua_rawset(state, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(state, metatable);
    lua_pushlightuserdata(state, const_cast<ScriptClassInfo*>(info));
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

void* ToEngineObject(lua_State* state, int index, const ScriptClassInfo** info) {
    if (lua_type(state, index) != LUA_TUSERDATA || lua_objlen(state, index) != sizeof(void*)) return nullptr;
    if (!lua_checkstack(state, 3)) return nullptr;
    if (!lua_getmetatable(state, index)) return nullptr;
    PushKey(state);
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 2);
        return nullptr;
    }
    lua_pushvalue(state, -2);
    lua_rawget(state, -2);
    auto* found = lua_islightuserdata(state, -1) ? static_cast<const ScriptClassInfo*>(lua_touserdata(state, -1))
                                                : nullptr;
    lua_pop(state, 3);
    if (found == nullptr) return nullptr;
    void* object = *static_cast<void**>(lua_touserdata(state, index));
    if (object != nullptr && info != nullptr) *info = found;
    return object;
}

} // namespace ScriptEngine
