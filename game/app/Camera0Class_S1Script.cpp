// Script face of Camera0Class_S1: the camera list of the game's classes; its script
// constructor is the base camera's.
#include "game/app/Camera0Class_S1.h"
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"

int Camera0Class_S1::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Camera0Class_S1> Camera0Class_S1::s_ScriptMethods[] = {
    GAME_CLASS_CAMERA_SCRIPT_METHODS(LUA_METHOD_ENTRY, Camera0Class_S1)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<Camera0Class_S1> s_Camera0Class_S1(BindingSlot::Camera0Class_S1);
} // namespace
