// Script face of Kelvane::ParticleSystem ("ParticleSystem"): the object at stack index 1,
// the arguments after it. Setters given too few arguments, or arguments of the wrong kind
// where a kind is tested, change nothing and return nothing; getters always answer.
#include "framework/ParticleSystem.h"

#include "core/ScriptUserdata.h"
#include "framework/CurrentLevel.h"
#include "framework/Level.h"
#include "framework/Viewport.h"
#include "framework/script/LuaValues.h"
#include "framework/script/SavedNumbers.h"
#include "framework/script/ScriptObjects.h"
#include "lua.hpp"

#include <cmath>

namespace Kelvane {

namespace {

// Carries a script's calls on a particle system over to C++ and its answers back. The constructor
// and the setters read arguments from fixed stack indexes, check them, and hand them to the
// class's setters or, for gravity, straight to the field. The getters push fields or results and
// return how many values they pushed, which is how many Lua gives the caller. Motion, life time
// and scale go through ScriptNumbers, while emission rates and modes pass Lua's own checks alone.
// The method table near the top ties script names to these members.
constexpr int kFirst = 2;
constexpr int kSecond = 3;

// The object itself is not counted: a call with two arguments has a stack top of 3 and gives 2.
// The constructor has no object below its arguments, so it asks lua_gettop directly instead.
int ArgumentCount(lua_State* state) { return lua_gettop(state) - 1; }

// luaL_checknumber raises a Lua error instead of returning when the value is neither a number nor
// a string that reads as one. The cast keeps about seven digits, and neither step turns away NaN
// or infinity.
float CheckFloat(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }

// A number a particle's place, turn or size is worked out from (see ScriptSetGravity).
float CheckParticleNumber(lua_State* state, int index, const char* what) {
    return ScriptNumbers::SavedNumber(state, index, what);
}

int PushBoolean(lua_State* state, bool value) {
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}

// The value pushed first is the script's first result, so callers pass the minimum as `a` and the
// maximum as `b`.
int PushPair(lua_State* state, float a, float b) {
    lua_pushnumber(state, a);
    lua_pushnumber(state, b);
    return 2;
}

// Both kinds are tested before either table is read, so a call with one good table and one number
// leaves both ends of a range alone.
bool BothTables(lua_State* state) {
    return ArgumentCount(state) >= 2 && lua_type(state, kFirst) == LUA_TTABLE && lua_type(state, kSecond) == LUA_TTABLE;
}

} // namespace

// ParticleSystem.new(texture name, maximum particles, bounding size, gravity vector).
ParticleSystem::ParticleSystem(lua_State* state) : ParticleSystemBase(state) {
    // Build is not reached on this path. There is no object on the stack yet, so the arguments
    // start at index 1, not at kFirst.
    if (lua_gettop(state) < 4) return;
    std::size_t nameLength = 0;
    // Lua owns these bytes, and they stay valid while the string is on the stack. A number given
    // here is turned into a string in place.
    const char* name = luaL_checklstring(state, 1, &nameLength);
    // Kept as a double so that the range test below sees the value before it is cut to an integer.
    const double requested = luaL_checknumber(state, 2);
    const float boundingSize = CheckFloat(state, 3);
    // A wrong kind raises a Lua error here, whereas ScriptSetGravity quietly ignores it.
    luaL_checktype(state, 4, LUA_TTABLE);
    const Math::Vector2D gravity = ScriptNumbers::SavedVector(state, 4, "a particle system's gravity");
    // A count that no system can hold gives an object without a node, as too few
    // arguments do.
    if (!(requested > -1.0 && requested < static_cast<double>(kMaxParticles) + 1.0)) return;
    // The cast drops the fraction, so -0.5 gives 0 and kMaxParticles + 0.9 gives kMaxParticles;
    // the open bounds of the test above let both in. NaN fails both comparisons and has already
    // returned. Without that test, a value outside the integer's range would make this conversion
    // undefined.
    const auto count = static_cast<std::uint32_t>(requested);

    // The Core::String is made after the last Lua check, so an error raised by a bad argument
    // cannot jump past its destructor.
    Build(Core::String(name, nameLength), count, boundingSize, gravity);
}

int ParticleSystem::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

// The null pair closes the list, so it can be walked without a count, and new entries have to
// stand before it. A method missing from the list and from its macros has no script name here.
const LuaMethodEntry<ParticleSystem> ParticleSystem::s_ScriptMethods[] = {
    GAME_OBJECT_SHARED_SCRIPT_METHODS(LUA_METHOD_ENTRY, ParticleSystem)
    {"AddManagedObject", &ParticleSystem::ScriptAddManagedObject},
    {"SetScript", &ParticleSystem::ScriptSetScript},
    {"RunScript", &ParticleSystem::ScriptRunScript},
    {"SaveNetworkData", &ParticleSystem::ScriptSaveNetworkData},
    {"LoadNetworkData", &ParticleSystem::ScriptLoadNetworkData},
    PARTICLE_SYSTEM_OWN_SCRIPT_METHODS(LUA_METHOD_ENTRY, ParticleSystem)
    {nullptr, nullptr},
};

// The argument count is not tested: luaL_checkinteger raises a Lua error for a missing or
// non-numeric argument, so the setter runs only once an integer was read. The cast then narrows it
// to 32 bits.
int ParticleSystem::ScriptSetSrcBlendFactor(lua_State* state) {
    SetSourceBlendFactor(static_cast<std::int32_t>(luaL_checkinteger(state, kFirst)));
    return 0;
}

int ParticleSystem::ScriptGetSrcBlendFactor(lua_State* state) {
    lua_pushinteger(state, GetSourceBlendFactor());
    return 1;
}

int ParticleSystem::ScriptSetDstBlendFactor(lua_State* state) {
    SetDestinationBlendFactor(static_cast<std::int32_t>(luaL_checkinteger(state, kFirst)));
    return 0;
}

int ParticleSystem::ScriptGetDstBlendFactor(lua_State* state) {
    lua_pushinteger(state, GetDestinationBlendFactor());
    return 1;
}

// Takes a viewport either as its index in the current level or as a Viewport object. lua_type does
// not convert, so the string "1" counts as neither and gets no result.
int ParticleSystem::ScriptIsInViewport(lua_State* state) {
    if (lua_type(state, kFirst) == LUA_TNUMBER) {
        const double number = lua_tonumber(state, kFirst);
        const Level* level = GetCurrentLevel();
        const Viewport* viewport = nullptr;
        // The range is tested before the cast, which would be undefined for a large or negative
        // number. With two viewports, 1.9 picks index 1, while 2, NaN or any number without a
        // level leaves the pointer null, and IsInViewport is still asked.
        if (level != nullptr && number > -1.0 && number < static_cast<double>(level->GetViewportsCount()))
            viewport = level->GetViewport(static_cast<std::uint32_t>(number));
        return PushBoolean(state, IsInViewport(viewport));
    }
    if (lua_type(state, kFirst) == LUA_TUSERDATA) {
        // A void pointer carries no type, so it goes through Core::Object before dynamic_cast can
        // look at the real class. An object of another class becomes null and is passed on like an
        // index out of range.
        void* held = Core::ToScriptObject(state, kFirst, Viewport::kScriptName);
        return PushBoolean(state, IsInViewport(dynamic_cast<Viewport*>(static_cast<Core::Object*>(held))));
    }
    return 0;
}

int ParticleSystem::ScriptSetHUDObject(lua_State* state) {
    // Lua's truth rules apply: nil and false turn the flag off, and everything else turns it on,
    // the number 0 included. An explicit nil counts as an argument, so it does switch the flag
    // off.
    if (ArgumentCount(state) >= 1) SetHUDObject(lua_toboolean(state, kFirst) != 0);
    return 0;
}

int ParticleSystem::ScriptIsHUDObject(lua_State* state) { return PushBoolean(state, IsHUDObject()); }

int ParticleSystem::ScriptSetUseLocalCoordinates(lua_State* state) {
    if (ArgumentCount(state) >= 1) SetUseLocalCoordinates(lua_toboolean(state, kFirst) != 0);
    return 0;
}

int ParticleSystem::ScriptGetUseLocalCoordinates(lua_State* state) {
    return PushBoolean(state, GetUseLocalCoordinates());
}

int ParticleSystem::ScriptSetEmitter(lua_State* state) {
    if (ArgumentCount(state) < 1 || lua_type(state, kFirst) != LUA_TUSERDATA) return 0;
    // The userdata may hold an engine object of any class, so dynamic_cast picks out emitters. Nil
    // was turned away above and a failed cast is skipped below, so a script can replace the
    // emitter with this call but not take it away.
    auto* emitter = dynamic_cast<ParticleEmitter*>(static_cast<Core::Object*>(ScriptEngine::ToEngineObject(state, kFirst)));
    if (emitter != nullptr) SetEmitter(emitter);
    return 0;
}

int ParticleSystem::ScriptGetEmitter(lua_State* state) {
    // With no emitter nothing is pushed, which a script sees as nil when it assigns the result.
    if (!m_Emitter) return 0;
    // PushToLua is virtual, so the script gets the emitter under its own class, such as
    // PointEmitter.
    return m_Emitter->PushToLua(state);
}

// A particle's place is its emission point plus its speed times its age plus half the
// gravity times its age squared, and its drawn size its scale times the picture's: numbers
// held to the saved bound keep them finite (an age stops growing near 2^19 s, where a
// frame no longer adds to it, so 1e15 times its square is still far from the float's
// largest). A life time that is not a number would never end and scale the particle by NaN.
int ParticleSystem::ScriptSetGravity(lua_State* state) {
    if (ArgumentCount(state) < 1 || lua_type(state, kFirst) != LUA_TTABLE) return 0;
    // At the bound named above, half of 1e15 times 2^19 squared (about 2.7e11) is about 1.4e26,
    // against a float's largest of about 3.4e38.
    m_Gravity = ScriptNumbers::SavedVector(state, kFirst, "a particle system's gravity");
    return 0;
}

int ParticleSystem::ScriptGetGravity(lua_State* state) {
    PushVector2DToLua(state, m_Gravity.x, m_Gravity.y);
    return 1;
}

int ParticleSystem::ScriptSetEmissionRate(lua_State* state) {
    // Both numbers are checked before the setter is entered, so a bad second one raises its error
    // with the old range still in place. C++ leaves open which is checked first, which matters
    // only for the error seen when both are bad.
    if (ArgumentCount(state) >= 2) SetEmissionRate(CheckFloat(state, kFirst), CheckFloat(state, kSecond));
    return 0;
}

int ParticleSystem::ScriptGetEmissionRate(lua_State* state) {
    return PushPair(state, m_EmissionRateMinimum, m_EmissionRateMaximum);
}

int ParticleSystem::ScriptSetRecycleParticles(lua_State* state) {
    if (ArgumentCount(state) >= 1) SetRecycleParticles(lua_toboolean(state, kFirst) != 0);
    return 0;
}

int ParticleSystem::ScriptGetRecycleParticles(lua_State* state) { return PushBoolean(state, GetRecycleParticles()); }

int ParticleSystem::ScriptSetDestroyIfNotRecycling(lua_State* state) {
    // The script's name for this flag differs from the class's: it is kept as the "destroy when
    // done" setting.
    if (ArgumentCount(state) >= 1) SetDestroyWhenDone(lua_toboolean(state, kFirst) != 0);
    return 0;
}

int ParticleSystem::ScriptGetDestroyIfNotRecycling(lua_State* state) {
    return PushBoolean(state, GetDestroyWhenDone());
}

int ParticleSystem::ScriptSetParticleStartingColor(lua_State* state) {
    if (BothTables(state)) SetParticleStartingColor(GetColorFromLua(state, kFirst), GetColorFromLua(state, kSecond));
    return 0;
}

int ParticleSystem::ScriptGetParticleStartingColor(lua_State* state) {
    const Math::Color& a = m_StartingColorMinimum;
    const Math::Color& b = m_StartingColorMaximum;
    // Each push has to leave exactly one value on the stack for the returned count of 2 to be
    // right; the minimum comes first.
    PushColorToLua(state, a.r, a.g, a.b, a.a);
    PushColorToLua(state, b.r, b.g, b.b, b.a);
    return 2;
}

int ParticleSystem::ScriptSetParticleEndingColor(lua_State* state) {
    if (BothTables(state)) SetParticleEndingColor(GetColorFromLua(state, kFirst), GetColorFromLua(state, kSecond));
    return 0;
}

int ParticleSystem::ScriptGetParticleEndingColor(lua_State* state) {
    const Math::Color& a = m_EndingColorMinimum;
    const Math::Color& b = m_EndingColorMaximum;
    PushColorToLua(state, a.r, a.g, a.b, a.a);
    PushColorToLua(state, b.r, b.g, b.b, b.a);
    return 2;
}

int ParticleSystem::ScriptSetParticleLifeTime(lua_State* state) {
    // A range is replaced whole: a single number leaves both the shortest and the longest life
    // time as they were.
    if (ArgumentCount(state) >= 2)
        SetParticleLifeTime(CheckParticleNumber(state, kFirst, "a particle's shortest life time"),
                            CheckParticleNumber(state, kSecond, "a particle's longest life time"));
    return 0;
}

int ParticleSystem::ScriptGetParticleLifeTime(lua_State* state) {
    return PushPair(state, m_LifeTimeMinimum, m_LifeTimeMaximum);
}

int ParticleSystem::ScriptSetParticleRotationSpeed(lua_State* state) {
    if (ArgumentCount(state) >= 2)
        SetParticleRotationSpeed(CheckParticleNumber(state, kFirst, "a particle's lowest rotation speed"),
                                 CheckParticleNumber(state, kSecond, "a particle's highest rotation speed"));
    return 0;
}

int ParticleSystem::ScriptGetParticleRotationSpeed(lua_State* state) {
    return PushPair(state, m_RotationSpeedMinimum, m_RotationSpeedMaximum);
}

int ParticleSystem::ScriptSetParticleSpeed(lua_State* state) {
    if (ArgumentCount(state) >= 2)
        SetParticleSpeed(CheckParticleNumber(state, kFirst, "a particle's lowest speed"),
                         CheckParticleNumber(state, kSecond, "a particle's highest speed"));
    return 0;
}

int ParticleSystem::ScriptGetParticleSpeed(lua_State* state) { return PushPair(state, m_SpeedMinimum, m_SpeedMaximum); }

int ParticleSystem::ScriptSetParticleStartingScale(lua_State* state) {
    // BothTables has proved only the kinds. What the tables hold goes through SavedVector, and
    // both vectors are ready before the setter is called.
    if (BothTables(state))
        SetParticleStartingScale(ScriptNumbers::SavedVector(state, kFirst, "a particle's smallest starting scale"),
                                 ScriptNumbers::SavedVector(state, kSecond, "a particle's largest starting scale"));
    return 0;
}

int ParticleSystem::ScriptGetParticleStartingScale(lua_State* state) {
    // Gives two vectors, not four numbers, so the results have the shape that the setter takes.
    PushVector2DToLua(state, m_StartingScaleMinimum.x, m_StartingScaleMinimum.y);
    PushVector2DToLua(state, m_StartingScaleMaximum.x, m_StartingScaleMaximum.y);
    return 2;
}

int ParticleSystem::ScriptSetParticleEndingScale(lua_State* state) {
    if (BothTables(state))
        SetParticleEndingScale(ScriptNumbers::SavedVector(state, kFirst, "a particle's smallest ending scale"),
                               ScriptNumbers::SavedVector(state, kSecond, "a particle's largest ending scale"));
    return 0;
}

int ParticleSystem::ScriptGetParticleEndingScale(lua_State* state) {
    PushVector2DToLua(state, m_EndingScaleMinimum.x, m_EndingScaleMinimum.y);
    PushVector2DToLua(state, m_EndingScaleMaximum.x, m_EndingScaleMaximum.y);
    return 2;
}

int ParticleSystem::ScriptSetParticleDirection(lua_State* state) {
    // What scripts call the particle direction is the class's rotation mode: an integer that picks
    // a mode, not an angle or a vector.
    if (ArgumentCount(state) >= 1) SetRotationMode(static_cast<std::int32_t>(luaL_checkinteger(state, kFirst)));
    return 0;
}

int ParticleSystem::ScriptGetParticleDirection(lua_State* state) {
    lua_pushinteger(state, m_RotationMode);
    return 1;
}

int ParticleSystem::ScriptReset(lua_State*) {
    Reset();
    return 0;
}

// The script waits until the whole warm-up is done. Five seconds are 500 steps, which over 1000
// particles makes 500,000 particle updates before Lua goes on.
int ParticleSystem::ScriptWarmUp(lua_State* state) {
    if (ArgumentCount(state) < 1) return 0;
    // The warm-up runs in the call, 100 steps a simulated second over every particle: past
    // the longest the game stops answering for as long (math.huge would be 2^31 steps).
    WarmUp(ScriptNumbers::NumberWithin(state, kFirst, "a particle system's warm-up", 0.0f, GetLongestWarmUp()));
    return 0;
}

} // namespace Kelvane
