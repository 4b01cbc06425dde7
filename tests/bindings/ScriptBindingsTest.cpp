// The start-up of the script API: library scripts, registration order and the global
// libraries, and the first real classes (Object and the 2D shapes) used from scripts.
#include "BindingTestSupport.h"

#include "bindings/ObjectScript.h"
#include "bindings/ScriptRegistry.h"

#include "framework/script/LuaValues.h"

#include "bindings/input/InputScripts.h"
#include "math/Circle2D.h"
#include "math/Line2D.h"
#include "math/LineSegment2D.h"
#include "math/Ray2D.h"

#include "core/Clock.h"
#include "core/Random.h"
#include "framework/GameRandom.h"

#include <vector>

using namespace BindingTest;

namespace {

// The script API is checked from the registration table up to real objects used by scripts. The
// fixture supplies a started script engine with its state in L; tests of the start-up itself shut
// that engine down, initialise a new one and run the registration step by step. Later tests build
// shapes, input devices and plain objects in Lua and compare what scripts see with the C++ side.
// Objects made by a script belong to the test, which has to delete them once the scripts are done
// with them.
class ScriptBindingsTest : public BindingsTest {};

// A plain TEST without the fixture, because it only reads the registration table and needs no Lua
// state.
TEST(ScriptRegistry, EverythingIsRegisteredInSlotOrder) {
    const ScriptRegistrationInfo* entries = nullptr;
    const int count = GetScriptRegistrations(&entries);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(entries[i].name);
        if (i > 0) {
            // Strictly less, so two entries sharing a slot fail as well as two in the wrong order.
            EXPECT_LT(entries[i - 1].slot, entries[i].slot);
        }
    }
    // The classes and libraries that exist so far, in their fixed places.
    const std::vector<std::string> expected = {"Object",
                                               "Circle2D",
                                               "Line2D",
                                               "LineSegment2D",
                                               "Ray2D",
                                               "KelRect",
                                               "CollisionFrame",
                                               "CollisionAnimation",
                                               "CollisionActor",
                                               "DynamicObject",
                                               "CollisionTileMap",
                                               "DynamicCollisionCircle",
                                               "DynamicCollisionLineSegment",
                                               "DynamicCollisionHotSpot",
                                               "StaticCollisionCircle",
                                               "StaticCollisionLineSegment",
                                               "CollisionEngine",
                                               "MassProperties",
                                               "GravityForce",
                                               "ConstantForce",
                                               "DragForce",
                                               "JointNail",
                                               "JointHinge",
                                               "JointSpring",
                                               "JointSlider",
                                               "JointFixed",
                                               "JointAngularMotor",
                                               "Contact",
                                               "PhysicsEngine",
                                               "KeyboardImp",
                                               "MouseImp"};
    // Has to stop the test here: with fewer names, the range built on the next line would run past
    // the end of the vector. Only the leading names are compared, so new entries may follow them,
    // but one inserted among them breaks the match.
    ASSERT_GE(names.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + expected.size()), expected);
    // Gives the index of a registered name, or -1 when it is absent.
    auto position = [&](const char* name) {
        for (int i = 0; i < count; ++i)
            if (names[i] == name) return i;
        return -1;
    };
    EXPECT_LT(position("MouseImp"), position("Time"));
    EXPECT_LT(position("Time"), position("Random"));
    // Needed besides the comparisons: an absent Time would have position -1, which still counts as
    // before Random.
    EXPECT_NE(position("Time"), -1);
}

