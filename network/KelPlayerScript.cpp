// Script face of Kelvane::KelPlayer ("KelPlayer"): read-only views of a session member.
#include "network/KelPlayer.h"

#include "network/ScriptArguments.h"

#include "lua.hpp"

namespace Kelvane {

using namespace NetScript;

// The null pair closes the table and must stay behind the macro's entries.
const LuaMethodEntry<KelPlayer> KelPlayer::s_ScriptMethods[] = {
    KEL_PLAYER_SCRIPT_METHODS(LUA_METHOD_ENTRY, KelPlayer){nullptr, nullptr},
};

int KelPlayer::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

int KelPlayer::ScriptGetName(lua_State* state) {
    // Passing the length lets Lua take the whole name, even with a zero byte inside.
    lua_pushlstring(state, m_Name.data(), m_Name.size());
    return 1;
}
int KelPlayer::ScriptIsLocal(lua_State* state) { return PushBoolean(state, IsLocal()); }
int KelPlayer::ScriptIsHost(lua_State* state) { return PushBoolean(state, IsHost()); }
int KelPlayer::ScriptGetID(lua_State* state) { return PushNumber(state, m_ID); }
// Gives milliseconds as last stored by SetPingTime, and 0 until then.
int KelPlayer::ScriptGetPingTime(lua_State* state) { return PushNumber(state, m_PingTime); }

} // namespace Kelvane
