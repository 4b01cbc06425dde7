// Script face of LineSegment2D: construction from a script and the "LineSegment2D"
// methods.
#include "math/LineSegment2D.h"

#include "math/Circle2D.h"
#include "math/Line2D.h"
#include "math/Ray2D.h"
#include "math/ScriptSupport.h"

namespace Math {

using namespace Script;

// Fewer than two arguments leave both ends at their defaults. An argument that is not a table
// leaves just its own end at the default, and the other end is still read.
LineSegment2D::LineSegment2D(lua_State* state) {
    if (lua_gettop(state) < 2) return;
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
    return SetPointFromArgument(state, m_A);
}

int LineSegment2D::ScriptGetPointB(lua_State* state) {
    return PushPoint(state, m_B);
}

// Nothing here stops b from being set equal to a. The segment then has direction (0, 0), and the
// tests have to cope with zero length.
int LineSegment2D::ScriptSetPointB(lua_State* state) {
    return SetPointFromArgument(state, m_B);
}

// (segment) or (point a, point b) -> code, point, overlap segment (nil where not written)
int LineSegment2D::ScriptClassifyToLineSegment(lua_State* state) {
    LineSegment2D other;
    // A segment object is tried first; two arguments are read as points only if ToShape finds
    // none. Both forms end in the local copy, so the test below has a single path.
    if (const LineSegment2D* segment = ToShape<LineSegment2D>(state, kFirstArgument)) {
        other = *segment;
    } else if (GetArgumentCount(state) >= 2 && IsTable(state, kFirstArgument) && IsTable(state, kSecondArgument)) {
        other = LineSegment2D(ReadPoint(state, kFirstArgument), ReadPoint(state, kSecondArgument));
    } else {
        // Zero results tell Lua that nothing was returned, so a script that assigns the answer
        // gets nil rather than a relation code.
        return 0;
    }
    Point2D point;
    LineSegment2D overlap;
    // Point and overlap start out as defaults and the test fills at most one of them, so the code
    // has to decide which of them the script may see.
    const Relation code = ClassifyToLineSegment(other, point, overlap);
    // The overlap is passed as valid for RelationCoincident alone, since ClassifyToLineSegment
    // fills it on each path that returns that code and on no other.
    return PushCodePointAndShape(state, code, point, code == RelationCoincident, overlap);
}

int LineSegment2D::ScriptPerpendicular(lua_State* state) {
    return PushTestAnswer(state, *this, &LineSegment2D::Perpendicular);
}

int LineSegment2D::ScriptParallel(lua_State* state) {
    return PushTestAnswer(state, *this, &LineSegment2D::Parallel);
}

// This object is the reference and the argument supplies the point tested against its line, so the
// roles are not interchangeable in borderline cases.
int LineSegment2D::ScriptAligned(lua_State* state) {
    return PushTestAnswer(state, *this, &LineSegment2D::Aligned);
}

// (segment) -> radians
int LineSegment2D::ScriptAngleBetween(lua_State* state) {
    // The result stays in radians, unlike the method of the same name on Line2D, which answers a
    // script in degrees.
    return PushAngleAnswer(state, *this, &LineSegment2D::AngleBetween);
}

// (circle) -> code, point 1, point 2
int LineSegment2D::ScriptClassifyToCircle(lua_State* state) {
    return PushClassifyAnswer(state, *this, &LineSegment2D::ClassifyToCircle);
}

// (circle) -> touching, point
int LineSegment2D::ScriptTangent(lua_State* state) {
    return PushTangentAnswer(state, *this, &LineSegment2D::Tangent);
}

// (ray) -> code, point, overlap segment (nil where not written)
int LineSegment2D::ScriptClassifyToRay(lua_State* state) {
    // ClassifyToRay can fill a point or an overlap, so it goes through the overlap helper; unlike
    // ClassifyToLineSegment, there is no form that takes two points.
    return PushOverlapAnswer(state, *this, &LineSegment2D::ClassifyToRay);
}

// (line) -> code, point
int LineSegment2D::ScriptClassifyToLine(lua_State* state) {
    return PushClassifyAnswer(state, *this, &LineSegment2D::ClassifyToLine);
}

// The strings are the names scripts call and need not match the C++ ones: ScriptAligned is reached
// as "Alligned", and changing that string would break scripts that use it. The null pair ends the
// table and must stay last.
const LuaMethodEntry<LineSegment2D> LineSegment2D::s_ScriptMethods[] = {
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
