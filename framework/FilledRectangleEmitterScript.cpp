// Script face of Kelvane::FilledRectangleEmitter ("FilledRectangleEmitter"): its constructor and the emitters' six methods.
#include "framework/FilledRectangleEmitter.h"

#include "framework/script/LuaValues.h"
#include "framework/script/SavedNumbers.h"
#include "lua.hpp"

namespace Kelvane {

FilledRectangleEmitter::FilledRectangleEmitter(lua_State* state) {
    // The same rectangle as the default constructor's, used for whatever the script leaves out.
    float values[4] = {0.0f, 0.0f, 100.0f, 100.0f};
    // Arguments after the fourth are ignored, which keeps the loop inside the two arrays of four.
    const int count = lua_gettop(state) < 4 ? lua_gettop(state) : 4;
    static const char* const kParts[4] = {"a filled rectangle emitter's x", "a filled rectangle emitter's y",
                                          "a filled rectangle emitter's width", "a filled rectangle emitter's height"};
    // Lua counts from 1 and the arrays from 0. Arguments 10 and 20 alone give a 100 by 100
    // rectangle at (10, 20).
    for (int i = 0; i < count; ++i) values[i] = ScriptNumbers::SavedNumber(state, i + 1, kParts[i]);
    MakeCorners(values[0], values[1], values[2], values[3], m_Corners);
}

int FilledRectangleEmitter::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<FilledRectangleEmitter> FilledRectangleEmitter::s_ScriptMethods[] = {
    PARTICLE_EMITTER_SCRIPT_METHODS(LUA_METHOD_ENTRY, FilledRectangleEmitter)
    {nullptr, nullptr},
};

} // namespace Kelvane
