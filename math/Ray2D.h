// A ray O + t·D, t >= 0, of the 2D shape tests (script name "Ray2D"). The direction is
// used as given, not normalised.
#pragma once

#include "math/ShapeDeclarations.h"

namespace Math {

class Ray2D {
public:
    static constexpr const char* kScriptName = "Ray2D";

    Ray2D() = default;
    Ray2D(const Point2D& origin, const Vector2D& direction) : m_Origin(origin), m_Direction(direction) {}
    // Script constructor: (origin point, direction vector) with two or more arguments.
    explicit Ray2D(lua_State* state);
    Ray2D(const Ray2D& other) = default;
    Ray2D& operator=(const Ray2D& other) = default;

    virtual LuaScript* GetScriptEngine() { return nullptr; }
    static constexpr bool kHasObjectScript = false;
    virtual int PushToLua(lua_State* state);
    virtual ~Ray2D() = default;

    const Point2D& GetOrigin() const { return m_Origin; }
    void SetOrigin(const Point2D& origin) { m_Origin = origin; }
    const Vector2D& GetDirection() const { return m_Direction; }
    void SetDirection(const Vector2D& direction) { m_Direction = direction; }

    // RelationIntersect (point), RelationNone, RelationParallel, RelationCollinearApart,
    // RelationOverlapSegment (overlapSegment from this origin to the other's),
    // RelationOverlapRay (overlapRay). A zero direction on either ray, when they lie on
    // one line, answers RelationCollinearApart.
    Relation ClassifyToRay(const Ray2D& other, Point2D& point, LineSegment2D& overlapSegment,
                           Ray2D& overlapRay) const;
    // RelationNone, RelationOnePoint (point1), RelationTwoPoints (nearer first).
    Relation ClassifyToCircle(const Circle2D& circle, Point2D& point1, Point2D& point2) const;
    bool Tangent(const Circle2D& circle, Point2D& point) const;
    // The segment's ClassifyToRay against this ray.
    Relation ClassifyToLineSegment(const LineSegment2D& segment, Point2D& point, LineSegment2D& overlap) const;
    // RelationIntersect (point), RelationNone, RelationCoincident, RelationParallel.
    Relation ClassifyToLine(const Line2D& line, Point2D& point) const;

    bool Perpendicular(const Ray2D& other) const;
    bool Parallel(const Ray2D& other) const;
    // Degrees, 0 to 180.
    float AngleBetween(const Ray2D& other) const;

    int ScriptGetOrigin(lua_State* state);
    int ScriptSetOrigin(lua_State* state);
    int ScriptGetDirection(lua_State* state);
    int ScriptSetDirection(lua_State* state);
    int ScriptClassifyToRay(lua_State* state);
    MATH_DIRECTION_SCRIPT_METHODS(LUA_METHOD_DECLARATION, Ray2D)
    int ScriptClassifyToLineSegment(lua_State* state);
    int ScriptClassifyToLine(lua_State* state);
    static const LuaMethodEntry<Ray2D> s_ScriptMethods[];

private:
    Point2D m_Origin;
    Vector2D m_Direction;
};

} // namespace Math
