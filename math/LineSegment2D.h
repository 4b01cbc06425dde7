// A line segment a + t·(b − a), t in [0, 1], of the 2D shape tests (script name
// "LineSegment2D"); the static and dynamic collision shapes are built on it.
#pragma once

#include "math/ShapeDeclarations.h"

namespace Math {

class LineSegment2D {
public:
    static constexpr const char* kScriptName = "LineSegment2D";

    LineSegment2D() = default;
    LineSegment2D(const Point2D& a, const Point2D& b) : m_A(a), m_B(b) {}
    // Script constructor: (point a, point b) with two or more arguments.
    explicit LineSegment2D(lua_State* state);
    LineSegment2D(const LineSegment2D& other) = default;
    LineSegment2D& operator=(const LineSegment2D& other) = default;

    virtual LuaScript* GetScriptEngine() { return nullptr; }
    static constexpr bool kHasObjectScript = false;
    virtual int PushToLua(lua_State* state);
    virtual ~LineSegment2D() = default;

    const Point2D& GetPointA() const { return m_A; }
    void SetPointA(const Point2D& a) { m_A = a; }
    const Point2D& GetPointB() const { return m_B; }
    void SetPointB(const Point2D& b) { m_B = b; }
    // b − a, not normalised.
    Vector2D GetDirection() const { return m_B.Subtract(m_A); }

    // RelationIntersect (point), RelationNone, RelationCoincident (overlap),
    // RelationParallel, RelationCollinearApart. Segments count as one line when
    // |cross(this direction, other.a − this.a)| <= 1. A partial overlap is recognised
    // only when the directions' dot product truncates to ±1.
    Relation ClassifyToLineSegment(const LineSegment2D& other, Point2D& point, LineSegment2D& overlap) const;
    // RelationNone, RelationTangent (point1), RelationOnePoint (point1),
    // RelationTwoPoints. A segment inside the circle gives RelationNone.
    Relation ClassifyToCircle(const Circle2D& circle, Point2D& point1, Point2D& point2) const;
    bool Tangent(const Circle2D& circle, Point2D& point) const;
    // RelationIntersect (point), RelationNone, RelationCoincident (overlap),
    // RelationParallel, RelationCollinearApart.
    Relation ClassifyToRay(const Ray2D& ray, Point2D& point, LineSegment2D& overlap) const;
    // RelationIntersect (point), RelationNone, RelationCoincident, RelationParallel.
    Relation ClassifyToLine(const Line2D& line, Point2D& point) const;

    bool Perpendicular(const LineSegment2D& other) const;
    bool Parallel(const LineSegment2D& other) const;
    // Parallel, and other.a exactly on this segment's line.
    bool Aligned(const LineSegment2D& other) const;
    // Radians, 0 to π.
    float AngleBetween(const LineSegment2D& other) const;

    // Stream form: a then b, 16 bytes.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

    int ScriptGetPointA(lua_State* state);
    int ScriptSetPointA(lua_State* state);
    int ScriptGetPointB(lua_State* state);
    int ScriptSetPointB(lua_State* state);
    int ScriptClassifyToLineSegment(lua_State* state);
    int ScriptPerpendicular(lua_State* state);
    int ScriptParallel(lua_State* state);
    int ScriptAligned(lua_State* state);
    int ScriptAngleBetween(lua_State* state);
    int ScriptClassifyToCircle(lua_State* state);
    int ScriptTangent(lua_State* state);
    int ScriptClassifyToRay(lua_State* state);
    int ScriptClassifyToLine(lua_State* state);
    static const LuaMethodEntry<LineSegment2D> s_ScriptMethods[];

private:
    Point2D m_A;
    Point2D m_B;
};

// The relation of ClassifyToLineSegment without outputs, except that the segments
// count as one line only when other.a lies exactly on first's line.
Relation IntersectLineSegments(const LineSegment2D& first, const LineSegment2D& second);

} // namespace Math
