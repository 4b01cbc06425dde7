// Script face of Kelvane::KelNet ("KelNet"): groups, texts, player and group queries.
#include "network/KelNet.h"

#include "core/ScriptUserdata.h"
#include "network/ScriptArguments.h"

#include "lua.hpp"

namespace Kelvane {

using namespace NetScript;

namespace {

// Returns the count of values pushed, as Lua expects; a missing player becomes an explicit nil, so
// the script still receives one result.
int PushPlayerOrNil(lua_State* state, KelPlayer* player) {
    if (player == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return player->PushToLua(state);
}

// The static_cast checks nothing itself, so T::kScriptName must be the name under which T's own
// userdata are pushed.
template <class T>
T* ObjectArgument(lua_State* state, int index) {
    return static_cast<T*>(Core::ToScriptObject(state, index, T::kScriptName));
}

Core::String TextArgument(lua_State* state, int index) {
    std::size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    return Core::String(text, length);
}

} // namespace

// Entries come from the macro's list, so a new script method is added there; the null pair has to
// stay last because it ends the table.
const LuaMethodEntry<KelNet> KelNet::s_ScriptMethods[] = {
    KEL_NET_SCRIPT_METHODS(LUA_METHOD_ENTRY, KelNet){nullptr, nullptr},
};

int KelNet::PushToLua(lua_State* state) { return Core::PushPointerUserdata(state, this, kScriptName); }

int KelNet::ScriptCreateGroup(lua_State* state) {
    // The count is tested first, so no lookup is made for an absent argument; a missing argument
    // and a null group both end in no result.
    KelGroup* group = ArgumentCount(state) >= 1 ? ObjectArgument<KelGroup>(state, kFirst) : nullptr;
    if (group == nullptr) return 0;
    return PushBoolean(state, CreateGroup(group));
}

int KelNet::ScriptDestroyGroup(lua_State* state) {
    KelGroup* group = ArgumentCount(state) >= 1 ? ObjectArgument<KelGroup>(state, kFirst) : nullptr;
    if (group == nullptr) return 0;
    return PushBoolean(state, DestroyGroup(group));
}

// (reliable, text), (reliable, text, echo) or (reliable, text, group, echo)
int KelNet::ScriptSendTextMessage(lua_State* state) {
    const int count = ArgumentCount(state);
    if (count < 2) return 0;
    const bool reliable = ReadBoolean(state, kFirst);
    const Core::String text = TextArgument(state, kFirst + 1);
    // The count decides what the third argument means. (true, "hi", true) has three, so the last
    // is the echo flag and the text goes through SendTextMessage; with a fourth, the third is read
    // as a group and the fourth as echo.
    if (count >= 4) {
        KelGroup* group = ObjectArgument<KelGroup>(state, kFirst + 2);
        return PushBoolean(state, SendTextMessageToGroup(reliable, text, group, ReadBoolean(state, kFirst + 3)));
    }
    // With two arguments the && stops before reading a third, and echo is false.
    const bool echo = count >= 3 && ReadBoolean(state, kFirst + 2);
    return PushBoolean(state, SendTextMessage(reliable, text, echo));
}

// (reliable, text, player [, echo])
int KelNet::ScriptSendTextMessageToPlayer(lua_State* state) {
    const int count = ArgumentCount(state);
    if (count < 3) return 0;
    const bool reliable = ReadBoolean(state, kFirst);
    const Core::String text = TextArgument(state, kFirst + 1);
    KelPlayer* player = ObjectArgument<KelPlayer>(state, kFirst + 2);
    const bool echo = count >= 4 && ReadBoolean(state, kFirst + 3);
    return PushBoolean(state, SendTextMessageToPlayer(reliable, text, player, echo));
}

// Data messages are received but never sent from scripts.
int KelNet::ScriptSendDataMessage(lua_State*) { return 0; }
int KelNet::ScriptSendDataMessageToPlayer(lua_State*) { return 0; }

int KelNet::ScriptQueryPlayer(lua_State* state) {
    if (ArgumentCount(state) < 1) return 0;
    const IdOrName key = ReadIdOrName(state, kFirst);
    // An ID that isn't valid gives nil at once and never falls back to a search by name.
    if (key.isId) return PushPlayerOrNil(state, key.valid ? FindPlayerByID(key.id) : nullptr);
    return PushPlayerOrNil(state, FindPlayerByName(key.name));
}

int KelNet::ScriptQueryGroup(lua_State* state) {
    const int count = ArgumentCount(state);
    if (count < 1) return 0;
    const IdOrName key = ReadIdOrName(state, kFirst);
    // The owner is optional: when left out, null goes to whichever lookup runs, by ID or by name.
    KelPlayer* owner = count >= 2 ? ObjectArgument<KelPlayer>(state, kFirst + 1) : nullptr;
    KelGroup* group = key.isId ? (key.valid ? FindGroupByID(key.id, owner) : nullptr) : FindGroupByName(key.name, owner);
    if (group == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return group->PushToLua(state);
}

int KelNet::ScriptGetSessionPlayers(lua_State* state) {
    const PlayerList players = GetSessionPlayers();
    // An empty session gives nil, not an empty table, so scripts must test the result before
    // iterating over it.
    if (players.empty()) {
        lua_pushnil(state);
        return 1;
    }
    lua_createtable(state, static_cast<int>(players.size()), 0);
    // Lua sequences start at 1, so three players get keys 1, 2 and 3.
    int key = 1;
    for (const auto& player : players) {
        player->PushToLua(state);
        // The player just pushed is on top and the table below it, hence -2. The call pops the
        // player, leaving the table on top for the next round and for the return, so PushToLua
        // must push exactly one value.
        lua_rawseti(state, -2, key++);
    }
    return 1;
}

int KelNet::ScriptGetSessionPlayersNumber(lua_State* state) {
    // Without a player list the answer is 0, so this is a number even when ScriptGetSessionPlayers
    // would give nil.
    return PushNumber(state, m_AllPlayers ? static_cast<double>(m_AllPlayers->GetSize()) : 0.0);
}

int KelNet::ScriptGetLocalPlayer(lua_State* state) { return PushPlayerOrNil(state, m_LocalPlayer.Get()); }

} // namespace Kelvane