TEST_F(ScriptBindingsTest, StartUpBuildsClassesLibrariesAndTheLibraryConstructors) {
    EXPECT_EQ(lua_gettop(L), 0) << "the main state's stack is left as it was";
    for (const char* name : {"Object", "Circle2D", "Line2D", "LineSegment2D", "Ray2D"}) {
        EXPECT_EQ(Eval(L, std::string(name) + ".className"), name);
        EXPECT_EQ(Eval(L, "type(" + std::string(name) + ".new)"), "function");
    }
    EXPECT_EQ(Eval(L, "type(Time.GetTime)"), "function");
    EXPECT_EQ(Eval(L, "type(Random.SetSeed)"), "function");
    EXPECT_EQ(Eval(L, "type(Script.Run)"), "function");

    // Pairs a global function with the className its result must carry, because the two differ:
    // CreatePoint makes a Point2D.
    struct Constructor {
        const char* name;
        const char* className;
    };
    const Constructor constructors[] = {
        {"CreatePoint", "Point2D"},  {"CreateVector", "Vector2D"},     {"CreateColor", "Color"},
        {"CreateBRECT_C", "BRECT_C"}, {"CreateCIR_C", "CIR_C"},         {"CreateLNS_C", "LNS_C"},
        {"CreateDGEO_C", "DGEO_C"},   {"CreateTMAP_C", "TMAP_C"},       {"CreateTMAP_DATA", "TMAP_DATA"},
        {"CreateTMAP_DATA_BASE", "TMAP_DATA_BASE"}, {"CreateMatrix", "Matrix3x3"}, {"CreateSize", "Size"},
    };
    for (const Constructor& c : constructors) {
        const std::string call = std::string(c.name) + "()";
        EXPECT_EQ(Eval(L, call + ".className"), c.className) << c.name;
        // If both calls returned one shared table, a script changing its point would change
        // everyone else's.
        EXPECT_EQ(Eval(L, "rawequal(" + call + ", " + call + ")"), "false") << c.name << " must make a new table";
    }
    EXPECT_EQ(Eval(L, "CreatePoint().X + CreatePoint().Y"), "0");
    EXPECT_EQ(Eval(L, "CreateColor().A"), "1");
    // A new matrix is the identity: the diagonal adds up to 1 + 1 + 1 and Ma01 adds 0, which gives
    // 3.
    EXPECT_EQ(Eval(L, "CreateMatrix().Ma00 + CreateMatrix().Ma11 + CreateMatrix().Ma22 + CreateMatrix().Ma01"), "3");
    EXPECT_EQ(Eval(L, "CreateSize().Width"), "0");
    // The length 4 joined with the last element 4 reads "44"; in the same way, the next check's
    // three letters give "3c".
    EXPECT_EQ(Eval(L, "(function() local t = {} CreateArrayTable(t, 1, 2, 3, 4) return #t .. t[4] end)()"), "44");
    EXPECT_EQ(Eval(L, "(function() local t = {} CreateArrayTableVar(t, 'a', 'b', 'c') return #t .. t[3] end)()"), "3c");
    EXPECT_EQ(Eval(L, "(function() local t = {} CreateArrayTableVar(t) return #t end)()"), "0");
    // The engine builds its value tables with them.
    EXPECT_EQ(PushPoint2DToLua(L, 1.5f, -2.0f), 1);
    EXPECT_EQ(GetPoint2DFromLua(L, 1), Math::Point2D(1.5f, -2.0f));
    lua_settop(L, 0);
}

TEST_F(ScriptBindingsTest, WithoutLibraryScriptsTheClassesAndLibrariesStillExist) {
    // The fixture's state is already registered, so the test needs a fresh one. L must be fetched
    // again, since the old pointer belongs to the engine that was shut down.
    ScriptEngine::Shutdown();
    ScriptEngine::Initialize();
    L = ScriptEngine::GetState();
    // What RegisterScriptBindings does when no library script can be read.
    RunScriptRegistrations(L);
    EXPECT_EQ(Eval(L, "Circle2D.className"), "Circle2D");
    EXPECT_EQ(Eval(L, "type(Random.SetSeed)"), "function");
    // CreatePoint is defined by a library script and not by the registrations, so it is absent
    // here while the classes exist.
    EXPECT_EQ(Eval(L, "CreatePoint"), "nil");
}

TEST_F(ScriptBindingsTest, AGlobalOfAClassesNameIsReplacedByTheClassTable) {
    ScriptEngine::Shutdown();
    ScriptEngine::Initialize();
    L = ScriptEngine::GetState();
    // Both globals must exist before RegisterScriptBindings runs. Circle2D is a string and gets
    // replaced; Time is a table and is kept, with the functions added beside Extra.
    ASSERT_EQ(Run(L, "Circle2D = 'made by a library script' Time = { Extra = 1 }"), "");
    RegisterScriptBindings();
    EXPECT_EQ(Eval(L, "Circle2D.className"), "Circle2D");
    // A library table of that name receives the functions.
    EXPECT_EQ(Eval(L, "Time.Extra + 0"), "1");
    EXPECT_EQ(Eval(L, "type(Time.GetTime)"), "function");
}

