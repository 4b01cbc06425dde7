// The typed accessors of property tables.
#include "framework/script/LuaProperties.h"

#include "lua.hpp"

#include <cmath>

namespace {

// The stack index of the assigned value in a field assignment (object, key, value).
constexpr int kValueIndex = 3;

// Truncation toward zero to 64 bits that stays defined for any double.
std::int64_t TruncateToInt64(double value) {
    // NaN fails both range comparisons below, so without this test it would reach the cast, which
    // is undefined for it.
    if (std::isnan(value)) return 0;
    // As a double this bound rounds up to 2^63, the first value an int64 cannot hold, so >= must
    // catch it before the cast.
    if (value >= 9223372036854775807.0) return INT64_MAX;
    if (value <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

} // namespace

int GetFloatProperty(lua_State* state, void* field) {
    lua_pushnumber(state, *static_cast<float*>(field));
    return 1;
}

// The number check raises before the store, so a rejected value leaves the field as it was.
int SetFloatProperty(lua_State* state, void* field) {
    *static_cast<float*>(field) = static_cast<float>(luaL_checknumber(state, kValueIndex));
    return 0;
}

int GetByteProperty(lua_State* state, void* field) {
    lua_pushnumber(state, *static_cast<std::uint8_t*>(field));
    return 1;
}

int SetByteProperty(lua_State* state, void* field) {
    // 300 (0x12C) is stored as 44, and -1.5 truncates to -1 and is stored as 255.
    const std::int64_t value = TruncateToInt64(luaL_checknumber(state, kValueIndex));
    *static_cast<std::uint8_t*>(field) = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) & 0xFFu);
    return 0;
}

int GetBoolProperty(lua_State* state, void* field) {
    lua_pushboolean(state, *static_cast<bool*>(field));
    return 1;
}

// No type check, so this never raises; 0 and "" store true.
int SetBoolProperty(lua_State* state, void* field) {
    *static_cast<bool*>(field) = lua_toboolean(state, kValueIndex) != 0;
    return 0;
}

int GetIntProperty(lua_State* state, void* field) {
    lua_pushinteger(state, *static_cast<std::int32_t*>(field));
    return 1;
}

int SetIntProperty(lua_State* state, void* field) {
    // Only the low 32 bits are kept: with a 64-bit lua_Integer, 4294967301 is stored as 5.
    const lua_Integer value = luaL_checkinteger(state, kValueIndex);
    *static_cast<std::int32_t*>(field) = static_cast<std::int32_t>(static_cast<std::uint64_t>(value));
    return 0;
}
