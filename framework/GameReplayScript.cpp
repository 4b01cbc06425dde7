// The game's replay script methods (class "Game"): start and stop a recording, start and
// stop a playback. A call without a name, or with a name that is not a string, does
// nothing; names are checked by the game.
#include "framework/Game.h"

#include "lua.hpp"

namespace Kelvane {

namespace {

constexpr int kName = 2;

bool ReadName(lua_State* state, Core::String& name) {
    if (lua_type(state, kName) != LUA_TSTRING) return false;
    std::size_t length = 0;
    const char* text = lua_tolstring(state, kName, &length);
    name.assign(text, length);
    return true;
}

} // namespace

int Game::ScriptReplayRecordingStart(lua_State* state) {
    Core::String name;
    if (ReadName(state, name)) StartReplayRecording(name);
    return 0;
}

int Game::ScriptReplayRecordingStop(lua_State*) {
    StopReplayRecording();
    return 0;
}

int Game::ScriptReplayStart(lua_State* state) {
    Core::String name;
    if (ReadName(state, name)) StartReplay(name);
    return 0;
}

int Game::ScriptReplayStop(lua_State*) {
    EndReplay();
    return 0;
}

} // namespace Kelvane
