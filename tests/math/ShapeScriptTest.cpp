// The script faces of the 2D shapes: argument checks, point tables made by the shared
// constructors, shapes as userdata and the method tables.
#include "math/Circle2D.h"
#include "math/Line2D.h"
#include "math/LineSegment2D.h"
#include "math/Ray2D.h"

#include "core/ScriptUserdata.h"

#include "lua.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ShapeScriptTestFile {

using Math::Circle2D;
using Math::Line2D;
using Math::LineSegment2D;
using Math::Point2D;
using Math::Ray2D;
using Math::Vector2D;

namespace {

// What the bindings would make known: the shapes' classes under their script names.
const Core::ScriptClassTag kShapeTags[] = {
    {"Circle2D", nullptr}, {"Line2D", nullptr}, {"Ray2D", nullptr}, {"LineSegment2D", nullptr}};

// Gives each test its own Lua state with the standard libraries, the two global constructors that
// the shapes use for their point tables, and an empty metatable per shape name. Tests rely on the
// stack being empty at the start, because they address arguments and results by absolute index.
class ShapeScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Core::ScriptClassTag& tag : kShapeTags) Core::RegisterScriptClassTag(&tag);
        L = luaL_newstate();
        luaL_openlibs(L);
        ASSERT_EQ(0, luaL_dostring(L,
                                   "function CreatePoint() return { className = 'Point2D', X = 0, Y = 0 } end\n"
                                   "function CreateVector() return { className = 'Vector2D', X = 0, Y = 0 } end\n"));
        for (const char* name : {"Circle2D", "Line2D", "Ray2D", "LineSegment2D"}) {
            luaL_newmetatable(L, name);
            lua_pop(L, 1);
        }
    }
    void TearDown() override { lua_close(L); }

    // Leaves one new table on top of the stack. Each lua_setfield pops its value, so the table is
    // at -2 while a value lies above it and back at -1 afterwards. The class name is a parameter,
    // so the same helper makes vectors.
    void PushPoint(float x, float y, const char* className = "Point2D") {
        lua_newtable(L);
        lua_pushstring(L, className);
        lua_setfield(L, -2, "className");
        lua_pushnumber(L, x);
        lua_setfield(L, -2, "X");
        lua_pushnumber(L, y);
        lua_setfield(L, -2, "Y");
    }

    // The point table at index: its className, X and Y.
    void ExpectTable(int index, const char* className, float x, float y) {
        // The lua_getfield calls below push values, which would shift a negative index. With four
        // values on the stack, -1 becomes 4 + -1 + 1 = 4 and stays valid.
        if (index < 0) index = lua_gettop(L) + index + 1;
        ASSERT_TRUE(lua_istable(L, index));
        lua_getfield(L, index, "className");
        EXPECT_STREQ(className, lua_tostring(L, -1));
        lua_getfield(L, index, "X");
        EXPECT_FLOAT_EQ(x, static_cast<float>(lua_tonumber(L, -1)));
        lua_getfield(L, index, "Y");
        EXPECT_FLOAT_EQ(y, static_cast<float>(lua_tonumber(L, -1)));
        lua_pop(L, 3);
    }

    // Checks that the userdata carries the very metatable registered under T::kScriptName, then
    // returns the C++ object it refers to. The caller receives a plain pointer; for a shape made
    // by a script method the test has to delete it.
    template <class T>
    T* HeldShape(int index) {
        EXPECT_EQ(LUA_TUSERDATA, lua_type(L, index));
        EXPECT_TRUE(lua_getmetatable(L, index));
        luaL_getmetatable(L, T::kScriptName);
        EXPECT_TRUE(lua_rawequal(L, -1, -2));
        lua_pop(L, 2);
        return static_cast<T*>(Core::ToScriptObject(L, index, T::kScriptName));
    }

    // Runs a script method the way the binding calls it: its object at stack index 1 (a
    // stand-in here) below the arguments. The stand-in goes again afterwards, so the
    // checks read arguments and results where the test pushed them.
    template <class Call>
    int AsMethod(Call call) {
        lua_pushnil(L);
        // Moves the arguments up by one. An argument at 1 is at 2 during the call, three results
        // land at 3 to 5, and lua_remove brings them down to 2 to 4, right above the argument.
        lua_insert(L, 1);
        const int results = call();
        lua_remove(L, 1);
        return results;
    }

    lua_State* L = nullptr;
};

} // namespace

