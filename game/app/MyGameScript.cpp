// MyGame in scripts: the framework game's methods, its own ObjectFunction, and a `new`
// that hands out the running game instead of building a second application.
#include "game/app/MyGame.h"

#include "bindings/LuaBinding.h"
#include "framework/script/LuaScript.h"
#include "framework/script/LuaValues.h"
#include "framework/script/ScriptGlobals.h"

#include "lua.hpp"

#include <cmath>

template <>
struct ScriptClass<MyGame> : ScriptClassDefaults<MyGame> {
    // A script cannot make an application: it gets the running one, or an error when the
    // running game is not the game's own (or none runs).
    static MyGame* Construct(lua_State* state) {
        MyGame* game = dynamic_cast<MyGame*>(Kelvane::Game::GetInstance());
        if (game == nullptr) luaL_error(state, "MyGame.new: no game is running");
        return game;
    }
};

namespace {

constexpr int kName = 2;
constexpr int kWanted = 3;
constexpr int kFirstArgument = 4;
constexpr int kMaxResults = 200;

const ScriptClassRegistration<MyGame> s_MyGame(BindingSlot::MyGame);

} // namespace

int MyGame::CallScriptFunction(LuaScript* script, lua_State* state) {
    lua_State* thread = script != nullptr ? script->GetThread() : nullptr;
    if (thread == nullptr || lua_type(state, kName) != LUA_TSTRING) return 0;
    int wanted = 0;
    if (lua_gettop(state) >= kWanted && lua_type(state, kWanted) == LUA_TNUMBER) {
        const double number = std::trunc(lua_tonumber(state, kWanted));
        // NaN and negatives ask for nothing.
        if (number > 0.0) wanted = number >= kMaxResults ? kMaxResults : static_cast<int>(number);
    }
    const int top = lua_gettop(state);
    const int arguments = top >= kFirstArgument ? top - kFirstArgument + 1 : 0;
    if (!lua_checkstack(thread, arguments + wanted + 2) || !lua_checkstack(state, wanted + 2)) return 0;

    const int base = lua_gettop(thread);
    if (!ScriptEngine::GetGlobalProtected(thread, lua_tostring(state, kName))) {
        lua_settop(thread, base);
        return 0;
    }
    int copied = 0;
    for (int index = kFirstArgument; index <= top; ++index) copied += CopyLuaValue(state, index, thread);
    if (lua_pcall(thread, copied, wanted, 0) != 0) {
        // The message is dropped; the caller gets nothing and the script's stack is as it was.
        lua_settop(thread, base);
        return 0;
    }
    // On one state the results already stand where the caller gets them.
    if (thread == state) return wanted;
    int pushed = 0;
    for (int i = 1; i <= wanted; ++i) pushed += CopyLuaValue(thread, base + i, state);
    lua_settop(thread, base);
    return pushed;
}

int MyGame::ScriptObjectFunction(lua_State* state) { return CallScriptFunction(GetScriptEngine(), state); }

const LuaMethodEntry<MyGame> MyGame::s_ScriptMethods[] = {
    {"ObjectFunction", &MyGame::ScriptObjectFunction},
    GAME_SCRIPT_METHODS(LUA_METHOD_ENTRY, MyGame){nullptr, nullptr},
};
