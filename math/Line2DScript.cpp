// Script face of Line2D: construction from a script and the "Line2D" methods.
#include "math/Line2D.h"

#include "math/Circle2D.h"
#include "math/LineSegment2D.h"
#include "math/Ray2D.h"
#include "math/ScriptSupport.h"

namespace Math {

using namespace Script;

Line2D::Line2D(lua_State* state) {
    if (GetArgumentCount(state) < 2) return;
    if (IsTable(state, 1)) m_Point = ReadPoint(state, 1);
    if (IsTable(state, 2)) m_Direction = ReadVector(state, 2);
}

int Line2D::PushToLua(lua_State* state) {
    return PushObject(state, this, kScriptName);
}

int Line2D::ScriptGetPoint(lua_State* state) {
    return PushPoint(state, m_Point);
}

int Line2D::ScriptSetPoint(lua_State* state) {
    if (GetArgumentCount(state) >= 1 && IsTable(state, 1)) m_Point = ReadPoint(state, 1);
    return 0;
}

int Line2D::ScriptGetDirection(lua_State* state) {
    return PushVector(state, m_Direction);
}

int Line2D::ScriptSetDirection(lua_State* state) {
    if (GetArgumentCount(state) >= 1 && IsTable(state, 1)) m_Direction = ReadVector(state, 1);
    return 0;
}

// (line) -> code, point
int Line2D::ScriptClassifyToLine(lua_State* state) {
    const Line2D* other = ToShape<Line2D>(state, 1);
    if (other == nullptr) return 0;
    Point2D point;
    lua_pushinteger(state, ClassifyToLine(*other, point));
    PushPoint(state, point);
    return 2;
}

int Line2D::ScriptPerpendicular(lua_State* state) {
    const Line2D* other = ToShape<Line2D>(state, 1);
    if (other == nullptr) return 0;
    lua_pushboolean(state, Perpendicular(*other));
    return 1;
}

int Line2D::ScriptParallel(lua_State* state) {
    const Line2D* other = ToShape<Line2D>(state, 1);
    if (other == nullptr) return 0;
    lua_pushboolean(state, Parallel(*other));
    return 1;
}

// (line) -> degrees
int Line2D::ScriptAngleBetween(lua_State* state) {
    const Line2D* other = ToShape<Line2D>(state, 1);
    if (other == nullptr) return 0;
    lua_pushnumber(state, AngleBetween(*other));
    return 1;
}

// (circle) -> code, point 1, point 2
int Line2D::ScriptClassifyToCircle(lua_State* state) {
    const Circle2D* circle = ToShape<Circle2D>(state, 1);
    if (circle == nullptr) return 0;
    Point2D point1;
    Point2D point2;
    lua_pushinteger(state, ClassifyToCircle(*circle, point1, point2));
    PushPoint(state, point1);
    PushPoint(state, point2);
    return 3;
}

// (circle) -> touching, point
int Line2D::ScriptTangent(lua_State* state) {
    const Circle2D* circle = ToShape<Circle2D>(state, 1);
    if (circle == nullptr) return 0;
    Point2D point;
    lua_pushboolean(state, Tangent(*circle, point));
    PushPoint(state, point);
    return 2;
}

// (ray) -> code, point
int Line2D::ScriptClassifyToRay(lua_State* state) {
    const Ray2D* ray = ToShape<Ray2D>(state, 1);
    if (ray == nullptr) return 0;
    Point2D point;
    lua_pushinteger(state, ClassifyToRay(*ray, point));
    PushPoint(state, point);
    return 2;
}

// (segment) -> code, point
int Line2D::ScriptClassifyToLineSegment(lua_State* state) {
    const LineSegment2D* segment = ToShape<LineSegment2D>(state, 1);
    if (segment == nullptr) return 0;
    Point2D point;
    lua_pushinteger(state, ClassifyToLineSegment(*segment, point));
    PushPoint(state, point);
    return 2;
}

const ScriptMethod<Line2D> Line2D::s_ScriptMethods[] = {
    {"GetPoint", &Line2D::ScriptGetPoint},
    {"SetPoint", &Line2D::ScriptSetPoint},
    {"GetDirection", &Line2D::ScriptGetDirection},
    {"SetDirection", &Line2D::ScriptSetDirection},
    {"ClassifyToLine", &Line2D::ScriptClassifyToLine},
    {"Perpendicular", &Line2D::ScriptPerpendicular},
    {"Parallel", &Line2D::ScriptParallel},
    {"AngleBetween", &Line2D::ScriptAngleBetween},
    {"ClassifyToCircle", &Line2D::ScriptClassifyToCircle},
    {"Tangent", &Line2D::ScriptTangent},
    {"ClassifyToRay", &Line2D::ScriptClassifyToRay},
    {"ClassifyToLineSegment", &Line2D::ScriptClassifyToLineSegment},
    {nullptr, nullptr},
};

} // namespace Math
