// Script face of Kelvane::PointEmitter ("PointEmitter"): its constructor and the emitters' six methods.
#include "framework/PointEmitter.h"

#include "framework/script/LuaValues.h"
#include "framework/script/SavedNumbers.h"
#include "lua.hpp"

namespace Kelvane {

// Builds a point emitter from up to three script arguments and lists its methods for Lua.
// Arguments left off the end keep the header's defaults: a point and 90 alone give the range 90 to
// 360.
PointEmitter::PointEmitter(lua_State* state) {
    const int count = lua_gettop(state);
    if (count >= 1) m_Point = ScriptNumbers::SavedPoint(state, 1, "a point emitter's point");
    if (count >= 2) m_MinimumAngle = ScriptNumbers::SavedNumber(state, 2, "a point emitter's smallest angle");
    if (count >= 3) m_MaximumAngle = ScriptNumbers::SavedNumber(state, 3, "a point emitter's largest angle");
}

int PointEmitter::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

// The null pair marks the end of the list and has to stay last.
const LuaMethodEntry<PointEmitter> PointEmitter::s_ScriptMethods[] = {
    PARTICLE_EMITTER_SCRIPT_METHODS(LUA_METHOD_ENTRY, PointEmitter)
    {nullptr, nullptr},
};

} // namespace Kelvane
