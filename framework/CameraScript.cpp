// Script face of Kelvane::Camera ("Camera"): the game object's methods and the camera's
// own; the object is at stack index 1 and the arguments follow.
#include "framework/Camera.h"

#include "framework/script/SavedNumbers.h"
#include "lua.hpp"

namespace Kelvane {

namespace {
// Lua stack slots count from 1, so this is the slot of a method's first argument and also the
// smallest stack top that means an argument was given.
constexpr int kFirst = 2;
} // namespace

const LuaMethodEntry<Camera> Camera::s_ScriptMethods[] = {
    CAMERA_SCRIPT_METHODS(LUA_METHOD_ENTRY, Camera)
    {nullptr, nullptr},
};

int Camera::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

float Camera::CheckFieldOfView(lua_State* state, int index) {
    return ScriptNumbers::NumberWithin(state, index, "a camera's field of view", kNarrowestFieldOfView,
                                       kWidestFieldOfView);
}

int Camera::ScriptSetFOV(lua_State* state) {
    // A call without an argument has a stack top of 1, so the field of view stays as it was and
    // nothing is returned.
    if (lua_gettop(state) < kFirst) return 0;
    SetFOV(CheckFieldOfView(state, kFirst));
    return 0;
}

int Camera::ScriptSetZOrder(lua_State* state) {
    // lua_type gives the real type without conversion, so a numeric string such as "5" is ignored
    // like a missing argument. Only real numbers reach the range check.
    if (lua_type(state, kFirst) != LUA_TNUMBER) return 0;
    SetZ(ScriptNumbers::NumberWithin(state, kFirst, "a camera's depth", kLowestDepth, kHighestDepth));
    return 0;
}

int Camera::ScriptGetFOV(lua_State* state) {
    lua_pushnumber(state, m_FieldOfView);
    return 1;
}

int Camera::ScriptUpdateFromKeyboard(lua_State*) {
    UpdateFromKeyboard();
    return 0;
}

int Camera::ScriptMakeActiveListener(lua_State*) {
    MakeActiveListener();
    return 0;
}

int Camera::ScriptIsActiveListener(lua_State* state) {
    // Pushed as a boolean because the number 0 counts as true in a Lua condition.
    lua_pushboolean(state, IsActiveListener() ? 1 : 0);
    return 1;
}

} // namespace Kelvane
