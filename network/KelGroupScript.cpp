// Script face of Kelvane::KelGroup ("KelGroup").
#include "network/KelGroup.h"

#include "core/ScriptUserdata.h"
#include "network/ScriptArguments.h"

#include "lua.hpp"

namespace Kelvane {

using namespace NetScript;

// Built from the same macro list as the declarations in the class, so a method added to the list
// gets both. The null pair ends the table.
const LuaMethodEntry<KelGroup> KelGroup::s_ScriptMethods[] = {
    KEL_GROUP_SCRIPT_METHODS(LUA_METHOD_ENTRY, KelGroup){nullptr, nullptr},
};

int KelGroup::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

int KelGroup::ScriptGetName(lua_State* state) {
    lua_pushlstring(state, m_Name.data(), m_Name.size());
    return 1;
}
int KelGroup::ScriptGetID(lua_State* state) { return PushNumber(state, m_ID); }
int KelGroup::ScriptGetOwner(lua_State* state) {
    // A group without an owner answers nil, so the script still gets one value.
    if (!m_Owner) {
        lua_pushnil(state);
        return 1;
    }
    return m_Owner->PushToLua(state);
}

int KelGroup::ScriptAddPlayer(lua_State* state) {
    // A missing argument returns no value at all, which differs from the false of a refused
    // player.
    if (ArgumentCount(state) < 1) return 0;
    auto* player = static_cast<KelPlayer*>(Core::ToScriptObject(state, kFirst, KelPlayer::kScriptName));
    if (player == nullptr) return 0;
    return PushBoolean(state, AddPlayer(player));
}

int KelGroup::ScriptRemovePlayer(lua_State* state) {
    if (ArgumentCount(state) < 1) return 0;
    const IdOrName key = ReadIdOrName(state, kFirst);
    // An ID that could not be read answers false here and is not tried as a name.
    if (key.isId) return PushBoolean(state, key.valid && RemovePlayer(key.id));
    return PushBoolean(state, RemovePlayer(key.name));
}

int KelGroup::ScriptQueryPlayer(lua_State* state) {
    if (ArgumentCount(state) < 1) return 0;
    const IdOrName key = ReadIdOrName(state, kFirst);
    // Three cases: a valid ID is looked up, an invalid one finds nobody, and anything else is
    // taken as a name. Nobody found becomes nil.
    KelPlayer* player = key.isId ? (key.valid ? FindPlayerByID(key.id) : nullptr) : FindPlayerByName(key.name);
    if (player == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return player->PushToLua(state);
}

int KelGroup::ScriptGetSize(lua_State* state) { return PushNumber(state, static_cast<double>(m_Players.size())); }

} // namespace Kelvane
