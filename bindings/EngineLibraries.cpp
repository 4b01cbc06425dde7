// The global libraries "Game" (the running application), "Time" (the engine clock) and
// "Random" (the seed of the game's generator, shared with scripts' math.random).
#include "bindings/ScriptRegistry.h"

#include "core/Clock.h"
#include "core/Random.h"
#include "framework/Game.h"
#include "framework/GameRandom.h"

#include "lua.hpp"

namespace {

// Game.Get(): the running application (of the game's own class), or no value while none
// runs.
int GetGame(lua_State* state) {
    Kelvane::Game* game = Kelvane::Game::GetInstance();
    return game != nullptr ? game->PushToLua(state) : 0;
}

// Time.GetTime(): the engine clock in milliseconds.
int GetTime(lua_State* state) {
    lua_pushnumber(state, Core::GetTime());
    return 1;
}

// Random.SetSeed(seed): the seed truncated toward zero to 64 bits (NaN as 0, numbers
// past the range clamped); its low 32 bits seed the game's generator. Nothing without an
// argument.
int SetSeed(lua_State* state) {
    if (lua_gettop(state) < 1) return 0;
    Kelvane::SetRandomSeed(Core::SeedFromNumber(luaL_checknumber(state, 1)));
    return 0;
}

const luaL_Reg kGameFunctions[] = {{"Get", GetGame}, {nullptr, nullptr}};
const luaL_Reg kTimeFunctions[] = {{"GetTime", GetTime}, {nullptr, nullptr}};
const luaL_Reg kRandomFunctions[] = {{"SetSeed", SetSeed}, {nullptr, nullptr}};

const ScriptLibraryRegistration s_Game(BindingSlot::GameLibrary, "Game", kGameFunctions);
const ScriptLibraryRegistration s_Time(BindingSlot::TimeLibrary, "Time", kTimeFunctions);
const ScriptLibraryRegistration s_Random(BindingSlot::RandomLibrary, "Random", kRandomFunctions);

} // namespace
