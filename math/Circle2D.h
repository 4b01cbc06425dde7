// A circle of the 2D shape tests: a plain value class that scripts can hold (script
// name "Circle2D"); not reference counted.
#pragma once

#include "math/ShapeDeclarations.h"

namespace Math {

class Circle2D {
public:
    static constexpr const char* kScriptName = "Circle2D";

    Circle2D() = default;
    Circle2D(const Point2D& center, float radius) : m_Center(center), m_Radius(radius) {}
    // Script constructor: (centre point, radius number) with two or more arguments,
    // else the default circle.
    explicit Circle2D(lua_State* state);
    Circle2D(const Circle2D& other) = default;
    Circle2D& operator=(const Circle2D& other) = default;

    // Scripts hold shapes as userdata; a shape has no script of its own.
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    static constexpr bool kHasObjectScript = false;
    // Pushes a userdata holding this circle with the "Circle2D" metatable. Returns 1.
    virtual int PushToLua(lua_State* state);
    virtual ~Circle2D() = default;

    const Point2D& GetCenter() const { return m_Center; }
    void SetCenter(const Point2D& center) { m_Center = center; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }

    // RelationContains, RelationInside, RelationCoincident, RelationApart,
    // RelationTwoPoints (two points), RelationTouchOutside or RelationTouchInside (point1).
    Relation ClassifyToCircle(const Circle2D& other, Point2D& point1, Point2D& point2) const;
    // The segment's ClassifyToCircle against this circle.
    Relation ClassifyToLineSegment(const LineSegment2D& segment, Point2D& point1, Point2D& point2) const;

    // Stream form: centre x, y, radius as 4-byte floats, 12 bytes.
    void Save(Core::File& file) const;
    void Load(Core::File& file);

    // Script methods (the circle at stack index 1, arguments from 2; wrong arguments change
    // nothing and return no values).
    int ScriptGetCenter(lua_State* state);
    int ScriptSetCenter(lua_State* state);
    int ScriptGetRadius(lua_State* state);
    int ScriptSetRadius(lua_State* state);
    int ScriptClassifyToCircle(lua_State* state);
    int ScriptClassifyToLineSegment(lua_State* state);
    static const LuaMethodEntry<Circle2D> s_ScriptMethods[];

private:
    Point2D m_Center;
    float m_Radius = 1.0f;
};

} // namespace Math