TEST_F(ShapeScriptTest, CircleGettersAndSettersCheckTheirArguments) {
    Circle2D circle(Point2D(1, 2), 3);
    EXPECT_EQ(1, AsMethod([&] { return circle.ScriptGetCenter(L); }));
    ExpectTable(-1, "Point2D", 1, 2);
    lua_settop(L, 0);

    PushPoint(4, 5);
    EXPECT_EQ(0, AsMethod([&] { return circle.ScriptSetCenter(L); }));
    EXPECT_EQ(Point2D(4, 5), circle.GetCenter());
    lua_settop(L, 0);

    // Without an argument, or with one of the wrong kind, nothing changes.
    EXPECT_EQ(0, AsMethod([&] { return circle.ScriptSetCenter(L); }));
    lua_pushnumber(L, 9);
    EXPECT_EQ(0, AsMethod([&] { return circle.ScriptSetCenter(L); }));
    EXPECT_EQ(Point2D(4, 5), circle.GetCenter());
    lua_settop(L, 0);

    lua_pushnumber(L, 7.5);
    EXPECT_EQ(0, AsMethod([&] { return circle.ScriptSetRadius(L); }));
    EXPECT_FLOAT_EQ(7.5f, circle.GetRadius());
    lua_settop(L, 0);
    lua_pushstring(L, "big");
    EXPECT_EQ(0, AsMethod([&] { return circle.ScriptSetRadius(L); }));
    EXPECT_FLOAT_EQ(7.5f, circle.GetRadius());
    lua_settop(L, 0);
    EXPECT_EQ(1, AsMethod([&] { return circle.ScriptGetRadius(L); }));
    EXPECT_EQ(7.5, lua_tonumber(L, -1));
}

TEST_F(ShapeScriptTest, CircleClassifyTakesACircleOrACentreAndRadius) {
    Circle2D unit;
    Circle2D other(Point2D(2, 0), 1);
    other.PushToLua(L);
    ASSERT_EQ(3, AsMethod([&] { return unit.ScriptClassifyToCircle(L); }));
    // The pushed circle is still at 1, so the results start at 2: the relation, then two point
    // tables. Unit circles at x = 0 and x = 2 touch in (1, 0).
    EXPECT_EQ(Math::RelationTouchOutside, lua_tointeger(L, 2));
    ExpectTable(3, "Point2D", 1, 0);
    ExpectTable(4, "Point2D", 0, 0);  // not written
    lua_settop(L, 0);

    PushPoint(1, 0);
    lua_pushnumber(L, 1);
    ASSERT_EQ(3, AsMethod([&] { return unit.ScriptClassifyToCircle(L); }));
    EXPECT_EQ(Math::RelationTwoPoints, lua_tointeger(L, 3));
    lua_settop(L, 0);

    // A shape of another class, or nothing: no values.
    Line2D line;
    line.PushToLua(L);
    EXPECT_EQ(0, AsMethod([&] { return unit.ScriptClassifyToCircle(L); }));
    // Returning 0 must also mean that nothing was left behind: the rejected line is the only value
    // on the stack.
    EXPECT_EQ(1, lua_gettop(L));
    lua_settop(L, 0);
    EXPECT_EQ(0, AsMethod([&] { return unit.ScriptClassifyToCircle(L); }));
    EXPECT_EQ(0, AsMethod([&] { return unit.ScriptClassifyToLineSegment(L); }));
    EXPECT_EQ(0, lua_gettop(L));

    LineSegment2D segment(Point2D(-2, 0), Point2D(2, 0));
    segment.PushToLua(L);
    ASSERT_EQ(3, AsMethod([&] { return unit.ScriptClassifyToLineSegment(L); }));
    EXPECT_EQ(Math::RelationTwoPoints, lua_tointeger(L, 2));
    ExpectTable(3, "Point2D", -1, 0);
    ExpectTable(4, "Point2D", 1, 0);
}

