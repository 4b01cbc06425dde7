// Size tables (see SizeTable.h).
#include "gui/SizeTable.h"

#include "math/ScriptSupport.h"

#include "lua.hpp"

namespace GUI {

// Turns a Point2D into a script size table and back, with x as Width and y as Height.
int PushSize(lua_State* state, const Math::Point2D& size) {
    return Math::Script::PushNumberPair(state, "CreateSize", "Width", size.x, "Height", size.y);
}

Math::Point2D ReadSize(lua_State* state, int index) {
    if (lua_type(state, index) != LUA_TTABLE) return Math::Point2D(0.0f, 0.0f);
    // Made absolute so that later pushes cannot shift it: with three values on the stack, -1
    // becomes 3 - 1 + 1 = 3.
    const int table = index > 0 ? index : lua_gettop(state) + index + 1;
    const float width = Math::Script::ReadNumberField(state, table, "Width");
    const float height = Math::Script::ReadNumberField(state, table, "Height");
    return Math::Point2D(width, height);
}

} // namespace GUI
