// Arguments and results of the GUI classes' script methods: the object is at stack index
// 1, arguments follow; a missing or mistyped argument reads as false.
#pragma once

#include "core/String.h"
#include "math/ScriptSupport.h"

#include "lua.hpp"

namespace GUI {
namespace ScriptArguments {

inline bool HasArgument(lua_State* state) { return Math::Script::GetArgumentCount(state) >= 1; }

inline bool NumberArgument(lua_State* state, float& value) {
    if (!HasArgument(state) || !Math::Script::IsNumber(state, Math::Script::kFirstArgument)) return false;
    value = static_cast<float>(lua_tonumber(state, Math::Script::kFirstArgument));
    return true;
}

inline bool BoolArgument(lua_State* state, bool& value) {
    if (!HasArgument(state)) return false;
    value = lua_toboolean(state, Math::Script::kFirstArgument) != 0;
    return true;
}

inline bool StringArgument(lua_State* state, Core::String& value) {
    if (!HasArgument(state) || lua_type(state, Math::Script::kFirstArgument) != LUA_TSTRING) return false;
    std::size_t length = 0;
    const char* text = lua_tolstring(state, Math::Script::kFirstArgument, &length);
    value = Core::String(text, length);
    return true;
}

inline int PushNumber(lua_State* state, float value) {
    lua_pushnumber(state, value);
    return 1;
}

inline int PushBool(lua_State* state, bool value) {
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}

inline int PushString(lua_State* state, const Core::String& value) {
    lua_pushlstring(state, value.data(), value.size());
    return 1;
}

} // namespace ScriptArguments
} // namespace GUI