TEST_F(ShapeScriptTest, ScriptConstructorsNeedTwoArguments) {
    PushPoint(3, 4);
    lua_pushnumber(L, 2);
    // The constructors read their arguments from index 1, without an object below them, so
    // AsMethod is not used here.
    const Circle2D circle(L);
    EXPECT_EQ(Point2D(3, 4), circle.GetCenter());
    EXPECT_FLOAT_EQ(2.0f, circle.GetRadius());
    lua_settop(L, 0);

    PushPoint(3, 4);
    // One argument is not enough: the point is ignored as a whole and the circle is the default,
    // centre (0, 0) and radius 1.
    const Circle2D defaulted(L);
    EXPECT_EQ(Point2D(0, 0), defaulted.GetCenter());
    EXPECT_FLOAT_EQ(1.0f, defaulted.GetRadius());
    lua_settop(L, 0);

    PushPoint(1, 2);
    PushPoint(5, 6, "Vector2D");
    const Line2D line(L);
    // The constructors leave their arguments on the stack, so three shapes can read the same two
    // tables. The segment takes the second one as a point although its className is Vector2D.
    const Ray2D ray(L);
    const LineSegment2D segment(L);
    EXPECT_EQ(Point2D(1, 2), line.GetPoint());
    EXPECT_EQ(Vector2D(5, 6), line.GetDirection());
    EXPECT_EQ(Point2D(1, 2), ray.GetOrigin());
    EXPECT_EQ(Vector2D(5, 6), ray.GetDirection());
    EXPECT_EQ(Point2D(1, 2), segment.GetPointA());
    EXPECT_EQ(Point2D(5, 6), segment.GetPointB());
}

TEST_F(ShapeScriptTest, RaySetDirectionWithoutAVectorClearsIt) {
    Ray2D ray(Point2D(0, 0), Vector2D(1, 1));
    PushPoint(0, 2, "Vector2D");
    AsMethod([&] { return ray.ScriptSetDirection(L); });
    EXPECT_EQ(Vector2D(0, 2), ray.GetDirection());
    lua_settop(L, 0);
    // Unlike the circle's setters, which keep the old value when the argument is absent, this call
    // sets the direction to zero.
    EXPECT_EQ(0, AsMethod([&] { return ray.ScriptSetDirection(L); }));
    EXPECT_EQ(Vector2D(0, 0), ray.GetDirection());

    EXPECT_EQ(1, AsMethod([&] { return ray.ScriptGetDirection(L); }));
    ExpectTable(-1, "Vector2D", 0, 0);
}

TEST_F(ShapeScriptTest, OverlapsComeBackAsNewShapes) {
    const Ray2D ray(Point2D(0, 0), Vector2D(1, 0));
    Ray2D ahead(Point2D(2, 0), Vector2D(1, 0));
    ahead.PushToLua(L);
    // Of the four results the relation at 2, the nil at 4 and the new ray at 5 are checked. The
    // first ray starts at x = 0 and the second at x = 2, both along +x, so they share everything
    // from (2, 0) on.
    ASSERT_EQ(4, AsMethod([&] { return const_cast<Ray2D&>(ray).ScriptClassifyToRay(L); }));
    EXPECT_EQ(Math::RelationOverlapRay, lua_tointeger(L, 2));
    EXPECT_TRUE(lua_isnil(L, 4));
    Ray2D* overlapRay = HeldShape<Ray2D>(5);
    ASSERT_NE(nullptr, overlapRay);
    EXPECT_NE(&ahead, overlapRay);
    EXPECT_EQ(Point2D(2, 0), overlapRay->GetOrigin());
    delete overlapRay;  // scripts never free the shapes they get
    lua_settop(L, 0);

    LineSegment2D segment(Point2D(0, 0), Point2D(2, 0));
    PushPoint(0, 0);
    PushPoint(1, 0);
    // The other segment is given by its two end points instead of a shape. They fill 1 and 2, so
    // the relation is at 3 and the overlap at 5.
    ASSERT_EQ(3, AsMethod([&] { return segment.ScriptClassifyToLineSegment(L); }));
    EXPECT_EQ(Math::RelationCoincident, lua_tointeger(L, 3));
    LineSegment2D* overlap = HeldShape<LineSegment2D>(5);
    ASSERT_NE(nullptr, overlap);
    EXPECT_EQ(Point2D(0, 0), overlap->GetPointA());
    EXPECT_EQ(Point2D(1, 0), overlap->GetPointB());
    delete overlap;
    lua_settop(L, 0);

    // No overlap: nil in its place.
    Ray2D crossing(Point2D(1, -1), Vector2D(0, 1));
    crossing.PushToLua(L);
    ASSERT_EQ(3, AsMethod([&] { return segment.ScriptClassifyToRay(L); }));
    EXPECT_EQ(Math::RelationIntersect, lua_tointeger(L, 2));
    ExpectTable(3, "Point2D", 1, 0);
    EXPECT_TRUE(lua_isnil(L, 4));
}

