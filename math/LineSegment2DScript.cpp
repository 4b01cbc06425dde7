// Script face of LineSegment2D: construction from a script and the "LineSegment2D"
// methods.
#include "math/LineSegment2D.h"

#include "math/Circle2D.h"
#include "math/Line2D.h"
#include "math/Ray2D.h"
#include "math/ScriptSupport.h"

namespace Math {

using namespace Script;

namespace {

int PushOverlapResult(lua_State* state, Relation code, const Point2D& point, const LineSegment2D& overlap) {
    lua_pushinteger(state, code);
    PushPoint(state, point);
    if (code == RelationCoincident) {
        PushNewShape(state, overlap);
    } else {
        lua_pushnil(state);
    }
    return 3;
}

} // namespace

LineSegment2D::LineSegment2D(lua_State* state) {
    if (GetArgumentCount(state) < 2) return;
    if (IsTable(state, 1)) m_A = ReadPoint(state, 1);
    if (IsTable(state, 2)) m_B = ReadPoint(state, 2);
}

int LineSegment2D::PushToLua(lua_State* state) {
    return PushObject(state, this, kScriptName);
}

int LineSegment2D::ScriptGetPointA(lua_State* state) {
    return PushPoint(state, m_A);
}

int LineSegment2D::ScriptSetPointA(lua_State* state) {
    if (GetArgumentCount(state) >= 1 && IsTable(state, 1)) m_A = ReadPoint(state, 1);
    return 0;
}

int LineSegment2D::ScriptGetPointB(lua_State* state) {
    return PushPoint(state, m_B);
}

int LineSegment2D::ScriptSetPointB(lua_State* state) {
    if (GetArgumentCount(state) >= 1 && IsTable(state, 1)) m_B = ReadPoint(state, 1);
    return 0;
}

// (segment) or (point a, point b) -> code, point, overlap segment (nil where not written)
int LineSegment2D::ScriptClassifyToLineSegment(lua_State* state) {
    LineSegment2D other;
    if (const LineSegment2D* segment = ToShape<LineSegment2D>(state, 1)) {
        other = *segment;
    } else if (GetArgumentCount(state) >= 2 && IsTable(state, 1) && IsTable(state, 2)) {
        other = LineSegment2D(ReadPoint(state, 1), ReadPoint(state, 2));
    } else {
        return 0;
    }
    Point2D point;
    LineSegment2D overlap;
    const Relation code = ClassifyToLineSegment(other, point, overlap);
    return PushOverlapResult(state, code, point, overlap);
}

int LineSegment2D::ScriptPerpendicular(lua_State* state) {
    const LineSegment2D* other = ToShape<LineSegment2D>(state, 1);
    if (other == nullptr) return 0;
    lua_pushboolean(state, Perpendicular(*other));
    return 1;
}

int LineSegment2D::ScriptParallel(lua_State* state) {
    const LineSegment2D* other = ToShape<LineSegment2D>(state, 1);
    if (other == nullptr) return 0;
    lua_pushboolean(state, Parallel(*other));
    return 1;
}

int LineSegment2D::ScriptAligned(lua_State* state) {
    const LineSegment2D* other = ToShape<LineSegment2D>(state, 1);
    if (other == nullptr) return 0;
    lua_pushboolean(state, Aligned(*other));
    return 1;
}

// (segment) -> radians
int LineSegment2D::ScriptAngleBetween(lua_State* state) {
    const LineSegment2D* other = ToShape<LineSegment2D>(state, 1);
    if (other == nullptr) return 0;
    lua_pushnumber(state, AngleBetween(*other));
    return 1;
}

// (circle) -> code, point 1, point 2
int LineSegment2D::ScriptClassifyToCircle(lua_State* state) {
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
int LineSegment2D::ScriptTangent(lua_State* state) {
    const Circle2D* circle = ToShape<Circle2D>(state, 1);
    if (circle == nullptr) return 0;
    Point2D point;
    lua_pushboolean(state, Tangent(*circle, point));
    PushPoint(state, point);
    return 2;
}

// (ray) -> code, point, overlap segment (nil where not written)
int LineSegment2D::ScriptClassifyToRay(lua_State* state) {
    const Ray2D* ray = ToShape<Ray2D>(state, 1);
    if (ray == nullptr) return 0;
    Point2D point;
    LineSegment2D overlap;
    const Relation code = ClassifyToRay(*ray, point, overlap);
    return PushOverlapResult(state, code, point, overlap);
}

// (line) -> code, point
int LineSegment2D::ScriptClassifyToLine(lua_State* state) {
    const Line2D* line = ToShape<Line2D>(state, 1);
    if (line == nullptr) return 0;
    Point2D point;
    lua_pushinteger(state, ClassifyToLine(*line, point));
    PushPoint(state, point);
    return 2;
}

const ScriptMethod<LineSegment2D> LineSegment2D::s_ScriptMethods[] = {
    {"GetPointA", &LineSegment2D::ScriptGetPointA},
    {"SetPointA", &LineSegment2D::ScriptSetPointA},
    {"GetPointB", &LineSegment2D::ScriptGetPointB},
    {"SetPointB", &LineSegment2D::ScriptSetPointB},
    {"ClassifyToLineSegment", &LineSegment2D::ScriptClassifyToLineSegment},
    {"Perpendicular", &LineSegment2D::ScriptPerpendicular},
    {"Parallel", &LineSegment2D::ScriptParallel},
    {"Alligned", &LineSegment2D::ScriptAligned},
    {"AngleBetween", &LineSegment2D::ScriptAngleBetween},
    {"ClassifyToCircle", &LineSegment2D::ScriptClassifyToCircle},
    {"Tangent", &LineSegment2D::ScriptTangent},
    {"ClassifyToRay", &LineSegment2D::ScriptClassifyToRay},
    {"ClassifyToLine", &LineSegment2D::ScriptClassifyToLine},
    {nullptr, nullptr},
};

} // namespace Math
