// Script face of Kelvane::CircleEmitter ("CircleEmitter"): its constructor and the emitters' six methods.
#include "framework/CircleEmitter.h"

#include "framework/script/LuaValues.h"
#include "framework/script/SavedNumbers.h"
#include "lua.hpp"

namespace Kelvane {

// Arguments start at index 1 and can be dropped from the end: none keeps the default centre and
// radius 100, one sets the centre alone, two set both.
CircleEmitter::CircleEmitter(lua_State* state) {
    const int count = lua_gettop(state);
    if (count >= 1) m_Centre = ScriptNumbers::SavedPoint(state, 1, "a circle emitter's centre");
    if (count >= 2) m_Radius = ScriptNumbers::SavedNumber(state, 2, "a circle emitter's radius");
}

int CircleEmitter::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

// The null pair marks the end, as the table carries no length.
const LuaMethodEntry<CircleEmitter> CircleEmitter::s_ScriptMethods[] = {
    PARTICLE_EMITTER_SCRIPT_METHODS(LUA_METHOD_ENTRY, CircleEmitter)
    {nullptr, nullptr},
};

} // namespace Kelvane
