// The global table `Script` (waits, compiling, running shared scripts) and the routing
// of Lua's math.random to the engine's generator.
#pragma once

struct lua_State;

namespace ScriptEngine {

// Registers the global table `Script` with WaitFrame, WaitTime, WaitSeconds, Compile,
// Run and ObjectFunction. Leaves the stack as it was.
void OpenScriptLibrary(lua_State* state);

// Replaces math.random and math.randomseed by functions with Lua 5.1's own argument
// rules that draw from Core::Rand, so scripts and the engine share one sequence.
void RouteMathRandom(lua_State* state);

} // namespace ScriptEngine
