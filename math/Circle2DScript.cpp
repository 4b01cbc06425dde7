// Script face of Circle2D: construction from a script and the "Circle2D" methods.
#include "math/Circle2D.h"

#include "math/LineSegment2D.h"
#include "math/ScriptSupport.h"

namespace Math {

using namespace Script;

// Lets scripts build circles, read and change them, and classify them against other shapes. The
// constructor reads its arguments from index 1, as no circle is on the stack yet, and checks each
// on its own, so a bad radius beside a good centre keeps the default 1. The methods check their
// arguments, call the plain C++ members and push the results.
Circle2D::Circle2D(lua_State* state) {
    if (lua_gettop(state) < 2) return;
    if (IsTable(state, 1)) m_Center = ReadPoint(state, 1);
    if (IsNumber(state, 2)) m_Radius = static_cast<float>(lua_tonumber(state, 2));
}

int Circle2D::PushToLua(lua_State* state) {
    return PushObject(state, this, kScriptName);
}

int Circle2D::ScriptGetCenter(lua_State* state) {
    return PushPoint(state, m_Center);
}

int Circle2D::ScriptSetCenter(lua_State* state) {
    return SetPointFromArgument(state, m_Center);
}

int Circle2D::ScriptGetRadius(lua_State* state) {
    lua_pushnumber(state, m_Radius);
    return 1;
}

// Returns no values whether or not the radius was taken; an unfit argument leaves the old one.
int Circle2D::ScriptSetRadius(lua_State* state) {
    if (GetArgumentCount(state) >= 1 && IsNumber(state, kFirstArgument))
        m_Radius = static_cast<float>(lua_tonumber(state, kFirstArgument));
    return 0;
}

// (circle) or (centre point, radius) -> code, point 1, point 2
int Circle2D::ScriptClassifyToCircle(lua_State* state) {
    Circle2D other;
    // A circle object is tried first; only when there is none are a table and a number read as
    // centre and radius.
    if (const Circle2D* circle = ToShape<Circle2D>(state, kFirstArgument)) {
        other = *circle;
    } else if (GetArgumentCount(state) >= 2 && IsTable(state, kFirstArgument) && IsNumber(state, kSecondArgument)) {
        other = Circle2D(ReadPoint(state, kFirstArgument), static_cast<float>(lua_tonumber(state, kSecondArgument)));
    } else {
        return 0;
    }
    // Both points are pushed whatever the code, so a script gets three values each time; a point
    // the relation does not set keeps its default. Centre (0, 0) radius 2 against (5, 0) radius 3
    // touches outside: point 1 is (2, 0), point 2 is unset.
    Point2D point1;
    Point2D point2;
    const Relation code = ClassifyToCircle(other, point1, point2);
    lua_pushinteger(state, code);
    PushPoint(state, point1);
    PushPoint(state, point2);
    return 3;
}

// (segment) -> code, point 1, point 2
int Circle2D::ScriptClassifyToLineSegment(lua_State* state) {
    return PushClassifyAnswer(state, *this, &Circle2D::ClassifyToLineSegment);
}

const LuaMethodEntry<Circle2D> Circle2D::s_ScriptMethods[] = {
    {"GetCenter", &Circle2D::ScriptGetCenter},
    {"SetCenter", &Circle2D::ScriptSetCenter},
    {"GetRadius", &Circle2D::ScriptGetRadius},
    {"SetRadius", &Circle2D::ScriptSetRadius},
    {"ClassifyToCircle", &Circle2D::ScriptClassifyToCircle},
    {"ClassifyToLineSegment", &Circle2D::ScriptClassifyToLineSegment},
    {nullptr, nullptr},
};

} // namespace Math