TEST_F(ScriptBindingsTest, RandomSetSeedSeedsTheEngineGenerator) {
    struct Case {
        const char* call;
        unsigned seed;
    };
    // Fractions are cut towards zero and the whole number wraps modulo 2^32: -7.9 becomes -7 and
    // then 4294967296 - 7 = 4294967289, while 4294967298 leaves 2. Values too large to wrap have
    // fixed results: NaN and minus infinity give 0, plus infinity and 1e300 give 4294967295.
    const Case cases[] = {{"Random.SetSeed(7.9)", 7u}, {"Random.SetSeed(-1)", 4294967295u}, {"Random.SetSeed(-7.9)", 4294967289u},
                          {"Random.SetSeed(4294967298)", 2u},
                          // Checked before they become integers.
                          {"Random.SetSeed(0/0)", 0u}, {"Random.SetSeed(1/0)", 4294967295u},
                          {"Random.SetSeed(-1/0)", 0u}, {"Random.SetSeed(1e300)", 4294967295u}};
    for (const Case& c : cases) {
        ASSERT_EQ(Run(L, c.call), "") << c.call;
        // The seed itself is not read back. Instead, the first number drawn after the script's
        // call must equal the first one drawn after seeding directly with the expected value.
        const int fromScript = Core::Rand();
        Core::SRand(c.seed);
        EXPECT_EQ(fromScript, Core::Rand()) << c.call;
    }
    // No argument: the generator goes on as it was.
    Core::SRand(99);
    // Remembers the first number after seed 99. Seeding again and calling SetSeed() must leave
    // that same number next, so the call may neither reseed nor draw.
    const int first = Core::Rand();
    Core::SRand(99);
    ASSERT_EQ(Run(L, "Random.SetSeed()"), "");
    EXPECT_EQ(Core::Rand(), first);
    EXPECT_NE(Run(L, "Random.SetSeed('x')").find("bad argument #1"), std::string::npos);
    // The game's random numbers draw from the seeded generator.
    ASSERT_EQ(Run(L, "Random.SetSeed(2026)"), "");
    // These values depend on seed 2026 and on the order of the draws; one more draw before them,
    // or a change to the generator, shifts both.
    EXPECT_EQ(Kelvane::RandomInteger(10), 2);
    EXPECT_EQ(Kelvane::RandomInteger(10), 8);
}

TEST_F(ScriptBindingsTest, TimeGetTimeIsTheEngineClockInMilliseconds) {
    // The script's two readings must lie between two readings of the engine clock, so the test
    // needs no waiting and no tolerance.
    const double before = Core::GetTime();
    ASSERT_EQ(Run(L, "t1 = Time.GetTime() t2 = Time.GetTime()"), "");
    lua_getglobal(L, "t1");
    lua_getglobal(L, "t2");
    // Read as doubles from the stack rather than through Eval, because turning a Lua number into
    // text can drop digits. t1 was pushed first and therefore lies below t2.
    const double t1 = lua_tonumber(L, -2);
    const double t2 = lua_tonumber(L, -1);
    lua_settop(L, 0);
    EXPECT_GE(t1, before);
    EXPECT_LE(t1, t2);
    EXPECT_LE(t2, Core::GetTime());
}

// Scripts never delete the objects they make; the test deletes the shapes it made.
template <class T>
void DeleteGlobalShape(lua_State* state, const char* name) {
    // T must be the type the script constructed, because the object is deleted through it. The
    // global keeps referring to the deleted shape, so no script may use that name afterwards.
    lua_getglobal(state, name);
    delete LuaBinding<T>::CheckObject(state, -1);
    lua_pop(state, 1);
}

