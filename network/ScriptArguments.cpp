/*
 * Converts Lua stack values to C++ ones and pushes results back. The push functions return 1, the
 * number of results a Lua C function reports.
 */
#include "network/ScriptArguments.h"

#include "lua.hpp"

#include <cmath>

namespace Kelvane {
namespace NetScript {

int ArgumentCount(lua_State* state) { return lua_gettop(state) - 1; }

IdOrName ReadIdOrName(lua_State* state, int index) {
    IdOrName result;
    // lua_isnumber also accepts strings that convert to numbers, so the text "12" is taken as ID
    // 12 and never as a name.
    if (lua_isnumber(state, index)) {
        result.isId = true;
        // Truncating before the range check lets -0.5 become ID 0, while -1 is invalid. The check
        // must precede the cast, which is undefined for values out of range.
        const double value = std::trunc(static_cast<double>(lua_tonumber(state, index)));
        if (std::isfinite(value) && value >= 0.0 && value <= 4294967295.0) {
            result.id = static_cast<std::uint32_t>(value);
        } else {
            result.valid = false;
        }
        return result;
    }
    std::size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    result.name.assign(text, length);
    return result;
}

bool ReadBoolean(lua_State* state, int index) { return lua_toboolean(state, index) != 0; }

int PushBoolean(lua_State* state, bool value) {
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}

int PushNumber(lua_State* state, double value) {
    lua_pushnumber(state, static_cast<lua_Number>(value));
    return 1;
}

} // namespace NetScript
} // namespace Kelvane
