// Script face of Line2D: construction from a script and the "Line2D" methods.
#include "math/Line2D.h"

#include "math/Circle2D.h"
#include "math/LineSegment2D.h"
#include "math/Ray2D.h"
#include "math/ScriptSupport.h"

namespace Math {

using namespace Script;

// With fewer than two arguments both members keep their default values. Otherwise each argument is
// checked on its own: if the first is not a table, m_Point stays at its default while the
// direction is still read from the second.
Line2D::Line2D(lua_State* state) {
    if (lua_gettop(state) < 2) return;
    if (IsTable(state, 1)) m_Point = ReadPoint(state, 1);
    if (IsTable(state, 2)) m_Direction = ReadVector(state, 2);
}

int Line2D::PushToLua(lua_State* state) {
    return PushObject(state, this, kScriptName);
}

int Line2D::ScriptGetPoint(lua_State* state) {
    return PushPoint(state, m_Point);
}

// Hands over the member itself, so the new point takes effect for the next test on this object; no
// derived value has to be refreshed.
int Line2D::ScriptSetPoint(lua_State* state) {
    return SetPointFromArgument(state, m_Point);
}

int Line2D::ScriptGetDirection(lua_State* state) {
    return PushVector(state, m_Direction);
}

int Line2D::ScriptSetDirection(lua_State* state) {
    return SetVectorFromArgument(state, m_Direction);
}

// (line) -> code, point
int Line2D::ScriptClassifyToLine(lua_State* state) {
    return PushClassifyAnswer(state, *this, &Line2D::ClassifyToLine);
}

int Line2D::ScriptPerpendicular(lua_State* state) {
    return PushTestAnswer(state, *this, &Line2D::Perpendicular);
}

int Line2D::ScriptParallel(lua_State* state) {
    return PushTestAnswer(state, *this, &Line2D::Parallel);
}

// (line) -> degrees
int Line2D::ScriptAngleBetween(lua_State* state) {
    return PushAngleAnswer(state, *this, &Line2D::AngleBetween);
}

// (circle) -> code, point 1, point 2
int Line2D::ScriptClassifyToCircle(lua_State* state) {
    // ClassifyToCircle has two output points where ClassifyToLine has one; the type of the member
    // pointer tells the helper which form it is given.
    return PushClassifyAnswer(state, *this, &Line2D::ClassifyToCircle);
}

// (circle) -> touching, point
int Line2D::ScriptTangent(lua_State* state) {
    return PushTangentAnswer(state, *this, &Line2D::Tangent);
}

// (ray) -> code, point
int Line2D::ScriptClassifyToRay(lua_State* state) {
    return PushClassifyAnswer(state, *this, &Line2D::ClassifyToRay);
}

// (segment) -> code, point
int Line2D::ScriptClassifyToLineSegment(lua_State* state) {
    return PushClassifyAnswer(state, *this, &Line2D::ClassifyToLineSegment);
}

// The macro stands for the rows of the methods it also declares in the class, such as
// Perpendicular and Tangent, so a method added to that list needs a Script definition here as
// well. The null pair marks the end of the table, which carries no count, so new rows must go
// above it.
const LuaMethodEntry<Line2D> Line2D::s_ScriptMethods[] = {
    {"GetPoint", &Line2D::ScriptGetPoint},
    {"SetPoint", &Line2D::ScriptSetPoint},
    {"GetDirection", &Line2D::ScriptGetDirection},
    {"SetDirection", &Line2D::ScriptSetDirection},
    {"ClassifyToLine", &Line2D::ScriptClassifyToLine},
    MATH_DIRECTION_SCRIPT_METHODS(LUA_METHOD_ENTRY, Line2D)
    {"ClassifyToRay", &Line2D::ScriptClassifyToRay},
    {"ClassifyToLineSegment", &Line2D::ScriptClassifyToLineSegment},
    {nullptr, nullptr},
};

} // namespace Math
