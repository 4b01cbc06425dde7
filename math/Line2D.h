// An infinite line P + t·D of the 2D shape tests (script name "Line2D"). The direction
// is used as given, not normalised.
#pragma once

#include "math/ShapeDeclarations.h"

namespace Math {

class Line2D {
public:
    static constexpr const char* kScriptName = "Line2D";

    Line2D() = default;
    Line2D(const Point2D& point, const Vector2D& direction) : m_Point(point), m_Direction(direction) {}
    // Script constructor: (point, direction vector) with two or more arguments.
    explicit Line2D(lua_State* state);
    Line2D(const Line2D& other) = default;
    Line2D& operator=(const Line2D& other) = default;

    virtual LuaScript* GetScriptEngine() { return nullptr; }
    static constexpr bool kHasObjectScript = false;
    virtual int PushToLua(lua_State* state);
    virtual ~Line2D() = default;

    const Point2D& GetPoint() const { return m_Point; }
    void SetPoint(const Point2D& point) { m_Point = point; }
    const Vector2D& GetDirection() const { return m_Direction; }
    void SetDirection(const Vector2D& direction) { m_Direction = direction; }

    // RelationIntersect (point), RelationCoincident, RelationParallel.
    Relation ClassifyToLine(const Line2D& other, Point2D& point) const;
    // RelationIntersect (two points), RelationTangent (point1), RelationNone.
    Relation ClassifyToCircle(const Circle2D& circle, Point2D& point1, Point2D& point2) const;
    bool Tangent(const Circle2D& circle, Point2D& point) const;
    // RelationIntersect (point), RelationNone, RelationCoincident, RelationParallel.
    Relation ClassifyToRay(const Ray2D& ray, Point2D& point) const;
    Relation ClassifyToLineSegment(const LineSegment2D& segment, Point2D& point) const;

    // |dot| <= kTolerance, |cross| <= kTolerance of the directions.
    bool Perpendicular(const Line2D& other) const;
    bool Parallel(const Line2D& other) const;
    // Degrees, 0 to 180.
    float AngleBetween(const Line2D& other) const;

    int ScriptGetPoint(lua_State* state);
    int ScriptSetPoint(lua_State* state);
    int ScriptGetDirection(lua_State* state);
    int ScriptSetDirection(lua_State* state);
    int ScriptClassifyToLine(lua_State* state);
    MATH_DIRECTION_SCRIPT_METHODS(LUA_METHOD_DECLARATION, Line2D)
    int ScriptClassifyToRay(lua_State* state);
    int ScriptClassifyToLineSegment(lua_State* state);
    static const LuaMethodEntry<Line2D> s_ScriptMethods[];

private:
    Point2D m_Point;
    Vector2D m_Direction;
};

} // namespace Math
