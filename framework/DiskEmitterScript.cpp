// Script face of Kelvane::DiskEmitter ("DiskEmitter"): its constructor and the emitters' six methods.
#include "framework/DiskEmitter.h"

#include "framework/script/LuaValues.h"
#include "framework/script/SavedNumbers.h"
#include "lua.hpp"

namespace Kelvane {

// No object is on the stack yet, so the centre is argument 1 and the radius argument 2. A missing
// one keeps its member default, which for the radius is 100.
DiskEmitter::DiskEmitter(lua_State* state) {
    const int count = lua_gettop(state);
    if (count >= 1) m_Centre = ScriptNumbers::SavedPoint(state, 1, "a disk emitter's centre");
    if (count >= 2) m_Radius = ScriptNumbers::SavedNumber(state, 2, "a disk emitter's radius");
}

int DiskEmitter::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

// Readers of the table stop at the null pair.
const LuaMethodEntry<DiskEmitter> DiskEmitter::s_ScriptMethods[] = {
    PARTICLE_EMITTER_SCRIPT_METHODS(LUA_METHOD_ENTRY, DiskEmitter)
    {nullptr, nullptr},
};

} // namespace Kelvane
