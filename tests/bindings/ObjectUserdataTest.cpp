// The userdata that stands for an engine object: one per object and state, refused when
// forged, inert once its object is destroyed; and the class table as __index where no
// property or object script can come first.
#include "BindingTestSupport.h"

#include "bindings/ObjectScript.h"

#include "framework/script/ScriptObjects.h"

#include "math/Circle2D.h"

#include <new>

using namespace BindingTest;

namespace {

static_assert(ScriptClass<Core::Object>::kIndexIsClassTable, "a bare object has neither properties nor a script");
static_assert(ScriptClass<Math::Circle2D>::kIndexIsClassTable, "a shape says it has no script");
static_assert(!ScriptClass<Probe>::kIndexIsClassTable, "properties and a script come before the class table");

// A class without properties whose objects can have a script: only the script makes its
// __index a function.
class Scripted : public Core::Object {
public:
    explicit Scripted(lua_State* state) : Core::Object(state) {}
    LuaScript* GetScriptEngine() override { return nullptr; }
};
static_assert(!ScriptClass<Scripted>::kIndexIsClassTable, "an override of GetScriptEngine is seen");

class ObjectUserdataTest : public BindingsTest {
protected:
    // Lua's memory in bytes.
    static long LuaBytes(lua_State* state) {
        return lua_gc(state, LUA_GCCOUNT, 0) * 1024L + lua_gc(state, LUA_GCCOUNTB, 0);
    }
};

TEST_F(ObjectUserdataTest, EveryPushOfAnObjectGivesItsOneUserdata) {
    Probe probe;
    SetGlobal(L, "a", &probe);
    probe.PushToLua(L);
    lua_getglobal(L, "a");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_settop(L, 0);

    // After the first push nothing is allocated.
    lua_gc(L, LUA_GCSTOP, 0);
    const long before = LuaBytes(L);
    for (int i = 0; i < 1000; ++i) {
        probe.PushToLua(L);
        lua_pop(L, 1);
    }
    EXPECT_EQ(LuaBytes(L), before);
    lua_gc(L, LUA_GCRESTART, 0);

    // A script's thread shares the main state's userdata.
    LuaScript* script = MakeScript("");
    SetGlobal(script->GetThread(), "a", &probe);
    lua_getglobal(script->GetThread(), "a");
    lua_getglobal(L, "a");
    EXPECT_EQ(lua_touserdata(script->GetThread(), -1), lua_touserdata(L, -1));
    lua_settop(script->GetThread(), 0);
    lua_settop(L, 0);

    // Once no script holds it, the userdata is collected and the next push makes another.
    probe.m_Speed = 5;
    ASSERT_EQ(Run(L, "a = nil"), "");
    ASSERT_EQ(Run(script->GetThread(), "a = nil"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    SetGlobal(L, "again", &probe);
    EXPECT_EQ(Eval(L, "again:GetSpeed()"), "5");
}

TEST_F(ObjectUserdataTest, AUserdataKeptPastItsObjectDoesNothing) {
    auto* probe = new Probe();
    probe->m_Script = MakeScript("pace = 4");
    SetGlobal(L, "p", probe);
    ASSERT_EQ(Run(L, "p:RegisterFunction('Pace')"), "");
    EXPECT_EQ(Eval(L, "p.pace"), "4");
    delete probe;

    for (const char* call : {"p:GetSpeed()", "p:CheckedHalf('x')", "p:Pace()", "Probe.CountArguments(p, 1)"})
        EXPECT_EQ(Eval(L, std::string("select('#', ") + call + ")"), "0") << call;
    for (const char* field : {"p.speed", "p.pace", "p.missing"}) EXPECT_EQ(Eval(L, field), "nil") << field;
    EXPECT_EQ(Run(L, "p.speed = 'not even checked' p.pace = 1 p:SetSpeed(2) p:RegisterFunction('Other')"), "");
    EXPECT_EQ(Eval(L, "p"), "Probe");
    EXPECT_EQ(Eval(L, "type(p.GetSpeed)"), "function");
    lua_getglobal(L, "p");
    EXPECT_EQ(LuaBinding<Probe>::CheckObject(L, -1), nullptr);
    EXPECT_EQ(ScriptEngine::ToEngineObject(L, -1), nullptr) << "a destroyed object is not carried to other scripts";
    lua_pop(L, 1);
}

TEST_F(ObjectUserdataTest, AnObjectBuiltWhereADestroyedOneWasGetsAUserdataOfItsOwn) {
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    auto* first = ::new (storage) Probe();
    first->m_Speed = 1;
    SetGlobal(L, "old", first);
    first->~Probe();
    auto* second = ::new (storage) Probe();
    second->m_Speed = 2;
    SetGlobal(L, "new", second);
    EXPECT_EQ(Eval(L, "rawequal(old, new)"), "false");
    EXPECT_EQ(Eval(L, "select('#', old:GetSpeed())"), "0");
    EXPECT_EQ(Eval(L, "new:GetSpeed()"), "2");
    second->~Probe();
}

TEST_F(ObjectUserdataTest, AnObjectInTwoStatesIsEmptiedInBoth) {
    lua_State* other = luaL_newstate();
    luaL_openlibs(other);
    LuaBinding<Probe>::Register(other);
    auto* probe = new Probe();
    probe->m_Speed = 3;
    SetGlobal(L, "p", probe);
    SetGlobal(other, "p", probe);
    EXPECT_EQ(Eval(other, "p:GetSpeed()"), "3");
    delete probe;
    EXPECT_EQ(Eval(L, "select('#', p:GetSpeed())"), "0");
    EXPECT_EQ(Eval(other, "select('#', p:GetSpeed())"), "0");
    lua_close(other);
}

// Userdata that carry a class's metatable without having been made for that class: too
// small, of the wrong size, or an object of another class. None reaches a method, a
// property or the value copy.
TEST_F(ObjectUserdataTest, ForgedUserdataAreRefused) {
    ASSERT_EQ(Run(L, "p = Probe() d = DerivedProbe() c = Circle2D()"), "");
    const char* const forgeries[] = {
        "newproxy()",  // no bytes
        "io.stdout",   // one pointer, another library's
        "c",           // the right size, another class's tag
        "d",           // a class derived from Probe
    };
    const char* const uses[] = {"Probe.GetSpeed(fake)", "local x = fake.speed", "fake.level = 1",
                                "Probe.RegisterFunction(fake, 'x')"};
    for (const char* forgery : forgeries) {
        for (const char* use : uses) {
            const std::string source =
                std::string("local fake = ") + forgery + " debug.setmetatable(fake, debug.getmetatable(p)) " + use;
            EXPECT_NE(Run(L, source).find("Probe expected"), std::string::npos) << forgery << ": " << use;
        }
    }
    // Restored: io.stdout must keep working for the rest of the process.
    ASSERT_EQ(Run(L, "debug.setmetatable(io.stdout, debug.getmetatable(io.stderr))"), "");

    // The value copy takes only userdata the engine made for a bound class.
    ASSERT_EQ(Run(L, "fake = newproxy() debug.setmetatable(fake, debug.getmetatable(p))"), "");
    lua_getglobal(L, "fake");
    EXPECT_EQ(ScriptEngine::ToEngineObject(L, -1), nullptr);
    lua_getglobal(L, "c");
    const ScriptEngine::ScriptClassInfo* info = nullptr;
    EXPECT_NE(ScriptEngine::ToEngineObject(L, -1, &info), nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->name, "Circle2D");
    lua_settop(L, 0);

    // A genuine object under another class's metatable is still only its own class.
    ASSERT_EQ(Run(L, "debug.setmetatable(c, debug.getmetatable(p))"), "");
    EXPECT_NE(Run(L, "local r = c.speed").find("Probe expected"), std::string::npos);
    EXPECT_EQ(Eval(L, "Circle2D.GetRadius(c)"), "1");

    DeleteProbesAndCircle(L);
}

// The collection function reached through the debug library and called by hand, any
// number of times, on any value: the userdata it was given goes inert, the object stays.
TEST_F(ObjectUserdataTest, CallingTheCollectorByHandLeavesObjectsAlone) {
    Probe probe;
    probe.m_Speed = 6;
    SetGlobal(L, "p", &probe);
    ASSERT_EQ(Run(L, "local gc = debug.getmetatable(p).__gc gc(p) gc(p) gc(io.stdout) gc(newproxy()) gc(1)"), "");
    EXPECT_EQ(Eval(L, "select('#', p:GetSpeed())"), "0");
    EXPECT_EQ(probe.m_Speed, 6);
    SetGlobal(L, "fresh", &probe);
    EXPECT_EQ(Eval(L, "rawequal(p, fresh)"), "false");
    EXPECT_EQ(Eval(L, "fresh:GetSpeed()"), "6");
    ASSERT_EQ(Run(L, "c = Circle2D() local gc = debug.getmetatable(c).__gc gc(c) gc(c) r = c:GetRadius()"), "");
    EXPECT_EQ(Eval(L, "r"), "1") << "a shape's userdata holds its shape itself";
    lua_getglobal(L, "c");
    delete LuaBinding<Math::Circle2D>::CheckObject(L, -1);
    lua_settop(L, 0);
}

TEST_F(ObjectUserdataTest, WithoutPropertiesOrScriptTheClassTableIsTheIndex) {
    ASSERT_EQ(Run(L, "o = Object() c = Circle2D() p = Probe()"), "");
    EXPECT_EQ(Eval(L, "rawequal(debug.getmetatable(o).__index, Object)"), "true");
    EXPECT_EQ(Eval(L, "rawequal(debug.getmetatable(c).__index, Circle2D)"), "true");
    EXPECT_EQ(Eval(L, "type(debug.getmetatable(p).__index)"), "function");
    // What scripts see is what the lookup function gave.
    ASSERT_EQ(Run(L, "function Object.Hello(self) return 'hello' end o.missing = 5 o.Hello = 7"), "");
    EXPECT_EQ(Eval(L, "o:Hello()"), "hello");
    EXPECT_EQ(Eval(L, "o.missing"), "nil");
    EXPECT_EQ(Eval(L, "o.className"), "Object");
    EXPECT_EQ(Eval(L, "o[{}]"), "nil");
    EXPECT_EQ(Eval(L, "c:GetRadius()"), "1");
    lua_getglobal(L, "o");
    delete LuaBinding<Core::Object>::CheckObject(L, -1);
    lua_getglobal(L, "c");
    delete LuaBinding<Math::Circle2D>::CheckObject(L, -1);
    lua_getglobal(L, "p");
    delete LuaBinding<Probe>::CheckObject(L, -1);
    lua_settop(L, 0);
}

} // namespace
