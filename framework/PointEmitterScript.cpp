// Script face of Kelvane::PointEmitter ("PointEmitter"): its constructor and the emitters' six methods.
#include "framework/PointEmitter.h"

#include "framework/script/LuaValues.h"
#include "lua.hpp"

namespace Kelvane {

PointEmitter::PointEmitter(lua_State* state) {
    const int count = lua_gettop(state);
    if (count >= 1) m_Point = GetPoint2DFromLua(state, 1);
    if (count >= 2) m_MinimumAngle = static_cast<float>(luaL_checknumber(state, 2));
    if (count >= 3) m_MaximumAngle = static_cast<float>(luaL_checknumber(state, 3));
}

int PointEmitter::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<PointEmitter> PointEmitter::s_ScriptMethods[] = {
    PARTICLE_EMITTER_SCRIPT_METHODS(LUA_METHOD_ENTRY, PointEmitter)
    {nullptr, nullptr},
};

} // namespace Kelvane
