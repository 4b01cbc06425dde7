// Script face of KelRect: its script constructor and the four fields as properties.
#include "collision/KelRect.h"

#include "core/Object.h"

#include "lua.hpp"

#include <cstddef>

namespace Collision2D {

KelRect::KelRect(lua_State* state) {
    if (lua_gettop(state) < 4) return;
    top = static_cast<float>(luaL_checknumber(state, 1));
    left = static_cast<float>(luaL_checknumber(state, 2));
    right = static_cast<float>(luaL_checknumber(state, 3));
    bottom = static_cast<float>(luaL_checknumber(state, 4));
}

int KelRect::PushToLua(lua_State* state) {
    return Core::PushPointerUserdata(state, this, kScriptName);
}

// KelRect has a virtual table, so offsetof is only conditionally supported; the
// compilers the engine builds with give the plain field offsets.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const PropertyEntry KelRect::s_ScriptProperties[] = {
    {"top", SetFloatProperty, GetFloatProperty, static_cast<std::int32_t>(offsetof(KelRect, top))},
    {"left", SetFloatProperty, GetFloatProperty, static_cast<std::int32_t>(offsetof(KelRect, left))},
    {"right", SetFloatProperty, GetFloatProperty, static_cast<std::int32_t>(offsetof(KelRect, right))},
    {"bottom", SetFloatProperty, GetFloatProperty, static_cast<std::int32_t>(offsetof(KelRect, bottom))},
    {nullptr, nullptr, nullptr, 0},
};
#pragma GCC diagnostic pop

} // namespace Collision2D
