// Script face of KelRect: its script constructor and the four fields as properties.
#include "collision/KelRect.h"

#include "core/Object.h"
#include "framework/script/SavedNumbers.h"

#include "lua.hpp"

#include <cstddef>

namespace Collision2D {

KelRect::KelRect(lua_State* state) {
    if (lua_gettop(state) < 4) return;
    top = ScriptNumbers::SavedNumber(state, 1, "KelRect's top");
    left = ScriptNumbers::SavedNumber(state, 2, "KelRect's left");
    right = ScriptNumbers::SavedNumber(state, 3, "KelRect's right");
    bottom = ScriptNumbers::SavedNumber(state, 4, "KelRect's bottom");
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
