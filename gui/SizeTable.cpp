// Size tables (see SizeTable.h).
#include "gui/SizeTable.h"

#include "lua.hpp"

namespace GUI {

namespace {

float ReadNumberField(lua_State* state, int table, const char* name) {
    lua_getfield(state, table, name);
    const float value = static_cast<float>(luaL_checknumber(state, -1));
    lua_pop(state, 1);
    return value;
}

} // namespace

int PushSize(lua_State* state, const Math::Point2D& size) {
    lua_getglobal(state, "CreateSize");
    if (lua_pcall(state, 0, 1, 0) != 0 || !lua_istable(state, -1)) {
        // A script broke the shared constructor: the answer keeps its shape as a
        // plain table instead of failing inside the engine.
        lua_pop(state, 1);
        lua_newtable(state);
    }
    const int table = lua_gettop(state);
    lua_pushnumber(state, size.x);
    lua_setfield(state, table, "Width");
    lua_pushnumber(state, size.y);
    lua_setfield(state, table, "Height");
    return 1;
}

Math::Point2D ReadSize(lua_State* state, int index) {
    if (lua_type(state, index) != LUA_TTABLE) return Math::Point2D(0.0f, 0.0f);
    const int table = index > 0 ? index : lua_gettop(state) + index + 1;
    const float width = ReadNumberField(state, table, "Width");
    const float height = ReadNumberField(state, table, "Height");
    return Math::Point2D(width, height);
}

} // namespace GUI
