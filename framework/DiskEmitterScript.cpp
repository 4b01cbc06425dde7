// Script face of Kelvane::DiskEmitter ("DiskEmitter"): its constructor and the emitters' six methods.
#include "framework/DiskEmitter.h"

#include "framework/script/LuaValues.h"
#include "lua.hpp"

namespace Kelvane {

DiskEmitter::DiskEmitter(lua_State* state) {
    const int count = lua_gettop(state);
    if (count >= 1) m_Centre = GetPoint2DFromLua(state, 1);
    if (count >= 2) m_Radius = static_cast<float>(luaL_checknumber(state, 2));
}

int DiskEmitter::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<DiskEmitter> DiskEmitter::s_ScriptMethods[] = {
    PARTICLE_EMITTER_SCRIPT_METHODS(LUA_METHOD_ENTRY, DiskEmitter)
    {nullptr, nullptr},
};

} // namespace Kelvane
