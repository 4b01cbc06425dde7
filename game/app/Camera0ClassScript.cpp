// Script face of Camera0Class: the camera list of the game's classes, and the script
// constructor that the stage cameras share.
#include "game/app/Camera0Class.h"
#include "bindings/LuaBinding.h"
#include "game/app/GameClassScriptMethods.h"

// The framework camera's script constructor already reads the optional field of view
// and marks the object as made by a script.
Camera0Class::Camera0Class(lua_State* state) : Kelvane::Camera(state) {}

int Camera0Class::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<Camera0Class> Camera0Class::s_ScriptMethods[] = {
    GAME_CLASS_CAMERA_SCRIPT_METHODS(LUA_METHOD_ENTRY, Camera0Class)
    {nullptr, nullptr},
};

namespace {
const ScriptClassRegistration<Camera0Class> s_Camera0Class(BindingSlot::Camera0Class);
} // namespace
