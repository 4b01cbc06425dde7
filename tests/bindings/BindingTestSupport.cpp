// The bound test classes of the binding tests.
#include "BindingTestSupport.h"

namespace BindingTest {

int g_GuardsDestroyed = 0;

namespace {
struct Guard {
    ~Guard() { ++g_GuardsDestroyed; }
};
} // namespace

int Probe::CheckedHalf(lua_State* state) {
    Guard guard;
    const lua_Number value = luaL_checknumber(state, 2);
    lua_pushnumber(state, value / 2);
    return 1;
}

const LuaMethodEntry<Probe> Probe::s_ScriptMethods[] = {
    {"GetSpeed", &Probe::GetSpeed},
    PROBE_SHARED_SCRIPT_METHODS(LUA_METHOD_ENTRY, Probe)
    {"GetConstructorArguments", &Probe::GetConstructorArguments},
    {"Which", &Probe::GetSpeed},
    {"Which", &Probe::CountArguments},  // a repeated name: the last entry wins
    {nullptr, nullptr},
};

// The bound classes have virtual functions, so offsetof is conditionally supported;
// GCC computes it for any class without virtual bases.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const PropertyEntry Probe::s_ScriptProperties[] = {
    {"speed", SetFloatProperty, GetFloatProperty, offsetof(Probe, m_Speed)},
    {"level", SetByteProperty, GetByteProperty, offsetof(Probe, m_Level)},
    {nullptr, nullptr, nullptr, 0},
};
#pragma GCC diagnostic pop

const LuaMethodEntry<DerivedProbe> DerivedProbe::s_ScriptMethods[] = {
    PROBE_SHARED_SCRIPT_METHODS(LUA_METHOD_ENTRY, DerivedProbe)
    {nullptr, nullptr},
};

} // namespace BindingTest
