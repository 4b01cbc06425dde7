// The game in scripts: there is one game per process, made by the application, so the
// class's `new` hands out the running game instead of building a second window.
#pragma once

#include "bindings/ScriptClass.h"
#include "framework/Game.h"
#include "lua.hpp"

template <>
struct ScriptClass<Kelvane::Game> : ScriptClassDefaults<Kelvane::Game> {
    static Kelvane::Game* Construct(lua_State* state) {
        Kelvane::Game* game = Kelvane::Game::GetInstance();
        if (game == nullptr) luaL_error(state, "Game.new: no game is running");
        return game;
    }
};
