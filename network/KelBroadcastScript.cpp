// Script face of KelBroadcast: the found session's announced values, read only.
#include "network/KelBroadcast.h"

#include "core/Object.h"
#include "lua.hpp"

namespace Kelvane {

KelBroadcast::KelBroadcast(lua_State*) {}

// Passes the address of this very entry under its script name, with no copy made here, so the
// entry's lifetime matters to whoever keeps the result.
int KelBroadcast::PushToLua(lua_State* state) {
    return Core::PushPointerUserdata(state, this, kScriptName);
}

int KelBroadcast::ScriptGetNetworkID(lua_State* state) {
    // The length is given explicitly, so a zero byte inside the text does not cut it short for the
    // script.
    lua_pushlstring(state, m_NetworkID.c_str(), m_NetworkID.size());
    return 1;
}

int KelBroadcast::ScriptGetHostName(lua_State* state) {
    // Despite the script's name for it, the value is the announced session name, not a machine's
    // name or address.
    lua_pushlstring(state, m_SessionName.c_str(), m_SessionName.size());
    return 1;
}

int KelBroadcast::ScriptGetSessionMaxPlayers(lua_State* state) {
    lua_pushnumber(state, m_MaxPlayers);
    return 1;
}

int KelBroadcast::ScriptGetSessionPlayersNumber(lua_State* state) {
    lua_pushnumber(state, m_PlayerCount);
    return 1;
}

int KelBroadcast::ScriptIsPasswordProtected(lua_State* state) {
    lua_pushboolean(state, m_HasPassword != 0 ? 1 : 0);
    return 1;
}

// The pair of nulls marks the end, so new methods go above it.
const LuaMethodEntry<KelBroadcast> KelBroadcast::s_ScriptMethods[] = {
    {"GetNetworkID", &KelBroadcast::ScriptGetNetworkID},
    {"GetHostName", &KelBroadcast::ScriptGetHostName},
    {"GetSessionMaxPlayers", &KelBroadcast::ScriptGetSessionMaxPlayers},
    {"GetSessionPlayersNumber", &KelBroadcast::ScriptGetSessionPlayersNumber},
    {"IsPasswordProtected", &KelBroadcast::ScriptIsPasswordProtected},
    {nullptr, nullptr},
};

} // namespace Kelvane
