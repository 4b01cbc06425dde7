// The binding template driven from real Lua: construction, method calls, string form,
// collection and the class table / metatable layout.
#include "BindingTestSupport.h"

#include "math/Circle2D.h"

#include <string>

using namespace BindingTest;

namespace {

// Tests use the shared state L, or a state of their own when registration itself is examined. Lua
// never owns the C++ objects, so a test either deletes what a script constructed or binds a local
// Probe that outlives its use.
class LuaBindingTest : public BindingsTest {};

// A class with more methods than get a function of their own: method N returns N.
class WideProbe : public Core::Object {
public:
    static constexpr const char* kScriptName = "WideProbe";
    // Sizes the table and bounds the test loop. Raising it without adding entries would leave null
    // ones at the end.
    static constexpr int kMethods = 40;
    WideProbe() = default;
    explicit WideProbe(lua_State* state) : Core::Object(state) {}
    int PushToLua(lua_State* state) override { return PushUserdata(state, this, kScriptName); }
    // The receiver takes one stack slot, hence the - 1: M3 called with (1, 2) sees a top of 3 and
    // returns 3 + 3 - 1 = 5.
    template <int N>
    int Number(lua_State* state) {
        lua_pushinteger(state, N + lua_gettop(state) - 1);
        return 1;
    }
    // The extra element is the null entry that ends the table.
    static const LuaMethodEntry<WideProbe> s_ScriptMethods[kMethods + 1];
};

#define WIDE_ENTRY(n) {"M" #n, &WideProbe::Number<n>}
// Pastes a tens digit before each unit, so WIDE_TEN(1) gives M10 to M19. It can't serve the first
// ten: pasting 0 would produce names such as M00, and 08 and 09 are not valid octal literals.
#define WIDE_TEN(t)                                                                                            \
    WIDE_ENTRY(t##0), WIDE_ENTRY(t##1), WIDE_ENTRY(t##2), WIDE_ENTRY(t##3), WIDE_ENTRY(t##4), WIDE_ENTRY(t##5), \
        WIDE_ENTRY(t##6), WIDE_ENTRY(t##7), WIDE_ENTRY(t##8), WIDE_ENTRY(t##9)
// Ten single entries and three groups of ten make 40, followed by the terminator.
const LuaMethodEntry<WideProbe> WideProbe::s_ScriptMethods[kMethods + 1] = {
    WIDE_ENTRY(0), WIDE_ENTRY(1), WIDE_ENTRY(2), WIDE_ENTRY(3), WIDE_ENTRY(4), WIDE_ENTRY(5), WIDE_ENTRY(6),
    WIDE_ENTRY(7), WIDE_ENTRY(8), WIDE_ENTRY(9), WIDE_TEN(1),    WIDE_TEN(2),    WIDE_TEN(3),    {nullptr, nullptr}};
#undef WIDE_TEN
#undef WIDE_ENTRY

// Early methods are bound as functions of their own and later ones as closures; every one
// reaches its own member, checks its object and stays silent once the object is gone.
TEST_F(LuaBindingTest, EveryMethodOfALongTableReachesItsOwnMember) {
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    LuaBinding<WideProbe>::Register(state);
    // Probe supplies an object of the wrong class for the refusal checks.
    LuaBinding<Probe>::Register(state);
    ASSERT_EQ(Run(state, "w = WideProbe() p = Probe()"), "");
    for (int n = 0; n < WideProbe::kMethods; ++n) {
        const std::string method = "M" + std::to_string(n);
        EXPECT_EQ(Eval(state, "w:" + method + "()"), std::to_string(n)) << method;
        EXPECT_EQ(Eval(state, "w:" + method + "(1, 2)"), std::to_string(n + 2)) << method << " sees its arguments";
        // The dot call passes p as the receiver, and the error must name the class that was
        // expected.
        EXPECT_NE(Run(state, "WideProbe." + method + "(p)").find("WideProbe expected"), std::string::npos) << method;
    }
    lua_getglobal(state, "w");
    // Deletes the C++ object while the global w still holds its userdata. Later calls through w
    // must return no values and raise no error.
    delete LuaBinding<WideProbe>::CheckObject(state, -1);
    lua_pop(state, 1);
    // The first and last entries cover both ways of binding.
    for (const char* method : {"M0", "M39"}) {
        EXPECT_EQ(Eval(state, std::string("select('#', w:") + method + "())"), "0") << method;
    }
    lua_getglobal(state, "p");
    delete LuaBinding<Probe>::CheckObject(state, -1);
    lua_pop(state, 1);
    lua_close(state);
}

TEST_F(LuaBindingTest, RegisterBuildsTheClassTableAndMetatableAndKeepsTheStack) {
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    // A marker below Register's work: a top of 1 afterwards shows that nothing was left behind or
    // popped.
    lua_pushinteger(state, 5);
    LuaBinding<Probe>::Register(state);
    EXPECT_EQ(lua_gettop(state), 1);

    EXPECT_EQ(Eval(state, "Probe.className"), "Probe");
    EXPECT_EQ(Eval(state, "type(Probe.new)"), "function");
    EXPECT_EQ(Eval(state, "getmetatable(Probe).__call == Probe.new"), "true");
    EXPECT_EQ(Eval(state, "type(Probe.RegisterFunction)"), "function");
    EXPECT_EQ(Eval(state, "type(Probe.GetSpeed)"), "function");
    // The metatable in the registry: metamethods, __metatable and one light userdata per property.
    luaL_getmetatable(state, "Probe");
    // An absolute index stays valid while the checks push and pop above it.
    const int metatable = lua_gettop(state);
    for (const char* key : {"__index", "__newindex", "__tostring", "__gc"}) {
        lua_getfield(state, metatable, key);
        EXPECT_TRUE(lua_iscfunction(state, -1)) << key;
        lua_pop(state, 1);
    }
    lua_getfield(state, metatable, "__metatable");
    lua_getglobal(state, "Probe");
    // With the class table as __metatable, getmetatable on an object returns that table and
    // setmetatable refuses to replace it.
    EXPECT_TRUE(lua_rawequal(state, -1, -2));
    lua_pop(state, 2);
    for (const char* key : {"speed", "level"}) {
        lua_getfield(state, metatable, key);
        EXPECT_TRUE(lua_islightuserdata(state, -1)) << key;
        lua_pop(state, 1);
    }
    // The __newindex upvalue holds the properties only.
    lua_getfield(state, metatable, "__newindex");
    // For a C function the upvalue's name is an empty string, so only null means that there is no
    // upvalue.
    ASSERT_NE(lua_getupvalue(state, -1, 1), nullptr);
    int count = 0;
    lua_pushnil(state);
    // lua_next needs the previous key on top, so the body pops just the value.
    while (lua_next(state, -2) != 0) {
        ++count;
        EXPECT_TRUE(lua_islightuserdata(state, -1));
        lua_pop(state, 1);
    }
    EXPECT_EQ(count, 2);
    lua_settop(state, 1);
    lua_close(state);
}

TEST_F(LuaBindingTest, AClassWithoutMethodsHasOnlyItsThreeEntries) {
    int count = 0;
    lua_getglobal(L, "Object");
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        const std::string key = lua_tostring(L, -2);
        EXPECT_TRUE(key == "className" || key == "new" || key == "RegisterFunction") << key;
        // The key check rules out extra entries; the count rules out missing ones.
        ++count;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Eval(L, "tostring(Object())"), "Object");
}

TEST_F(LuaBindingTest, ConstructionFormsDropTheClassTable) {
    struct Case {
        const char* expression;
        int arguments;
        float speed;
    };
    // The constructor drops its first argument, taken to be the class table. The colon and call
    // forms pass that table, so both numbers of Probe:new(4, 5) arrive; Probe.new(4, 5) loses the
    // 4 and gets speed 5.
    const Case cases[] = {
        {"Probe(4)", 1, 4},          {"Probe:new(4, 5)", 2, 4}, {"Probe.new(4, 5)", 1, 5},
        {"Probe()", 0, 0},           {"Probe:new()", 0, 0},     {"Probe.new()", 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(L, std::string("made = ") + c.expression), "") << c.expression;
        lua_getglobal(L, "made");
        Probe* probe = LuaBinding<Probe>::CheckObject(L, -1);
        lua_pop(L, 1);
        EXPECT_EQ(probe->m_ConstructorArguments, c.arguments) << c.expression;
        EXPECT_EQ(probe->m_Speed, c.speed) << c.expression;
        EXPECT_EQ(probe->GetReferenceCount(), 0) << "scripts hold no counted reference";
        // With no counted reference held by Lua, the object must be deleted here before the next
        // pass reuses the global.
        delete probe;
    }
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaBindingTest, MethodsSeeTheirOwnArgumentsOnly) {
    ASSERT_EQ(Run(L, "p = Probe(2)"), "");
    EXPECT_EQ(Eval(L, "p:GetSpeed()"), "2");
    // The inline function lets a statement run inside an expression that Eval can return.
    EXPECT_EQ(Eval(L, "(function() p:SetSpeed(6.5) return p:GetSpeed() end)()"), "6.5");
    EXPECT_EQ(Eval(L, "Probe.GetSpeed(p)"), "6.5");
    // A nil between other arguments still counts.
    EXPECT_EQ(Eval(L, "p:CountArguments(1, nil, 'x')"), "3");
    EXPECT_EQ(Eval(L, "p:Which(1, 2)"), "2") << "the last entry of a repeated name serves it";
    EXPECT_EQ(Eval(L, "select('#', p:SetSpeed())"), "0");
    lua_getglobal(L, "p");
    delete LuaBinding<Probe>::CheckObject(L, -1);
    lua_pop(L, 1);
}

TEST_F(LuaBindingTest, MethodsRefuseAnythingButAnObjectOfExactlyTheirClass) {
    ASSERT_EQ(Run(L, "p = Probe() d = DerivedProbe() c = Circle2D()"), "");
    // SetSpeed returns nothing, which reads as nil, so the or goes on to CountArguments.
    EXPECT_EQ(Eval(L, "d:SetSpeed(3) or d:CountArguments(7)"), "1") << "a derived class has its own closures";
    EXPECT_EQ(Eval(L, "d:CheckedHalf(3)"), "1.5") << "the shared list binds the base's member for the derived class";
    // The match is exact in both directions: a derived object is refused by the base's methods,
    // and a base object by the derived class's. Foreign userdata such as io.stdout is refused too.
    const char* const refused[] = {
        "Probe.GetSpeed()",       "Probe.GetSpeed(1)",   "Probe.GetSpeed('p')",       "Probe.GetSpeed({})",
        "Probe.GetSpeed(d)",      "Probe.GetSpeed(c)",   "Probe.GetSpeed(io.stdout)", "DerivedProbe.SetSpeed(p, 1)",
        "DerivedProbe.CheckedHalf(p, 1)",
    };
    for (const char* call : refused) {
        const std::string error = Run(L, call);
        EXPECT_NE(error.find("bad argument #1"), std::string::npos) << call << ": " << error;
        EXPECT_NE(error.find("expected"), std::string::npos) << call << ": " << error;
    }
    EXPECT_NE(Run(L, "Probe.GetSpeed(d)").find("Probe expected"), std::string::npos);
    lua_pushlightuserdata(L, this);
    lua_setglobal(L, "light");
    EXPECT_NE(Run(L, "Probe.GetSpeed(light)"), "");
    // A userdata too small for a pointer, given a class's metatable through the debug library.
    for (const char* use : {"Probe.GetSpeed(fake)", "local x = fake.speed", "fake.level = 1"}) {
        // debug.getmetatable bypasses __metatable and yields the real metatable. The three uses
        // reach the check through a method, a field read and a field write.
        EXPECT_NE(Run(L, std::string("local fake = newproxy() debug.setmetatable(fake, debug.getmetatable(p)) ") + use)
                      .find("Probe expected"),
                  std::string::npos)
            << use;
    }
    DeleteProbesAndCircle(L);
}

TEST_F(LuaBindingTest, LuaErrorsInAMethodUnwindItsCppFrames) {
    Probe probe;
    SetGlobal(L, "p", &probe);
    // The counter is global, so it starts from zero here whatever ran before.
    g_GuardsDestroyed = 0;
    EXPECT_EQ(Eval(L, "p:CheckedHalf(3)"), "1.5");
    EXPECT_EQ(g_GuardsDestroyed, 1);
    // Arguments keep their places, so Lua numbers them as the script wrote them.
    EXPECT_NE(Run(L, "p:CheckedHalf('half')").find("bad argument #1 to 'CheckedHalf' (number expected, got string)"),
              std::string::npos);
    EXPECT_NE(Run(L, "Probe.CheckedHalf(p, 'half')").find("bad argument #2 to 'CheckedHalf'"), std::string::npos);
    // One successful call and two failing ones make three: the guard is destroyed even when a Lua
    // error leaves the method.
    EXPECT_EQ(g_GuardsDestroyed, 3) << "the guard's destructor did not run";
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaBindingTest, StringFormIdentityAndCollection) {
    Probe probe;
    SetGlobal(L, "a", &probe);
    SetGlobal(L, "b", &probe);
    EXPECT_EQ(Eval(L, "a"), "Probe");
    EXPECT_EQ(Eval(L, "Probe(1)"), "Probe");
    EXPECT_EQ(Eval(L, "rawequal(a, b)"), "true") << "one object, one userdata";
    EXPECT_EQ(Eval(L, "getmetatable(a) == Probe"), "true");
    EXPECT_NE(Run(L, "setmetatable(a, {})"), "") << "scripts cannot replace an object's metatable";
    EXPECT_EQ(Eval(L, "a.className"), "Probe");
    // Collecting every userdata leaves the object alone.
    probe.m_Speed = 3;
    // Lua runs __gc in the first collection and frees the userdata in a later one, hence two
    // calls.
    ASSERT_EQ(Run(L, "a = nil b = nil collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(probe.m_Speed, 3);
    // Pushing the object again after collection gives a working userdata for it.
    SetGlobal(L, "again", &probe);
    EXPECT_EQ(Eval(L, "again:GetSpeed()"), "3");
}

TEST_F(LuaBindingTest, PropertiesAreReadAndWrittenThroughTheirOffsets) {
    Probe probe;
    probe.m_Speed = 1.25f;
    SetGlobal(L, "p", &probe);
    EXPECT_EQ(Eval(L, "p.speed"), "1.25");
    ASSERT_EQ(Run(L, "p.speed = 3.75 p.level = 300"), "");
    EXPECT_EQ(probe.m_Speed, 3.75f);
    // The field keeps the low eight bits: 300 - 256 = 44.
    EXPECT_EQ(probe.m_Level, 44);
    EXPECT_EQ(Eval(L, "p.level"), "44");
    // __newindex receives object, key and value, so the rejected value is argument 3, and the
    // field keeps its old value.
    EXPECT_NE(Run(L, "p.speed = 'fast'").find("bad argument #3"), std::string::npos);
    EXPECT_EQ(probe.m_Speed, 3.75f);
    // A property wins over a class-table entry of the same name.
    ASSERT_EQ(Run(L, "Probe.speed = 'from the class table'"), "");
    EXPECT_EQ(Eval(L, "p.speed"), "3.75");
    // Functions that scripts add to the class table are found like methods.
    ASSERT_EQ(Run(L, "function Probe.Double(self) return self.speed * 2 end"), "");
    EXPECT_EQ(Eval(L, "p:Double()"), "7.5");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaBindingTest, FieldsOfAnObjectWithoutAScriptReadNilAndDropWrites) {
    Probe probe;
    SetGlobal(L, "p", &probe);
    EXPECT_EQ(Eval(L, "p.nothing"), "nil");
    // Both writes are dropped without an error, even the one aimed at a method's name.
    ASSERT_EQ(Run(L, "p.nothing = 5 p.GetSpeed = 7"), "");
    EXPECT_EQ(Eval(L, "p.nothing"), "nil");
    EXPECT_EQ(Eval(L, "type(p.GetSpeed)"), "function") << "assigning never replaces a method";
    // A key that is not a string also reads as nil.
    EXPECT_EQ(Eval(L, "p[{}]"), "nil");
}

} // namespace
