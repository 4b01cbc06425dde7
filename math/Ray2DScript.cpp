// Script face of Ray2D: construction from a script and the "Ray2D" methods.
#include "math/Ray2D.h"

#include "math/Circle2D.h"
#include "math/Line2D.h"
#include "math/LineSegment2D.h"
#include "math/ScriptSupport.h"

namespace Math {

using namespace Script;

// Arguments start at index 1 here, not at kFirstArgument as in the methods below. With fewer than
// two of them both members keep their defaults; otherwise each is checked separately, so a wrong
// type in one does not stop the other from being read.
Ray2D::Ray2D(lua_State* state) {
    if (lua_gettop(state) < 2) return;
    if (IsTable(state, 1)) m_Origin = ReadPoint(state, 1);
    if (IsTable(state, 2)) m_Direction = ReadVector(state, 2);
}

int Ray2D::PushToLua(lua_State* state) {
    // The address of this very object is passed on, not a copy made here.
    return PushObject(state, this, kScriptName);
}

int Ray2D::ScriptGetOrigin(lua_State* state) {
    // The script receives the coordinates as numbers in a table, so editing that table does not
    // move the ray; SetOrigin does.
    return PushPoint(state, m_Origin);
}

int Ray2D::ScriptSetOrigin(lua_State* state) {
    return SetPointFromArgument(state, m_Origin);
}

int Ray2D::ScriptGetDirection(lua_State* state) {
    return PushVector(state, m_Direction);
}

// Unlike the other setters, calling it without a vector clears the direction.
int Ray2D::ScriptSetDirection(lua_State* state) {
    if (GetArgumentCount(state) >= 1 && IsTable(state, kFirstArgument)) {
        // A table whose X or Y is not a number raises a Lua error inside ReadVector, before the
        // assignment, so the old direction survives.
        m_Direction = ReadVector(state, kFirstArgument);
    } else {
        m_Direction.SetZero();
    }
    return 0;
}

// (ray) -> code, point, overlap segment, overlap ray (nil where not written)
int Ray2D::ScriptClassifyToRay(lua_State* state) {
    const Ray2D* other = ToShape<Ray2D>(state, kFirstArgument);
    // Without a usable ray the script gets no values at all, rather than four nils.
    if (other == nullptr) return 0;
    Point2D point;
    LineSegment2D overlapSegment;
    Ray2D overlapRay;
    const Relation code = ClassifyToRay(*other, point, overlapSegment, overlapRay);
    // This pushes the first three results. The flag decides whether the third is the segment or
    // nil, since overlapSegment is filled in for that one code.
    PushCodePointAndShape(state, code, point, code == RelationOverlapSegment, overlapSegment);
    if (code == RelationOverlapRay) {
        PushNewShape(state, overlapRay);
    } else {
        // The nil keeps the count at four, so the ray is always in the same position.
        lua_pushnil(state);
    }
    return 4;
}

int Ray2D::ScriptPerpendicular(lua_State* state) {
    return PushTestAnswer(state, *this, &Ray2D::Perpendicular);
}

int Ray2D::ScriptParallel(lua_State* state) {
    return PushTestAnswer(state, *this, &Ray2D::Parallel);
}

// (ray) -> degrees
int Ray2D::ScriptAngleBetween(lua_State* state) {
    return PushAngleAnswer(state, *this, &Ray2D::AngleBetween);
}

// (circle) -> code, point 1, point 2
int Ray2D::ScriptClassifyToCircle(lua_State* state) {
    return PushClassifyAnswer(state, *this, &Ray2D::ClassifyToCircle);
}

// (circle) -> touching, point
int Ray2D::ScriptTangent(lua_State* state) {
    return PushTangentAnswer(state, *this, &Ray2D::Tangent);
}

// (segment) -> code, point, overlap segment (nil where not written)
int Ray2D::ScriptClassifyToLineSegment(lua_State* state) {
    return PushOverlapAnswer(state, *this, &Ray2D::ClassifyToLineSegment);
}

// (line) -> code, point
int Ray2D::ScriptClassifyToLine(lua_State* state) {
    // The same helper name serves the circle test; the signature of the member passed tells them
    // apart, with one output point here and two there.
    return PushClassifyAnswer(state, *this, &Ray2D::ClassifyToLine);
}

// The names are what scripts call. The macro line adds the methods that the same macro declares in
// the class, so a method added to it also needs a definition here. The null record must stay last,
// because it marks the end of the table.
const LuaMethodEntry<Ray2D> Ray2D::s_ScriptMethods[] = {
    {"GetOrigin", &Ray2D::ScriptGetOrigin},
    {"SetOrigin", &Ray2D::ScriptSetOrigin},
    {"GetDirection", &Ray2D::ScriptGetDirection},
    {"SetDirection", &Ray2D::ScriptSetDirection},
    {"ClassifyToRay", &Ray2D::ScriptClassifyToRay},
    MATH_DIRECTION_SCRIPT_METHODS(LUA_METHOD_ENTRY, Ray2D)
    {"ClassifyToLineSegment", &Ray2D::ScriptClassifyToLineSegment},
    {"ClassifyToLine", &Ray2D::ScriptClassifyToLine},
    {nullptr, nullptr},
};

} // namespace Math
