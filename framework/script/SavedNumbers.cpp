// The checks of SavedNumbers.h and the words of their script errors.
#include "framework/script/SavedNumbers.h"

#include "core/NumberText.h"
#include "framework/script/LuaValues.h"
#include "math/SavedValueBounds.h"

#include "lua.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace ScriptNumbers {

namespace {

// The words are made here (Lua's own formatting writes a NaN as "nan" and rounds to 14
// digits) and raised as they are.
[[noreturn]] void Raise(lua_State* state, const std::string& text) {
    luaL_error(state, "%s", text.c_str());
    std::abort();  // luaL_error does not return
}

[[noreturn]] void RaiseOutside(lua_State* state, const char* what, double value, float lowest, float highest) {
    Raise(state, std::string(what) + " is " + Core::OutsideRangeText(value, lowest, highest));
}

} // namespace

void CheckSaved(lua_State* state, double value, const char* what) {
    const float largest = Math::kLargestSavedValue;
    // What is kept is the float the number becomes (1e15 becomes the bound itself).
    // Written so that a NaN, which compares false with everything, is refused too.
    const float kept = static_cast<float>(value);
    if (!(kept >= -largest && kept <= largest))
        RaiseOutside(state, what, value, -largest, largest);
}

namespace {

// The largest number whose product with `factor`, as the engine works it out in single
// precision, is within the saved bound.
float LargestBeforeFactor(float factor) {
    const float largest = Math::kLargestSavedValue;
    const float size = std::fabs(factor);
    if (!(size > 0.0f) || !std::isfinite(size)) return 0.0f;
    float bound = std::min(static_cast<float>(static_cast<double>(largest) / size), std::numeric_limits<float>::max());
    // The division rounds either way: a float step or two puts the bound on the last number
    // whose product still fits.
    while (bound > 0.0f && !(bound * size <= largest)) bound = std::nextafter(bound, 0.0f);
    while (bound < std::numeric_limits<float>::max()) {
        const float next = std::nextafter(bound, std::numeric_limits<float>::max());
        if (!(next * size <= largest)) break;
        bound = next;
    }
    return bound;
}

float ScaledWithin(lua_State* state, double value, const char* what, float factor) {
    const float bound = LargestBeforeFactor(factor);
    const float kept = static_cast<float>(value);
    if (!(kept >= -bound && kept <= bound)) RaiseOutside(state, what, value, -bound, bound);
    return kept;
}

} // namespace

float SavedScaledNumber(lua_State* state, int index, const char* what, float factor) {
    return ScaledWithin(state, luaL_checknumber(state, index), what, factor);
}

Math::Vector2D SavedScaledVector(lua_State* state, int index, const char* what, float factor) {
    const Math::Point2D point = GetPoint2DFromLua(state, index);
    return Math::Vector2D(ScaledWithin(state, point.x, (std::string(what) + "'s x").c_str(), factor),
                          ScaledWithin(state, point.y, (std::string(what) + "'s y").c_str(), factor));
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
        RaiseOutside(state, what, value, lowest, highest);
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
        Raise(state, std::string(what) + " is " + Core::NumberText(value) + ", so small that its inverse is past " +
                         Core::NumberText(Math::kLargestSavedValue));
    return value;
}

float RowBound(lua_State* state, int index, const char* what, float plusInfinity) {
    const double value = luaL_checknumber(state, index);
    if (!(value >= 0.0))
        RaiseOutside(state, what, value, 0.0f, plusInfinity);
    if (value >= static_cast<double>(plusInfinity)) return plusInfinity;
    return static_cast<float>(value);
}

} // namespace ScriptNumbers
