// The global libraries "Time" (the engine clock) and "Random" (the seed of the engine's
// generator, shared with scripts' math.random).
#include "bindings/ScriptRegistry.h"

#include "core/Clock.h"
#include "core/Random.h"

#include "lua.hpp"

#include <cmath>
#include <cstdint>

namespace {

// Time.GetTime(): the engine clock in milliseconds.
int GetTime(lua_State* state) {
    lua_pushnumber(state, Core::GetTime());
    return 1;
}

// Random.SetSeed(seed): the seed truncated toward zero to 64 bits; its low 32 bits seed
// the generator. Nothing without an argument.
int SetSeed(lua_State* state) {
    if (lua_gettop(state) < 1) return 0;
    const lua_Number seed = luaL_checknumber(state, 1);
    std::int64_t whole = 0;
    if (!std::isnan(seed)) {
        if (seed >= 9223372036854775807.0)
            whole = INT64_MAX;
        else if (seed <= -9223372036854775808.0)
            whole = INT64_MIN;
        else
            whole = static_cast<std::int64_t>(seed);
    }
    Core::SRand(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
    return 0;
}

const luaL_Reg kTimeFunctions[] = {{"GetTime", GetTime}, {nullptr, nullptr}};
const luaL_Reg kRandomFunctions[] = {{"SetSeed", SetSeed}, {nullptr, nullptr}};

const ScriptLibraryRegistration s_Time(BindingSlot::TimeLibrary, "Time", kTimeFunctions);
const ScriptLibraryRegistration s_Random(BindingSlot::RandomLibrary, "Random", kRandomFunctions);

} // namespace
