// Script face of NRectangle: the "NRectangle" methods.
#include "gui/NRectangle.h"

#include "gui/SizeTable.h"
#include "math/ScriptSupport.h"

namespace GUI {

using namespace Math::Script;

namespace {

// The first argument as a float, or false when it is missing or not a number.
bool NumberArgument(lua_State* state, int index, float& value) {
    // Exposes rectangles to scripts, with the rectangle itself at stack index 1 and its arguments
    // after it. Numbers pass through NumberArgument, whose false result makes the calling method
    // skip its work and return no values. Positions and sizes travel as single values through the
    // shared point and size helpers. Methods work directly on the rectangle the script holds,
    // except Intersect, which pushes a new one.
    if (lua_gettop(state) < index || !IsNumber(state, index)) return false;
    value = static_cast<float>(lua_tonumber(state, index));
    return true;
}

int PushNumber(lua_State* state, float value) {
    lua_pushnumber(state, value);
    return 1;
}

// The member pointer lets the four single-field setters share one argument check.
int SetField(lua_State* state, NRectangle& rectangle, void (NRectangle::*set)(float)) {
    float value = 0.0f;
    if (NumberArgument(state, kFirstArgument, value)) (rectangle.*set)(value);
    return 0;
}

} // namespace

NRectangle::NRectangle(lua_State*) {}

int NRectangle::PushToLua(lua_State* state) { return PushObject(state, this, kScriptName); }

// Assigning a default rectangle sets all four fields to zero. Scripts know this method as
// LuaZeroize.
int NRectangle::ScriptZeroize(lua_State*) {
    *this = NRectangle();
    return 0;
}

int NRectangle::ScriptSetPosition(lua_State* state) {
    // Anything but a table leaves the position as it was.
    if (GetArgumentCount(state) >= 1 && IsTable(state, kFirstArgument)) SetPosition(ReadPoint(state, kFirstArgument));
    return 0;
}

int NRectangle::ScriptGetPosition(lua_State* state) { return PushPoint(state, GetPosition()); }

int NRectangle::ScriptSetSize(lua_State* state) {
    if (GetArgumentCount(state) < 1) return 0;
    // Unlike in SetPosition, the argument goes to the reader whatever its type, and both fields
    // take the result. No minimum is applied here, so IsValid may be false afterwards.
    const Math::Point2D size = ReadSize(state, kFirstArgument);
    m_Width = size.x;
    m_Height = size.y;
    return 0;
}

int NRectangle::ScriptGetSize(lua_State* state) { return PushSize(state, Math::Point2D(m_Width, m_Height)); }

// Moves the whole rectangle, because the width is kept: with left 10 and width 5, SetLeft(20)
// shifts the right edge from 15 to 25. SetBottom does the same vertically.
int NRectangle::ScriptSetLeft(lua_State* state) { return SetField(state, *this, &NRectangle::SetLeft); }
int NRectangle::ScriptGetLeft(lua_State* state) { return PushNumber(state, m_Left); }
int NRectangle::ScriptSetBottom(lua_State* state) { return SetField(state, *this, &NRectangle::SetBottom); }
int NRectangle::ScriptGetBottom(lua_State* state) { return PushNumber(state, m_Bottom); }
// The left edge stays fixed, so a new width moves the right edge.
int NRectangle::ScriptSetWidth(lua_State* state) { return SetField(state, *this, &NRectangle::SetWidth); }
int NRectangle::ScriptGetWidth(lua_State* state) { return PushNumber(state, m_Width); }
int NRectangle::ScriptSetHeight(lua_State* state) { return SetField(state, *this, &NRectangle::SetHeight); }
int NRectangle::ScriptGetHeight(lua_State* state) { return PushNumber(state, m_Height); }
// Right and top are derived from the corner and size, so they have no setters.
int NRectangle::ScriptGetRight(lua_State* state) { return PushNumber(state, GetRight()); }
int NRectangle::ScriptGetTop(lua_State* state) { return PushNumber(state, GetTop()); }

// (x, y) -> boolean
int NRectangle::ScriptIsInside(lua_State* state) {
    float x = 0.0f;
    float y = 0.0f;
    // With a bad argument the script receives no value at all, rather than false.
    if (!NumberArgument(state, kFirstArgument, x) || !NumberArgument(state, kSecondArgument, y)) return 0;
    lua_pushboolean(state, IsInside(x, y));
    return 1;
}

int NRectangle::ScriptIsValid(lua_State* state) {
    lua_pushboolean(state, IsValid());
    return 1;
}

// (dx, dy)
int NRectangle::ScriptTranslate(lua_State* state) {
    float dx = 0.0f;
    float dy = 0.0f;
    // Both numbers are read before anything moves, so a good dx with a bad dy changes nothing.
    if (NumberArgument(state, kFirstArgument, dx) && NumberArgument(state, kSecondArgument, dy)) Translate(dx, dy);
    return 0;
}

// (rectangle a, rectangle b) -> a new rectangle holding a ∩ b, valid or not
int NRectangle::ScriptIntersect(lua_State* state) {
    // Both operands come from the arguments; the rectangle the method is called on is neither read
    // nor changed.
    const NRectangle* a = ToShape<NRectangle>(state, kFirstArgument);
    const NRectangle* b = ToShape<NRectangle>(state, kSecondArgument);
    if (a == nullptr || b == nullptr) return 0;
    NRectangle result;
    // The returned validity is dropped, so a script has to call IsValid on the result. (0, 0, 10,
    // 10) and (20, 0, 5, 5) give left 20, width 10 - 20 = -10 and height 5.
    Intersect(result, *a, *b);
    return PushNewShape(state, result);
}

// The names are what scripts call; the pair of nulls marks the end, so new entries belong above
// it.
const LuaMethodEntry<NRectangle> NRectangle::s_ScriptMethods[] = {
    {"LuaZeroize", &NRectangle::ScriptZeroize},
    {"SetPosition", &NRectangle::ScriptSetPosition},
    {"GetPosition", &NRectangle::ScriptGetPosition},
    {"SetSize", &NRectangle::ScriptSetSize},
    {"GetSize", &NRectangle::ScriptGetSize},
    {"SetLeft", &NRectangle::ScriptSetLeft},
    {"GetLeft", &NRectangle::ScriptGetLeft},
    {"SetBottom", &NRectangle::ScriptSetBottom},
    {"GetBottom", &NRectangle::ScriptGetBottom},
    {"SetWidth", &NRectangle::ScriptSetWidth},
    {"GetWidth", &NRectangle::ScriptGetWidth},
    {"SetHeight", &NRectangle::ScriptSetHeight},
    {"GetHeight", &NRectangle::ScriptGetHeight},
    {"GetRight", &NRectangle::ScriptGetRight},
    {"GetTop", &NRectangle::ScriptGetTop},
    {"IsInside", &NRectangle::ScriptIsInside},
    {"IsValid", &NRectangle::ScriptIsValid},
    {"Translate", &NRectangle::ScriptTranslate},
    {"Intersect", &NRectangle::ScriptIntersect},
    {nullptr, nullptr},
};

} // namespace GUI
