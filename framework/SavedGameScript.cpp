// The game's script methods of saved games: save and load requests by name, and the
// lists of saved games and replays in the save directory.
#include "framework/Game.h"
#include "framework/SavedGame.h"

#include "lua.hpp"

namespace Kelvane {

namespace {

constexpr int kFirst = 2;

// The name argument as a save name; false when there is none. A number is taken in its
// text form, as scripts give names.
bool ReadName(lua_State* state, Core::String& name) {
    if (lua_gettop(state) < kFirst || (lua_type(state, kFirst) != LUA_TSTRING && lua_type(state, kFirst) != LUA_TNUMBER))
        return false;
    std::size_t length = 0;
    const char* text = lua_tolstring(state, kFirst, &length);
    name = Core::String(text, length);
    return true;
}

int PushNames(lua_State* state, const Core::StringVector& names) {
    if (names.empty()) return 0;
    lua_createtable(state, static_cast<int>(names.size()), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        lua_pushlstring(state, names[i].c_str(), names[i].size());
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

} // namespace

int Game::ScriptSave(lua_State* state) {
    Core::String name;
    if (ReadName(state, name)) RequestSave(name);
    return 0;
}

int Game::ScriptLoad(lua_State* state) {
    Core::String name;
    if (ReadName(state, name)) RequestLoad(name);
    return 0;
}

int Game::ScriptGetSavedGames(lua_State* state) {
    Core::StringVector names;
    ListSavedGameNames(names);
    return PushNames(state, names);
}

int Game::ScriptGetReplayFiles(lua_State* state) {
    Core::StringVector names;
    ListReplayNames(names);
    return PushNames(state, names);
}

} // namespace Kelvane