TEST_F(ScriptBindingsTest, ShapesAreBuiltAndQueriedFromScripts) {
    // Covers both ways to construct, calling the class and calling new. Circle b has radius 1 and
    // its centre at distance 1 from a's, whose radius is 2; as 1 + 1 = 2, it touches a from inside
    // at (2, 0), the point expected in p1.
    ASSERT_EQ(Run(L, "a = Circle2D(CreatePoint(0, 0), 2) b = Circle2D:new(CreatePoint(1, 0), 1)"
                     "code, p1, p2 = a:ClassifyToCircle(b) unit = Circle2D()"
                     "s1 = LineSegment2D(CreatePoint(0, 0), CreatePoint(2, 0))"
                     "s2 = LineSegment2D(CreatePoint(1, 0), CreatePoint(3, 0)) line = Line2D() ray = Ray2D()"),
              "");
    EXPECT_EQ(Eval(L, "code"), "27");
    EXPECT_EQ(Eval(L, "p1.className .. p1.X .. ',' .. p1.Y"), "Point2D2,0");
    EXPECT_EQ(Eval(L, "a:GetRadius()"), "2");
    EXPECT_EQ(Eval(L, "unit:GetRadius()"), "1") << "too few arguments give the default circle";
    // The segments lie on one line, from 0 to 2 and from 1 to 3, and overlap between 1 and 2.
    EXPECT_EQ(Eval(L, "s1:ClassifyToLineSegment(s2)"), "21");
    EXPECT_EQ(Eval(L, "tostring(line) .. tostring(ray)"), "Line2DRay2D");
    // The class table is itself the metatable of its objects, which is how a:GetRadius() finds its
    // method.
    EXPECT_EQ(Eval(L, "getmetatable(a) == Circle2D"), "true");
    // Calling with a dot passes s1 as the object, so the binding must notice that a segment is no
    // circle and raise an error naming the expected class.
    EXPECT_NE(Run(L, "Circle2D.GetRadius(s1)").find("Circle2D expected"), std::string::npos);
    EXPECT_EQ(Eval(L, "select('#', a:SetRadius())"), "0");
    EXPECT_EQ(Eval(L, "a:GetRadius()"), "2") << "a setter without its argument changes nothing";

    // A shape travels between scripts as the same shape.
    Probe holder;
    // Grow runs in the holder's script but changes the caller's circle: the radius goes from 2 to
    // 3, and both a and the returned value show it. A copy would have left a at 2.
    holder.m_Script = MakeScript("function Grow(c) c:SetRadius(c:GetRadius() + 1) return c end");
    SetGlobal(L, "holder", &holder);
    ASSERT_EQ(Run(L, "holder:RegisterFunction('Grow') same = holder:Grow(a)"), "");
    EXPECT_EQ(Eval(L, "a:GetRadius()"), "3");
    EXPECT_EQ(Eval(L, "same:GetRadius()"), "3");
    EXPECT_EQ(lua_gettop(L), 0);

    // The global "same" is left out on purpose: it is the circle a under another name, and
    // deleting it too would free it twice.
    for (const char* name : {"a", "b", "unit"}) DeleteGlobalShape<Math::Circle2D>(L, name);
    for (const char* name : {"s1", "s2"}) DeleteGlobalShape<Math::LineSegment2D>(L, name);
    DeleteGlobalShape<Math::Line2D>(L, "line");
    DeleteGlobalShape<Math::Ray2D>(L, "ray");
}

TEST_F(ScriptBindingsTest, KeyboardAndMouseAnswerScripts) {
    ASSERT_EQ(Run(L, "k = KeyboardImp() m = MouseImp:new()"), "");
    EXPECT_EQ(Eval(L, "tostring(k) .. tostring(m)"), "KeyboardImpMouseImp");
    EXPECT_EQ(Eval(L, "k:IsPressed(30)"), "false");
    EXPECT_EQ(Eval(L, "select('#', k:IsPressed())"), "0") << "a call without its argument returns nothing";
    // Only the type is checked, because the real state of the mouse button is outside the test's
    // control.
    EXPECT_EQ(Eval(L, "type(m:IsDown(0))"), "boolean");
    EXPECT_NE(Run(L, "KeyboardImp.IsPressed(m, 30)").find("KeyboardImp expected"), std::string::npos);
    // Both objects were made by the script, so they are deleted by hand. The two values pushed
    // here stay on the stack until lua_settop clears it.
    lua_getglobal(L, "k");
    delete LuaBinding<Input::KeyboardImp>::CheckObject(L, -1);
    lua_getglobal(L, "m");
    delete LuaBinding<Input::MouseImp>::CheckObject(L, -1);
    lua_settop(L, 0);
}

TEST_F(ScriptBindingsTest, ABareObjectIsCreatedAndPassedOn) {
    Probe holder;
    // Keep stores its argument in a global, so the test can later compare the stored object with
    // the one that was passed.
    holder.m_Script = MakeScript("function Keep(o) kept = o return tostring(o) end");
    SetGlobal(L, "holder", &holder);
    ASSERT_EQ(Run(L, "holder:RegisterFunction('Keep') o = Object() text = holder:Keep(o)"), "");
    EXPECT_EQ(Eval(L, "text"), "Object");
    lua_getglobal(L, "o");
    Core::Object* made = LuaBinding<Core::Object>::CheckObject(L, -1);
    lua_pop(L, 1);
    // The function ran in the holder's script, so its global is looked up through that script's
    // thread instead of L.
    lua_State* thread = holder.m_Script->GetThread();
    lua_getglobal(thread, "kept");
    // Equal pointers show that the script received the object itself and not a copy.
    EXPECT_EQ(LuaBinding<Core::Object>::CheckObject(thread, -1), made);
    lua_pop(thread, 1);
    EXPECT_STREQ(made->GetClassName(), "Object");
    // o and kept refer to one object, so it is deleted once, after the last use through either.
    delete made;
}

} // namespace