TEST_F(ShapeScriptTest, DirectionQueriesReturnBooleansAndAngles) {
    LineSegment2D base(Point2D(0, 0), Point2D(1, 0));
    LineSegment2D up(Point2D(0, 0), Point2D(0, 1));
    up.PushToLua(L);
    ASSERT_EQ(1, AsMethod([&] { return base.ScriptPerpendicular(L); }));
    EXPECT_TRUE(lua_toboolean(L, -1));
    // Only the result is popped; up stays at 1 as the argument of the next query.
    lua_pop(L, 1);
    ASSERT_EQ(1, AsMethod([&] { return base.ScriptAligned(L); }));
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    ASSERT_EQ(1, AsMethod([&] { return base.ScriptAngleBetween(L); }));
    EXPECT_NEAR(1.5707964, lua_tonumber(L, -1), 1e-6);  // radians for segments
    lua_settop(L, 0);

    Line2D line(Point2D(), Vector2D(1, 0));
    Line2D other(Point2D(), Vector2D(0, 2));
    other.PushToLua(L);
    ASSERT_EQ(1, AsMethod([&] { return line.ScriptAngleBetween(L); }));
    EXPECT_NEAR(90.0, lua_tonumber(L, -1), 1e-4);  // degrees for lines
    lua_settop(L, 0);

    Circle2D unit;
    unit.PushToLua(L);
    Line2D touching(Point2D(0, 1), Vector2D(1, 0));
    // Two results: whether the line touches, and where. The line y = 1 touches the unit circle in
    // (0, 1).
    ASSERT_EQ(2, AsMethod([&] { return touching.ScriptTangent(L); }));
    EXPECT_TRUE(lua_toboolean(L, 2));
    ExpectTable(3, "Point2D", 0, 1);
}

namespace {

// Makes the setter callable from Lua, so that it can run inside lua_pcall: an error raised outside
// a protected call would end the program. The circle comes in as the closure's first upvalue, a
// light userdata that Lua does not own, and must outlive the call.
int CallSetCenter(lua_State* state) {
    Circle2D* circle = static_cast<Circle2D*>(lua_touserdata(state, lua_upvalueindex(1)));
    lua_pushnil(state);  // where the binding keeps the object
    lua_insert(state, 1);
    return circle->ScriptSetCenter(state);
}

// The same wrapper for a method with results. The nil may stay at the bottom of the stack, because
// Lua takes only the returned number of values from the top.
int CallClassifyToCircle(lua_State* state) {
    Circle2D* circle = static_cast<Circle2D*>(lua_touserdata(state, lua_upvalueindex(1)));
    lua_pushnil(state);  // where the binding keeps the object
    lua_insert(state, 1);
    return circle->ScriptClassifyToCircle(state);
}

} // namespace

