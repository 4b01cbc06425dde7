/*
 * Converts between Lua values and the numbers, points and rectangles of the collision classes. The
 * Read functions report a wrong type by returning false and leave the output as it was, while the
 * Check functions raise a Lua error. The integer conversions settle range and NaN before casting,
 * since casting an unrepresentable floating-point value is undefined in C++.
 */
#include "collision/CollisionScriptSupport.h"

#include "collision/KelRect.h"
#include "core/Memory.h"
#include "framework/script/SavedNumbers.h"
#include "math/ScriptSupport.h"

#include <cmath>
#include <string>

namespace Collision2D {
namespace Script {

namespace {

// Truncated toward zero into the 64-bit range; false for NaN, infinities and beyond.
bool TruncateToInt64(lua_Number value, std::int64_t& result) {
    // 2^63 is excluded because it is one past the largest value, while -2^63 is itself
    // representable.
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0) return false;
    result = static_cast<std::int64_t>(value);
    return true;
}

} // namespace

std::uint32_t ToUint32(lua_Number value) {
    std::int64_t whole = 0;
    // Going through 64 bits keeps the low 32: -1.5 becomes -1 and then 4294967295, and 4294967301
    // becomes 5.
    return TruncateToInt64(value, whole) ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)) : 0u;
}

// 300 gives 44 and -1 gives 255.
std::uint8_t ToByte(lua_Number value) { return static_cast<std::uint8_t>(ToUint32(value) & 0xFFu); }

std::int32_t ToInt32(lua_Number value) {
    if (std::isnan(value)) return 0;
    // Unlike in ToUint32, values past the range stop at its ends instead of wrapping.
    if (value >= 2147483647.0) return 2147483647;
    // The lowest value is written as a subtraction because 2147483648 does not fit an int literal.
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

bool ReadUint32(lua_State* state, int index, std::uint32_t& value) {
    // The type itself is tested, so the string "5" is refused although lua_tonumber would convert
    // it.
    if (!IsNumber(state, index)) return false;
    value = ToUint32(lua_tonumber(state, index));
    return true;
}

bool ReadByte(lua_State* state, int index, std::uint8_t& value) {
    if (!IsNumber(state, index)) return false;
    value = ToByte(lua_tonumber(state, index));
    return true;
}

bool ReadInt32(lua_State* state, int index, std::int32_t& value) {
    if (!IsNumber(state, index)) return false;
    value = ToInt32(lua_tonumber(state, index));
    return true;
}

bool ReadFloat(lua_State* state, int index, float& value) {
    if (!IsNumber(state, index)) return false;
    value = static_cast<float>(lua_tonumber(state, index));
    return true;
}

int PushPoint(lua_State* state, const Math::Point2D& point) { return Math::Script::PushPoint(state, point); }

Math::Point2D CheckPoint(lua_State* state, int index) {
    // Raises before ReadPoint runs, so that function gets a table here.
    luaL_checktype(state, index, LUA_TTABLE);
    return Math::Script::ReadPoint(state, index);
}

void CheckSavedPoint(lua_State* state, const Math::Point2D& point, const char* what) {
    ScriptNumbers::CheckSaved(state, point.x, (std::string(what) + "'s x").c_str());
    ScriptNumbers::CheckSaved(state, point.y, (std::string(what) + "'s y").c_str());
}

void CheckSavedShape(lua_State* state, const Math::Circle2D& circle) {
    CheckSavedPoint(state, circle.GetCenter(), "a static collision circle's centre");
    ScriptNumbers::CheckSaved(state, circle.GetRadius(), "a static collision circle's radius");
}

void CheckSavedShape(lua_State* state, const Math::LineSegment2D& segment) {
    CheckSavedPoint(state, segment.GetPointA(), "a static collision segment's first point");
    CheckSavedPoint(state, segment.GetPointB(), "a static collision segment's second point");
}

int PushRectangleCopy(lua_State* state, const KelRect& rect) {
    // Every method that takes a rectangle copies it, so the script's userdata is the copy's
    // only holder and frees it when collected.
    KelRect* copy = new (__FILE__, __LINE__) KelRect(rect);
    return Core::PushOwnedValueUserdata(
        state, copy, [](void* value) { delete static_cast<KelRect*>(value); }, KelRect::kScriptName);
}

} // namespace Script
} // namespace Collision2D
