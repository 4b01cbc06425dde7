// Script face of Kelvane::LineEmitter ("LineEmitter"): its constructor and the emitters' six methods.
#include "framework/LineEmitter.h"

#include "framework/script/LuaValues.h"
#include "framework/script/SavedNumbers.h"
#include "lua.hpp"

namespace Kelvane {

// Builds an emitter from a script call with up to two points, the start first; an end whose
// argument is missing keeps its default value.
LineEmitter::LineEmitter(lua_State* state) {
    const int count = lua_gettop(state);
    if (count >= 1) m_Start = ScriptNumbers::SavedPoint(state, 1, "a line emitter's start");
    if (count >= 2) m_End = ScriptNumbers::SavedPoint(state, 2, "a line emitter's end");
}

int LineEmitter::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

// The emitters' shared method list, bound to this class; the null row ends it.
const LuaMethodEntry<LineEmitter> LineEmitter::s_ScriptMethods[] = {
    PARTICLE_EMITTER_SCRIPT_METHODS(LUA_METHOD_ENTRY, LineEmitter)
    {nullptr, nullptr},
};

} // namespace Kelvane