TEST_F(ShapeScriptTest, APointTableWithoutNumbersRaisesLuasError) {
    Circle2D circle(Point2D(1, 1), 1);
    lua_pushlightuserdata(L, &circle);
    lua_pushcclosure(L, &CallSetCenter, 1);
    // X holds text that is not a number and Y is absent, so reading the coordinates has to fail.
    lua_newtable(L);
    lua_pushstring(L, "left");
    lua_setfield(L, -2, "X");
    ASSERT_NE(0, lua_pcall(L, 1, 0, 0));
    EXPECT_NE(std::string::npos, std::string(lua_tostring(L, -1)).find("bad argument"));
    EXPECT_EQ(Point2D(1, 1), circle.GetCenter());
}

TEST_F(ShapeScriptTest, AnswersKeepTheirShapeWhenTheSharedConstructorIsBroken) {
    // A script that replaced or broke CreatePoint still gets its code and two points,
    // as plain tables, instead of an error from the engine's side.
    for (const char* breakIt : {"CreatePoint = nil", "function CreatePoint() error('broken') end",
                                "function CreatePoint() return 5 end"}) {
        SCOPED_TRACE(breakIt);
        ASSERT_EQ(0, luaL_dostring(L, breakIt));
        Circle2D circle(Point2D(0, 0), 1);
        lua_pushlightuserdata(L, &circle);
        lua_pushcclosure(L, &CallClassifyToCircle, 1);
        PushPoint(1, 0);
        lua_pushnumber(L, 1);
        // lua_pcall removes the function and its arguments, and LUA_MULTRET keeps all results, so
        // they are at 1 to 3.
        ASSERT_EQ(0, lua_pcall(L, 2, LUA_MULTRET, 0)) << lua_tostring(L, -1);
        ASSERT_EQ(3, lua_gettop(L));
        EXPECT_EQ(Math::RelationTwoPoints, lua_tointeger(L, 1));
        for (int index : {2, 3}) {
            ASSERT_TRUE(lua_istable(L, index));
            lua_getfield(L, index, "X");
            // Unit circles at (0, 0) and (1, 0) cross at x = 0.5 with y above and below the axis,
            // so both points have the same X and their order does not matter.
            EXPECT_FLOAT_EQ(0.5f, static_cast<float>(lua_tonumber(L, -1)));
            lua_pop(L, 1);
        }
        lua_settop(L, 0);
    }
}

TEST(ShapeScriptTables, NameEveryScriptMethod) {
    // Walks a table up to the entry whose name is null, so each table must finish with one. A null
    // method pointer before that is reported together with its name.
    auto names = [](const auto* table) {
        std::vector<std::string> result;
        for (; table->name != nullptr; ++table) {
            EXPECT_NE(nullptr, table->method) << table->name;
            result.push_back(table->name);
        }
        return result;
    };
    using Names = std::vector<std::string>;
    // Whole lists are compared, order included: adding, renaming or moving an entry needs the same
    // change here.
    EXPECT_EQ((Names{"GetCenter", "SetCenter", "GetRadius", "SetRadius", "ClassifyToCircle", "ClassifyToLineSegment"}),
              names(Circle2D::s_ScriptMethods));
    EXPECT_EQ((Names{"GetPoint", "SetPoint", "GetDirection", "SetDirection", "ClassifyToLine", "Perpendicular",
                     "Parallel", "AngleBetween", "ClassifyToCircle", "Tangent", "ClassifyToRay",
                     "ClassifyToLineSegment"}),
              names(Line2D::s_ScriptMethods));
    EXPECT_EQ((Names{"GetOrigin", "SetOrigin", "GetDirection", "SetDirection", "ClassifyToRay", "Perpendicular",
                     "Parallel", "AngleBetween", "ClassifyToCircle", "Tangent", "ClassifyToLineSegment",
                     "ClassifyToLine"}),
              names(Ray2D::s_ScriptMethods));
    // Names count letter for letter, Alligned included, since scripts call the methods by these
    // strings.
    EXPECT_EQ((Names{"GetPointA", "SetPointA", "GetPointB", "SetPointB", "ClassifyToLineSegment", "Perpendicular",
                     "Parallel", "Alligned", "AngleBetween", "ClassifyToCircle", "Tangent", "ClassifyToRay",
                     "ClassifyToLine"}),
              names(LineSegment2D::s_ScriptMethods));
}

} // namespace ShapeScriptTestFile
