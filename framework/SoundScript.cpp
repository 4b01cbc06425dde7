// Script face of Kelvane::Sound ("Sound"): the script constructor, the game object's
// methods and the sound's own; the object is at stack index 1 and the arguments follow.
#include "framework/Sound.h"

#include "lua.hpp"

#include <cmath>

namespace Kelvane {

namespace {

// Translates Lua calls into calls of the sound's C++ methods. The method table ties each script
// name to a wrapper, which checks its arguments, calls the C++ side and returns the number of
// values it pushed for Lua. A wrong argument type raises a Lua error before the sound is touched,
// and a setter called with no argument leaves the sound as it is.
constexpr int kFirst = 2;

// Stricter than Lua's own truth test: a missing argument or nil gives the fallback, but 0 or a
// string raises an error instead of counting as true.
bool OptionalBoolean(lua_State* state, int index, bool fallback) {
    if (lua_isnoneornil(state, index)) return fallback;
    luaL_checktype(state, index, LUA_TBOOLEAN);
    return lua_toboolean(state, index) != 0;
}

// The position mode argument, checked before it becomes an integer.
std::int32_t OptionalMode(lua_State* state, int index) {
    const lua_Number mode = luaL_optnumber(state, index, 0);
    // Casting a double outside the int32 range is undefined in C++, so such values, infinities and
    // not-a-number raise an error first. The cast then cuts the fraction: 1.9 becomes 1.
    if (!std::isfinite(mode) || mode < -2147483648.0 || mode > 2147483647.0)
        luaL_argerror(state, index, "position mode out of range");
    return static_cast<std::int32_t>(mode);
}

int PushNumber(lua_State* state, float value) {
    lua_pushnumber(state, value);
    return 1;
}

int PushBoolean(lua_State* state, bool value) {
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}

} // namespace

// SOUND_OWN_SCRIPT_METHODS also declares these methods in the class, so a name added there gets
// its declaration and its entry together. The null pair ends the table and must stay last.
const LuaMethodEntry<Sound> Sound::s_ScriptMethods[] = {
    GAME_OBJECT_COMMON_SCRIPT_METHODS(LUA_METHOD_ENTRY, Sound)
    LUA_METHOD_ENTRY(Sound, "SaveNetworkData", ScriptSaveNetworkData)
    LUA_METHOD_ENTRY(Sound, "LoadNetworkData", ScriptLoadNetworkData)
    SOUND_OWN_SCRIPT_METHODS(LUA_METHOD_ENTRY, Sound)
    LUA_METHOD_ENTRY(Sound, "Clone", ScriptClone)
    {nullptr, nullptr},
};

Sound::Sound(lua_State* state) : GameObject(state) {
    // Arguments count from 1 here, as no object stands before them. With none, the members keep
    // their defaults; an explicit nil path still counts as an argument and raises an error.
    if (lua_gettop(state) < 1) return;
    const Core::String path(luaL_checkstring(state, 1));
    const std::int32_t mode = OptionalMode(state, 2);
    const float intensity = static_cast<float>(luaL_optnumber(state, 3, kDefaultIntensity));
    const bool looping = OptionalBoolean(state, 4, false);
    const float fraction = static_cast<float>(luaL_optnumber(state, 5, 0.0));
    const bool loadWhole = OptionalBoolean(state, 6, false);
    Initialize(path, mode, intensity, looping, fraction, loadWhole);
}

int Sound::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

int Sound::ScriptGetFileName(lua_State* state) {
    lua_pushstring(state, m_File.c_str());
    return 1;
}

int Sound::ScriptPlay(lua_State* state) {
    Play(OptionalBoolean(state, kFirst, false));
    return 0;
}

int Sound::ScriptStop(lua_State*) {
    Stop();
    return 0;
}

int Sound::ScriptPause(lua_State*) {
    Pause();
    return 0;
}

int Sound::ScriptRewind(lua_State*) {
    Rewind();
    return 0;
}

int Sound::ScriptIsPlaying(lua_State* state) { return PushBoolean(state, IsPlaying()); }

int Sound::ScriptSetVolume(lua_State* state) {
    // SetVolume() changes nothing, but SetVolume(nil) raises an error, because nil counts in the
    // stack height.
    if (lua_gettop(state) >= kFirst) SetVolume(static_cast<float>(luaL_checknumber(state, kFirst)));
    return 0;
}

int Sound::ScriptGetVolume(lua_State* state) { return PushNumber(state, GetVolume()); }

int Sound::ScriptSetPitch(lua_State* state) {
    if (lua_gettop(state) >= kFirst) SetPitch(static_cast<float>(luaL_checknumber(state, kFirst)));
    return 0;
}

int Sound::ScriptGetPitch(lua_State* state) { return PushNumber(state, GetPitch()); }

int Sound::ScriptSetIntensity(lua_State* state) {
    if (lua_gettop(state) >= kFirst) SetIntensity(static_cast<float>(luaL_checknumber(state, kFirst)));
    return 0;
}

int Sound::ScriptGetIntensity(lua_State* state) { return PushNumber(state, m_Intensity); }

int Sound::ScriptSetLooping(lua_State* state) {
    if (lua_gettop(state) < kFirst) return 0;
    luaL_checktype(state, kFirst, LUA_TBOOLEAN);
    SetLooping(lua_toboolean(state, kFirst) != 0);
    return 0;
}

int Sound::ScriptGetLooping(lua_State* state) { return PushBoolean(state, m_Looping); }

} // namespace Kelvane
