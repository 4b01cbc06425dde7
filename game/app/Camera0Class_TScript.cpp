// Script face of Camera0Class_T: the camera list of the game's classes.
#include "bindings/LuaBinding.h"
#include "game/app/Camera0Class_T.h"
#include "game/app/GameClassScriptMethods.h"

int Camera0Class_T::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Camera0Class_T> Camera0Class_T::s_ScriptMethods[] = {
    GAME_CLASS_CAMERA_SCRIPT_METHODS(LUA_METHOD_ENTRY, Camera0Class_T)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<Camera0Class_T> s_Camera0Class_T(BindingSlot::Camera0Class_T);
} // namespace
