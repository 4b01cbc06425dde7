// The jukebox's face to scripts ("JukeBox"): the jukebox at stack index 1, arguments
// from 2; a setter called without its argument does nothing.
#include "audio/JukeBox.h"

#include "core/LuaMethodEntry.h"

#include <lua.hpp>

namespace Kelvane {

namespace {
// Turns Lua calls into calls on the jukebox: each function reads its arguments from the stack,
// calls the matching method and returns the number of results it pushed. Getters and queries push
// one value, while actions and most setters push none. Playlist positions pass through unchanged,
// so scripts count entries from 0. A missing argument is detected by the stack height, so an
// explicit nil still reaches the type checks.
constexpr int kFirstArgument = 2;
} // namespace

// Pairs each script name with its member function; the null pair marks the end of the table.
const LuaMethodEntry<JukeBox> JukeBox::s_ScriptMethods[] = {
    {"PlayMusic", &JukeBox::ScriptPlayMusic},
    {"SetCurrentPlaylist", &JukeBox::ScriptSetCurrentPlaylist},
    {"StopMusic", &JukeBox::ScriptStopMusic},
    {"PauseMusic", &JukeBox::ScriptPauseMusic},
    {"RewindMusic", &JukeBox::ScriptRewindMusic},
    {"IsPlaying", &JukeBox::ScriptIsPlaying},
    {"SetMusicVolume", &JukeBox::ScriptSetMusicVolume},
    {"GetMusicVolume", &JukeBox::ScriptGetMusicVolume},
    {"SetRepeat", &JukeBox::ScriptSetRepeat},
    {"GetRepeat", &JukeBox::ScriptGetRepeat},
    {"SetShuffle", &JukeBox::ScriptSetShuffle},
    {"GetShuffle", &JukeBox::ScriptGetShuffle},
    {"SetFadeTime", &JukeBox::ScriptSetFadeTime},
    {"GetFadeTime", &JukeBox::ScriptGetFadeTime},
    {"GetCurrentTrack", &JukeBox::ScriptGetCurrentTrack},
    {"NextTrack", &JukeBox::ScriptNextTrack},
    {"PreviousTrack", &JukeBox::ScriptPreviousTrack},
    {nullptr, nullptr},
};

// Every argument is a track path; a non-string raises the usual argument error.
JukeBox::JukeBox(lua_State* state) {
    std::vector<Core::String> paths;
    const int count = lua_gettop(state);
    for (int index = 1; index <= count; ++index) {
        // Tests the exact type, so a number is refused even though Lua could convert it to a
        // string.
        if (lua_type(state, index) != LUA_TSTRING) luaL_typerror(state, index, lua_typename(state, LUA_TSTRING));
        std::size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        // Built with the explicit length, so a zero byte inside the string does not cut it short.
        paths.emplace_back(text, length);
    }
    // With no arguments this still creates the "Default" playlist, empty.
    LoadTracks(paths);
}

int JukeBox::PushToLua(lua_State* state) { return Core::Object::PushUserdata(state, this, kScriptName); }

int JukeBox::ScriptPlayMusic(lua_State* state) {
    // Out of range on purpose: PlayTrack then picks the first entry, or a random unplayed one with
    // shuffle on. An argument that is not a number also ends up here without an error.
    int index = -1;
    if (lua_gettop(state) >= kFirstArgument && lua_isnumber(state, kFirstArgument))
        index = static_cast<int>(lua_tointeger(state, kFirstArgument));
    PlayTrack(index);
    return 0;
}

int JukeBox::ScriptSetCurrentPlaylist(lua_State* state) {
    if (lua_gettop(state) < kFirstArgument) return 0;
    std::size_t length = 0;
    const char* name = luaL_checklstring(state, kFirstArgument, &length);
    // Scripts receive false for an unknown name, and the music then plays on.
    lua_pushboolean(state, SetCurrentPlaylist(Core::String(name, length)));
    return 1;
}

int JukeBox::ScriptStopMusic(lua_State* state) {
    StopMusic();
    return 0;
}

int JukeBox::ScriptPauseMusic(lua_State* state) {
    PauseMusic();
    return 0;
}

int JukeBox::ScriptRewindMusic(lua_State* state) {
    RewindMusic();
    return 0;
}

int JukeBox::ScriptIsPlaying(lua_State* state) {
    lua_pushboolean(state, IsPlaying());
    return 1;
}

int JukeBox::ScriptSetMusicVolume(lua_State* state) {
    if (lua_gettop(state) < kFirstArgument) return 0;
    const float volume = static_cast<float>(luaL_checknumber(state, kFirstArgument));
    // The time is optional; 0 makes the new volume apply in full at the next frame step.
    const float time = static_cast<float>(luaL_optnumber(state, kFirstArgument + 1, 0.0));
    SetMusicVolume(volume, time);
    return 0;
}

int JukeBox::ScriptGetMusicVolume(lua_State* state) {
    lua_pushnumber(state, GetMusicVolume());
    return 1;
}

int JukeBox::ScriptSetRepeat(lua_State* state) {
    if (lua_gettop(state) < kFirstArgument) return 0;
    // Lua treats only nil and false as false, so passing 0 switches repeat on.
    SetRepeat(lua_toboolean(state, kFirstArgument) != 0);
    return 0;
}

int JukeBox::ScriptGetRepeat(lua_State* state) {
    lua_pushboolean(state, GetRepeat());
    return 1;
}

int JukeBox::ScriptSetShuffle(lua_State* state) {
    if (lua_gettop(state) < kFirstArgument) return 0;
    SetShuffle(lua_toboolean(state, kFirstArgument) != 0);
    return 0;
}

int JukeBox::ScriptGetShuffle(lua_State* state) {
    lua_pushboolean(state, GetShuffle());
    return 1;
}

int JukeBox::ScriptSetFadeTime(lua_State* state) {
    if (lua_gettop(state) < kFirstArgument) return 0;
    // A negative time is stored as 0. Fades already running keep the rate they were given.
    SetFadeTime(static_cast<float>(luaL_checknumber(state, kFirstArgument)));
    return 0;
}

int JukeBox::ScriptGetFadeTime(lua_State* state) {
    lua_pushnumber(state, GetFadeTime());
    return 1;
}

int JukeBox::ScriptGetCurrentTrack(lua_State* state) {
    // Counted from 0, and -1 after the music has been stopped.
    lua_pushinteger(state, GetCurrentTrack());
    return 1;
}

int JukeBox::ScriptNextTrack(lua_State* state) {
    NextTrack();
    return 0;
}

int JukeBox::ScriptPreviousTrack(lua_State* state) {
    PreviousTrack();
    return 0;
}

} // namespace Kelvane
