// The checks of SavedNumbers.h and the words of their script errors.
#include "framework/script/SavedNumbers.h"

#include "framework/script/LuaValues.h"
#include "math/SavedValueBounds.h"

#include "lua.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ScriptNumbers {

namespace {

// Lua's own formatting knows no %g: the words are made here and raised as they are.
template <class... Values>
[[noreturn]] void Raise(lua_State* state, const char* format, Values... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    luaL_error(state, "%s", text);
    std::abort();  // luaL_error does not return
}

} // namespace

void CheckSaved(lua_State* state, double value, const char* what) {
    const float largest = Math::kLargestSavedValue;
    // What is kept is the float the number becomes (1e15 becomes the bound itself).
    // Written so that a NaN, which compares false with everything, is refused too.
    const float kept = static_cast<float>(value);
    if (!(kept >= -largest && kept <= largest))
        Raise(state, "%s is %g, outside %g to %g", what, value, -static_cast<double>(largest),
              static_cast<double>(largest));
}

float SavedNumber(lua_State* state, int index, const char* what) {
    const double value = luaL_checknumber(state, index);
    CheckSaved(state, value, what);
    return static_cast<float>(value);
}

float NumberWithin(lua_State* state, int index, const char* what, float lowest, float highest) {
    const double value = luaL_checknumber(state, index);
    const float kept = static_cast<float>(value);
    if (!(kept >= lowest && kept <= highest))
        Raise(state, "%s is %g, outside %g to %g", what, value, static_cast<double>(lowest), static_cast<double>(highest));
    return kept;
}

bool SavedNumberIfGiven(lua_State* state, int index, float& value, const char* what) {
    if (lua_type(state, index) != LUA_TNUMBER) return false;
    value = SavedNumber(state, index, what);
    return true;
}

Math::Point2D SavedPoint(lua_State* state, int index, const char* what) {
    const Math::Point2D point = GetPoint2DFromLua(state, index);
    CheckSaved(state, point.x, (std::string(what) + "'s x").c_str());
    CheckSaved(state, point.y, (std::string(what) + "'s y").c_str());
    return point;
}

Math::Vector2D SavedVector(lua_State* state, int index, const char* what) {
    const Math::Point2D point = SavedPoint(state, index, what);
    return Math::Vector2D(point.x, point.y);
}

float SavedWithInverse(lua_State* state, int index, const char* what) {
    const float value = SavedNumber(state, index, what);
    // The inverse as the record's owner works it out, in single precision.
    if (value != 0.0f && !(std::fabs(1.0f / value) <= Math::kLargestSavedValue))
        Raise(state, "%s is %g, so small that its inverse is past %g", what, static_cast<double>(value),
              static_cast<double>(Math::kLargestSavedValue));
    return value;
}

float RowBound(lua_State* state, int index, const char* what, float plusInfinity) {
    const double value = luaL_checknumber(state, index);
    if (!(value >= 0.0))
        Raise(state, "%s is %g, outside 0 to %g", what, value, static_cast<double>(plusInfinity));
    if (value >= static_cast<double>(plusInfinity)) return plusInfinity;
    return static_cast<float>(value);
}

} // namespace ScriptNumbers
