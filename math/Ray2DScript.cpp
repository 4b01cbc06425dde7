// Script face of Ray2D: construction from a script and the "Ray2D" methods.
#include "math/Ray2D.h"

#include "math/Circle2D.h"
#include "math/Line2D.h"
#include "math/LineSegment2D.h"
#include "math/ScriptSupport.h"

namespace Math {

using namespace Script;

Ray2D::Ray2D(lua_State* state) {
    if (GetArgumentCount(state) < 2) return;
    if (IsTable(state, 1)) m_Origin = ReadPoint(state, 1);
    if (IsTable(state, 2)) m_Direction = ReadVector(state, 2);
}

int Ray2D::PushToLua(lua_State* state) {
    return PushObject(state, this, kScriptName);
}

int Ray2D::ScriptGetOrigin(lua_State* state) {
    return PushPoint(state, m_Origin);
}

int Ray2D::ScriptSetOrigin(lua_State* state) {
    if (GetArgumentCount(state) >= 1 && IsTable(state, 1)) m_Origin = ReadPoint(state, 1);
    return 0;
}

int Ray2D::ScriptGetDirection(lua_State* state) {
    return PushVector(state, m_Direction);
}

// Unlike the other setters, calling it without a vector clears the direction.
int Ray2D::ScriptSetDirection(lua_State* state) {
    if (GetArgumentCount(state) >= 1 && IsTable(state, 1)) {
        m_Direction = ReadVector(state, 1);
    } else {
        m_Direction.SetZero();
    }
    return 0;
}

// (ray) -> code, point, overlap segment, overlap ray (nil where not written)
int Ray2D::ScriptClassifyToRay(lua_State* state) {
    const Ray2D* other = ToShape<Ray2D>(state, 1);
    if (other == nullptr) return 0;
    Point2D point;
    LineSegment2D overlapSegment;
    Ray2D overlapRay;
    const Relation code = ClassifyToRay(*other, point, overlapSegment, overlapRay);
    lua_pushinteger(state, code);
    PushPoint(state, point);
    if (code == RelationOverlapSegment) {
        PushNewShape(state, overlapSegment);
    } else {
        lua_pushnil(state);
    }
    if (code == RelationOverlapRay) {
        PushNewShape(state, overlapRay);
    } else {
        lua_pushnil(state);
    }
    return 4;
}

int Ray2D::ScriptPerpendicular(lua_State* state) {
    const Ray2D* other = ToShape<Ray2D>(state, 1);
    if (other == nullptr) return 0;
    lua_pushboolean(state, Perpendicular(*other));
    return 1;
}

int Ray2D::ScriptParallel(lua_State* state) {
    const Ray2D* other = ToShape<Ray2D>(state, 1);
    if (other == nullptr) return 0;
    lua_pushboolean(state, Parallel(*other));
    return 1;
}

// (ray) -> degrees
int Ray2D::ScriptAngleBetween(lua_State* state) {
    const Ray2D* other = ToShape<Ray2D>(state, 1);
    if (other == nullptr) return 0;
    lua_pushnumber(state, AngleBetween(*other));
    return 1;
}

// (circle) -> code, point 1, point 2
int Ray2D::ScriptClassifyToCircle(lua_State* state) {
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
int Ray2D::ScriptTangent(lua_State* state) {
    const Circle2D* circle = ToShape<Circle2D>(state, 1);
    if (circle == nullptr) return 0;
    Point2D point;
    lua_pushboolean(state, Tangent(*circle, point));
    PushPoint(state, point);
    return 2;
}

// (segment) -> code, point, overlap segment (nil where not written)
int Ray2D::ScriptClassifyToLineSegment(lua_State* state) {
    const LineSegment2D* segment = ToShape<LineSegment2D>(state, 1);
    if (segment == nullptr) return 0;
    Point2D point;
    LineSegment2D overlap;
    const Relation code = ClassifyToLineSegment(*segment, point, overlap);
    lua_pushinteger(state, code);
    PushPoint(state, point);
    if (code == RelationCoincident) {
        PushNewShape(state, overlap);
    } else {
        lua_pushnil(state);
    }
    return 3;
}

// (line) -> code, point
int Ray2D::ScriptClassifyToLine(lua_State* state) {
    const Line2D* line = ToShape<Line2D>(state, 1);
    if (line == nullptr) return 0;
    Point2D point;
    lua_pushinteger(state, ClassifyToLine(*line, point));
    PushPoint(state, point);
    return 2;
}

const ScriptMethod<Ray2D> Ray2D::s_ScriptMethods[] = {
    {"GetOrigin", &Ray2D::ScriptGetOrigin},
    {"SetOrigin", &Ray2D::ScriptSetOrigin},
    {"GetDirection", &Ray2D::ScriptGetDirection},
    {"SetDirection", &Ray2D::ScriptSetDirection},
    {"ClassifyToRay", &Ray2D::ScriptClassifyToRay},
    {"Perpendicular", &Ray2D::ScriptPerpendicular},
    {"Parallel", &Ray2D::ScriptParallel},
    {"AngleBetween", &Ray2D::ScriptAngleBetween},
    {"ClassifyToCircle", &Ray2D::ScriptClassifyToCircle},
    {"Tangent", &Ray2D::ScriptTangent},
    {"ClassifyToLineSegment", &Ray2D::ScriptClassifyToLineSegment},
    {"ClassifyToLine", &Ray2D::ScriptClassifyToLine},
    {nullptr, nullptr},
};

} // namespace Math
