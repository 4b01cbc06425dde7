// Script face of Kelvane::Viewport ("Viewport"): the viewport is at stack index 1 and the
// arguments follow; missing arguments change nothing, non-numbers where numbers are
// needed raise Lua's argument error.
#include "framework/Viewport.h"

#include "framework/script/LuaValues.h"
#include "framework/script/SavedNumbers.h"
#include "core/ScriptUserdata.h"
#include "lua.hpp"

#include <cmath>

namespace Kelvane {

namespace {

constexpr int kFirst = 2;

int ArgumentCount(lua_State* state) { return lua_gettop(state) - 1; }

// Truncated toward zero and held inside the int32 range (0 for NaN).
std::int32_t ToInt32(double number) {
    if (std::isnan(number)) return 0;
    if (number >= 2147483647.0) return 2147483647;
    if (number <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(number);
}

// An integer argument, as Lua converts numbers to integers.
std::int32_t CheckInteger(lua_State* state, int index) { return ToInt32(luaL_checknumber(state, index)); }

// A width or a height: the projections divide by it (the camera's aspect, the overlays'
// orthographic one), so one that truncates to under a pixel draws with infinities. The
// largest is the int32's.
std::int32_t CheckSize(lua_State* state, int index, const char* what) {
    return ToInt32(ScriptNumbers::NumberWithin(state, index, what, 1.0f, 2147483647.0f));
}

// A coordinate argument: a number made a float, then truncated.
std::int32_t CheckCoordinate(lua_State* state, int index) {
    return ToInt32(static_cast<float>(luaL_checknumber(state, index)));
}

// The text of the value at `index`; empty when it has no string form.
Core::String StringForm(lua_State* state, int index) {
    const char* text = lua_tostring(state, index);
    return text != nullptr ? Core::String(text) : Core::String();
}

// The object of the object model held by the userdata at `index`; null for anything else,
// values outside the object model included (their userdata carry their own handle).
Core::Object* ToObjectModel(lua_State* state, int index) {
    const Core::ScriptUserdata* block = Core::ToScriptUserdata(state, index);
    if (block == nullptr || block->tag == nullptr || block->handle == &block->own) return nullptr;
    return static_cast<Core::Object*>(block->handle->object);
}

} // namespace

const LuaMethodEntry<Viewport> Viewport::s_ScriptMethods[] = {
    VIEWPORT_SCRIPT_METHODS(LUA_METHOD_ENTRY, Viewport)
    {nullptr, nullptr},
};

Viewport::Viewport(lua_State* state) : Viewport() {
    if (lua_gettop(state) != 4) return;
    const std::int32_t x = CheckInteger(state, 1);
    const std::int32_t y = CheckInteger(state, 2);
    const std::int32_t width = CheckSize(state, 3, "a viewport's width");
    const std::int32_t height = CheckSize(state, 4, "a viewport's height");
    SetRectangle(x, y, width, height);
}

int Viewport::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

int Viewport::ScriptGetWidth(lua_State* state) {
    lua_pushinteger(state, GetWidth());
    return 1;
}

int Viewport::ScriptGetHeight(lua_State* state) {
    lua_pushinteger(state, GetHeight());
    return 1;
}

int Viewport::ScriptSet(lua_State* state) {
    if (ArgumentCount(state) < 4) return 0;
    const std::int32_t x = CheckInteger(state, kFirst);
    const std::int32_t y = CheckInteger(state, kFirst + 1);
    const std::int32_t width = CheckSize(state, kFirst + 2, "a viewport's width");
    const std::int32_t height = CheckSize(state, kFirst + 3, "a viewport's height");
    SetRectangle(x, y, width, height);
    return 0;
}

int Viewport::ScriptGet(lua_State* state) {
    lua_pushinteger(state, GetX());
    lua_pushinteger(state, GetY());
    lua_pushinteger(state, GetWidth());
    lua_pushinteger(state, GetHeight());
    return 4;
}

int Viewport::ScriptSetWidth(lua_State* state) {
    if (ArgumentCount(state) >= 1) SetWidth(CheckSize(state, kFirst, "a viewport's width"));
    return 0;
}

int Viewport::ScriptSetHeight(lua_State* state) {
    if (ArgumentCount(state) >= 1) SetHeight(CheckSize(state, kFirst, "a viewport's height"));
    return 0;
}

int Viewport::ScriptSetPosition(lua_State* state) {
    if (ArgumentCount(state) >= 2) {
        const std::int32_t x = CheckCoordinate(state, kFirst);
        const std::int32_t y = CheckCoordinate(state, kFirst + 1);
        SetPosition(x, y);
    } else if (ArgumentCount(state) == 1 && lua_type(state, kFirst) == LUA_TTABLE) {
        const Math::Point2D point = GetPoint2DFromLua(state, kFirst);
        SetPosition(ToInt32(point.x), ToInt32(point.y));
    }
    return 0;
}

int Viewport::ScriptSetPositionX(lua_State* state) {
    if (ArgumentCount(state) >= 1) SetPosition(CheckCoordinate(state, kFirst), GetY());
    return 0;
}

int Viewport::ScriptSetPositionY(lua_State* state) {
    if (ArgumentCount(state) >= 1) SetPosition(GetX(), CheckCoordinate(state, kFirst));
    return 0;
}

int Viewport::ScriptGetPosition(lua_State* state) {
    PushPoint2DToLua(state, static_cast<float>(GetX()), static_cast<float>(GetY()));
    return 1;
}

int Viewport::ScriptGetPositionX(lua_State* state) {
    lua_pushnumber(state, GetX());
    return 1;
}

int Viewport::ScriptGetPositionY(lua_State* state) {
    lua_pushnumber(state, GetY());
    return 1;
}

int Viewport::ScriptSetClearColor(lua_State* state) {
    if (lua_type(state, kFirst) == LUA_TTABLE) SetClearColor(GetColorFromLua(state, kFirst));
    return 0;
}

int Viewport::ScriptGetClearColor(lua_State* state) {
    const Math::Color color = GetClearColor();
    PushColorToLua(state, color.r, color.g, color.b, color.a);
    return 1;
}

int Viewport::ScriptSetCamera(lua_State* state) {
    // Only a camera: the drawing needs its engine camera.
    if (auto* camera = dynamic_cast<Camera*>(ToObjectModel(state, kFirst))) SetCamera(camera);
    return 0;
}

int Viewport::ScriptGetCamera(lua_State* state) {
    if (!m_Camera) return 0;
    return m_Camera->PushToLua(state);
}

int Viewport::ScriptSetName(lua_State* state) {
    if (ArgumentCount(state) >= 1) SetName(StringForm(state, kFirst));
    return 0;
}

int Viewport::ScriptGetName(lua_State* state) {
    lua_pushlstring(state, m_Name.data(), m_Name.size());
    return 1;
}

int Viewport::ScriptSetBackground(lua_State* state) {
    if (ArgumentCount(state) >= 1) SetBackground(StringForm(state, kFirst));
    return 0;
}

int Viewport::ScriptGetBackground(lua_State* state) {
    lua_pushlstring(state, m_Background.data(), m_Background.size());
    return 1;
}

} // namespace Kelvane
