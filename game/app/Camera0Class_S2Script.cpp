// Script face of Camera0Class_S2: the camera list of the game's classes.
#include "bindings/LuaBinding.h"
#include "game/app/Camera0Class_S2.h"
#include "game/app/GameClassScriptMethods.h"

int Camera0Class_S2::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Camera0Class_S2> Camera0Class_S2::s_ScriptMethods[] = {
    GAME_CLASS_CAMERA_SCRIPT_METHODS(LUA_METHOD_ENTRY, Camera0Class_S2)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<Camera0Class_S2> s_Camera0Class_S2(BindingSlot::Camera0Class_S2);
} // namespace
