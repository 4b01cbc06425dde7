// The `Script` library functions and the engine-backed math.random.
#include "framework/script/ScriptLibrary.h"

#include "framework/script/LuaScript.h"
#include "framework/script/ScriptEngine.h"
#include "framework/script/ScriptFiles.h"

#include "core/Random.h"

#include "lua.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace ScriptEngine {

namespace {

// Truncation toward zero that stays defined for any double (NaN gives 0, out-of-range
// values saturate).
std::int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Suspends the calling script after a wait has been recorded. Only a script that the
// engine is resuming can be suspended. Called from a hook (a protected call from C++) the
// wait fails the hook with Lua's message; this Lua would otherwise leave the thread
// marked suspended in the middle of the call and return as if the call had succeeded.
int Suspend(lua_State* state, const LuaScript* script) {
    if (!script->IsResuming()) return luaL_error(state, "attempt to yield across metamethod/C-call boundary");
    return lua_yield(state, 1);
}

// Called from the main state (a library script, a file run by Script.Run) a wait finds
// no script: it then does nothing at all.
int WaitFrame(lua_State* state) {
    const lua_Number frames = luaL_checknumber(state, 1);
    LuaScript* script = GetScriptOfThread(state);
    if (script == nullptr) return 0;
    script->WaitFrames(TruncateToInt32(frames));
    return Suspend(state, script);
}

int WaitTime(lua_State* state) {
    const lua_Number time = luaL_checknumber(state, 1);
    LuaScript* script = GetScriptOfThread(state);
    if (script == nullptr) return 0;
    script->WaitUntil(static_cast<float>(time));
    return Suspend(state, script);
}

int WaitSeconds(lua_State* state) {
    const lua_Number seconds = luaL_checknumber(state, 1);
    LuaScript* script = GetScriptOfThread(state);
    if (script == nullptr) return 0;
    script->WaitFor(static_cast<float>(seconds));
    return Suspend(state, script);
}

int Compile(lua_State* state) {
    if (lua_gettop(state) < 2) return 0;
    CompileFile(lua_tostring(state, 1), lua_tostring(state, 2));
    return 0;
}

// Runs a shared script file in the main state; failures are not reported. The main
// state's stack is left as it was, so repeated runs never pile results on it.
int Run(lua_State* state) {
    if (lua_gettop(state) < 1) return 0;
    const char* name = lua_tostring(state, 1);
    lua_State* main = GetState();
    if (name == nullptr || main == nullptr) return 0;
    const Core::String path = GetScriptsDirectory() + Core::String(name);
    const int top = lua_gettop(main);
    if (LoadScriptFile(main, path.c_str(), true) == 0) lua_pcall(main, 0, LUA_MULTRET, 0);
    lua_settop(main, top);
    return 0;
}

// The cross-script call is a method of each object; this entry is kept for scripts that
// look it up here.
int ObjectFunction(lua_State*) { return 0; }

const luaL_Reg kScriptFunctions[] = {
    {"WaitFrame", WaitFrame},
    {"WaitTime", WaitTime},
    {"WaitSeconds", WaitSeconds},
    {"Compile", Compile},
    {"Run", Run},
    {"ObjectFunction", ObjectFunction},
    {nullptr, nullptr},
};

// Lua 5.1's math.random over the engine generator: r in [0, 1), then an integer in
// [1, m] or [m, n]. The bounds arithmetic is done in doubles so that no integer overflows.
int MathRandom(lua_State* state) {
    const lua_Number r = static_cast<lua_Number>(Core::Rand() % Core::kRandMax) / Core::kRandMax;
    switch (lua_gettop(state)) {
    case 0:
        lua_pushnumber(state, r);
        break;
    case 1: {
        const int upper = luaL_checkint(state, 1);
        luaL_argcheck(state, 1 <= upper, 1, "interval is empty");
        lua_pushnumber(state, std::floor(r * upper) + 1);
        break;
    }
    case 2: {
        const int lower = luaL_checkint(state, 1);
        const int upper = luaL_checkint(state, 2);
        luaL_argcheck(state, lower <= upper, 2, "interval is empty");
        lua_pushnumber(state, std::floor(r * (lua_Number(upper) - lower + 1)) + lower);
        break;
    }
    default:
        return luaL_error(state, "wrong number of arguments");
    }
    return 1;
}

int MathRandomSeed(lua_State* state) {
    // Checked before it becomes an integer: luaL_checkint of a NaN or of a number past the
    // integer range is undefined.
    Core::SRand(Core::SeedFromNumber(luaL_checknumber(state, 1)));
    return 0;
}

} // namespace

void OpenScriptLibrary(lua_State* state) {
    luaL_register(state, "Script", kScriptFunctions);
    lua_pop(state, 1);
}

void RouteMathRandom(lua_State* state) {
    lua_getglobal(state, "math");
    if (lua_istable(state, -1)) {
        lua_pushcfunction(state, MathRandom);
        lua_setfield(state, -2, "random");
        lua_pushcfunction(state, MathRandomSeed);
        lua_setfield(state, -2, "randomseed");
    }
    lua_pop(state, 1);
}

} // namespace ScriptEngine
