// Script face of DynamicCollisionHotSpot ("DynamicCollisionHotSpot"): each flip variant
// read and written as a point table.
#include "collision/CollisionScriptSupport.h"
#include "collision/DynamicShapes.h"

#include "core/Object.h"
#include "framework/script/SavedNumbers.h"
#include "framework/script/LuaValues.h"

namespace Collision2D {

using namespace Script;

int DynamicCollisionHotSpot::PushToLua(lua_State* state) {
    return Core::PushPointerUserdata(state, this, kScriptName);
}

// Returns the number of values left on the Lua stack, as Lua expects of a C function. A variant
// without a stored point gives nil, so a script can tell it from a point at (0, 0).
int DynamicCollisionHotSpot::ScriptGetHotSpot(lua_State* state, FlipVariant variant) {
    const Math::Point2D* point = m_Points.Get(variant);
    if (point == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return PushPoint(state, *point);
}

int DynamicCollisionHotSpot::ScriptSetHotSpot(lua_State* state, FlipVariant variant) {
    Math::Point2D* point = m_Points.Get(variant);
    // Both checks come before the argument is read: a variant without a point has nowhere to
    // write, so the call is ignored instead of creating one. Otherwise the write goes through the
    // pointer, straight into the point held by m_Points.
    if (point == nullptr || ArgumentCount(state) < 1) return 0;
    *point = ScriptNumbers::SavedPoint(state, kFirstArgument, "a hot spot");
    return 0;
}

// An entry of the method table takes only the Lua state, so the variant cannot travel as an
// argument. Each wrapper fixes one variant and leaves the work to the shared getter or setter.
int DynamicCollisionHotSpot::ScriptGetHotSpotNoFlip(lua_State* state) { return ScriptGetHotSpot(state, NoFlip); }
int DynamicCollisionHotSpot::ScriptGetHotSpotHVFlip(lua_State* state) { return ScriptGetHotSpot(state, HVFlip); }
int DynamicCollisionHotSpot::ScriptGetHotSpotHFlip(lua_State* state) { return ScriptGetHotSpot(state, HFlip); }
int DynamicCollisionHotSpot::ScriptGetHotSpotVFlip(lua_State* state) { return ScriptGetHotSpot(state, VFlip); }
int DynamicCollisionHotSpot::ScriptSetHotSpotNoFlip(lua_State* state) { return ScriptSetHotSpot(state, NoFlip); }
int DynamicCollisionHotSpot::ScriptSetHotSpotHVFlip(lua_State* state) { return ScriptSetHotSpot(state, HVFlip); }
int DynamicCollisionHotSpot::ScriptSetHotSpotHFlip(lua_State* state) { return ScriptSetHotSpot(state, HFlip); }
int DynamicCollisionHotSpot::ScriptSetHotSpotVFlip(lua_State* state) { return ScriptSetHotSpot(state, VFlip); }

// All eight functions have the same type, so the compiler cannot notice a name paired with the
// wrong one; keep name and variant in step by hand.
const LuaMethodEntry<DynamicCollisionHotSpot> DynamicCollisionHotSpot::s_ScriptMethods[] = {
    {"GetHotSpotNoFlip", &DynamicCollisionHotSpot::ScriptGetHotSpotNoFlip},
    {"GetHotSpotHVFlip", &DynamicCollisionHotSpot::ScriptGetHotSpotHVFlip},
    {"GetHotSpotHFlip", &DynamicCollisionHotSpot::ScriptGetHotSpotHFlip},
    {"GetHotSpotVFlip", &DynamicCollisionHotSpot::ScriptGetHotSpotVFlip},
    {"SetHotSpotNoFlip", &DynamicCollisionHotSpot::ScriptSetHotSpotNoFlip},
    {"SetHotSpotHVFlip", &DynamicCollisionHotSpot::ScriptSetHotSpotHVFlip},
    {"SetHotSpotHFlip", &DynamicCollisionHotSpot::ScriptSetHotSpotHFlip},
    {"SetHotSpotVFlip", &DynamicCollisionHotSpot::ScriptSetHotSpotVFlip},
    {nullptr, nullptr},
};

} // namespace Collision2D
