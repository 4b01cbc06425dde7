// The game's hooks of session events: each is handed to the current level's script, to the
// global function of the hook's name, so that a level can follow and answer its session.
#include "framework/Game.h"

#include "framework/Level.h"
#include "framework/script/LuaScript.h"
#include "framework/script/ScriptGlobals.h"
#include "lua.hpp"

namespace Kelvane {

namespace {

// The level script's thread when a hook may run there now, else null.
lua_State* HookThread(const Game& game) {
    Level* level = game.GetCurrentLevel();
    LuaScript* script = level != nullptr ? level->GetScript() : nullptr;
    if (script == nullptr || script->IsBusy() || script->GetThread() == nullptr) return nullptr;
    return script->GetThread();
}

void PushObjectOrNil(lua_State* thread, Core::Object* object) {
    if (object == nullptr || object->PushToLua(thread) == 0) lua_pushnil(thread);
}

void PushText(lua_State* thread, const Core::String& text) { lua_pushlstring(thread, text.data(), text.size()); }

// Calls the level script's hook `name` with the values `push` leaves on its thread.
template <class Push>
void CallLevelHook(const Game& game, const char* name, int arguments, Push push) {
    lua_State* thread = HookThread(game);
    if (thread == nullptr || !lua_checkstack(thread, arguments + 2)) return;
    push(thread);
    game.GetCurrentLevel()->GetScript()->CallHook(name, arguments);
}

} // namespace

bool Game::OnNetworkJoinRequest(Core::Object& player) {
    lua_State* thread = HookThread(*this);
    if (thread == nullptr || !lua_checkstack(thread, 3)) return true;
    const int base = lua_gettop(thread);
    bool admit = true;
    // A missing hook, one that fails and one that answers anything but false admit: the
    // session has already checked the limit and the password.
    if (ScriptEngine::GetGlobalProtected(thread, "OnNetworkJoinRequest") && lua_isfunction(thread, -1)) {
        PushObjectOrNil(thread, &player);
        if (lua_pcall(thread, 1, 1, 0) == 0) admit = !(lua_isboolean(thread, -1) && lua_toboolean(thread, -1) == 0);
    }
    lua_settop(thread, base);
    return admit;
}

void Game::OnNetworkJoinReply(std::int32_t status) {
    CallLevelHook(*this, "OnNetworkJoinReply", 1, [&](lua_State* thread) { lua_pushnumber(thread, status); });
}

void Game::OnNetworkSessionJoined() {
    CallLevelHook(*this, "OnNetworkSessionJoined", 0, [](lua_State*) {});
}

void Game::OnNetworkSessionHosted() {
    CallLevelHook(*this, "OnNetworkSessionHosted", 0, [](lua_State*) {});
}

void Game::OnNetworkSessionEnded() {
    CallLevelHook(*this, "OnNetworkSessionEnded", 0, [](lua_State*) {});
}

void Game::OnNetworkPlayerJoined(Core::Object& player) {
    CallLevelHook(*this, "OnNetworkPlayerJoined", 1, [&](lua_State* thread) { PushObjectOrNil(thread, &player); });
}

void Game::OnNetworkPlayerLeft(Core::Object& player) {
    CallLevelHook(*this, "OnNetworkPlayerLeft", 1, [&](lua_State* thread) { PushObjectOrNil(thread, &player); });
}

void Game::OnNetworkTextMessage(Core::Object* sender, const Core::String& text) {
    CallLevelHook(*this, "OnNetworkTextMessage", 2, [&](lua_State* thread) {
        PushObjectOrNil(thread, sender);
        PushText(thread, text);
    });
}

void Game::OnNetworkDataMessage(Core::Object* sender, std::int32_t value, std::uint32_t size, const void* data) {
    CallLevelHook(*this, "OnNetworkDataMessage", 3, [&](lua_State* thread) {
        PushObjectOrNil(thread, sender);
        lua_pushnumber(thread, value);
        if (data != nullptr && size > 0) lua_pushlstring(thread, static_cast<const char*>(data), size);
        else lua_pushstring(thread, "");
    });
}

} // namespace Kelvane
