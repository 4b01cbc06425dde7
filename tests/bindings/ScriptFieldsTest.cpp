// Script-side fields of another object's script and forwarded calls between scripts.
#include "BindingTestSupport.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

using namespace BindingTest;

namespace {

// Two scripted objects: `owner` runs its own script, `caller` is another script that
// holds the owner as its global `other`.
class ScriptFieldsTest : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        m_Owner.m_Script = MakeScript(
            "pace = 4\n"
            "position = CreatePoint(1.5, 2)\n"
            "function Jump(h) return h * 10 end\n"
            "function Mixed() return 7, 'seven', CreatePoint(0.1, 3), function() end end\n"
            "function Echo(...) return select('#', ...), ... end\n"
            "function Fails() error('inside') end\n"
            "function Mine() return self:GetSpeed() end\n");
        SetGlobal(m_Owner.m_Script->GetThread(), "self", &m_Owner);
        m_Caller.m_Script = MakeScript("");
        caller = m_Caller.m_Script->GetThread();
        owner = m_Owner.m_Script->GetThread();
        SetGlobal(caller, "other", &m_Owner);
        SetGlobal(caller, "self", &m_Caller);
    }
    // The owner's global as text, read on its own thread.
    std::string OwnerGlobal(const char* name) { return Eval(owner, name); }

    Probe m_Owner;
    Probe m_Caller;
    lua_State* caller = nullptr;
    lua_State* owner = nullptr;
};

TEST_F(ScriptFieldsTest, AnotherScriptReadsAndWritesTheOwnersGlobals) {
    EXPECT_EQ(Eval(caller, "other.pace"), "4");
    ASSERT_EQ(Run(caller, "other.pace = 7"), "");
    EXPECT_EQ(OwnerGlobal("pace"), "7");
    ASSERT_EQ(Run(caller, "other.fresh = 'new'"), "");
    EXPECT_EQ(OwnerGlobal("fresh"), "new");
    EXPECT_EQ(Eval(caller, "fresh"), "nil") << "the caller's own globals are untouched";
    // A point travels as a new point table of the reader.
    EXPECT_EQ(Eval(caller, "other.position.className .. other.position.X .. other.position.Y"), "Point2D1.52");
    EXPECT_EQ(Eval(caller, "rawequal(other.position, other.position)"), "false");
    // Missing globals read nil and leave the owner's stack as it was, however often.
    for (int i = 0; i < 500; ++i) ASSERT_EQ(Eval(caller, "other.missing"), "nil");
    EXPECT_EQ(lua_gettop(owner), 0);
    EXPECT_EQ(lua_gettop(caller), 0);
}

TEST_F(ScriptFieldsTest, ValuesThatCannotBeCarriedStayWhereTheyAre) {
    // A function global reads nil from another script, but the function from its own.
    for (int i = 0; i < 500; ++i) ASSERT_EQ(Eval(caller, "other.Jump"), "nil");
    EXPECT_EQ(lua_gettop(owner), 0) << "uncopied values pile up on the owner's stack";
    EXPECT_EQ(Eval(owner, "type(self.Jump)"), "function");
    // Writing a plain table or a function leaves the owner's global unchanged.
    ASSERT_EQ(Run(caller, "other.pace = {} other.pace = function() end other.pace = io.stdout"), "");
    EXPECT_EQ(OwnerGlobal("pace"), "4");
    // The owner writing through its own object stores anything.
    ASSERT_EQ(Run(owner, "self.x = 5 self.t = { 1 }"), "");
    EXPECT_EQ(OwnerGlobal("x"), "5");
    EXPECT_EQ(OwnerGlobal("t[1]"), "1");
}

// A strict-globals guard in the owner's script raises on names it does not know. The
// owner's thread runs no call of its own, so nothing there could catch that error: a read
// or write from another script fails in that script, a forwarded call and a hook give
// nothing, and a point the owner cannot build is not carried over.
TEST_F(ScriptFieldsTest, AGuardOnTheOwnersGlobalsRaisesInTheCallerOnly) {
    ASSERT_EQ(Run(owner,
                  "local shared = getmetatable(getfenv(1)).__index\n"
                  "setmetatable(getfenv(1), {\n"
                  "  __index = function(_, k)\n"
                  "    local v = nil\n"
                  "    if k ~= 'CreatePoint' then v = shared[k] end\n"
                  "    if v == nil then error('undeclared ' .. k) end\n"
                  "    return v\n"
                  "  end,\n"
                  "  __newindex = function(_, k) error('read-only ' .. k) end })\n"),
              "");
    EXPECT_EQ(Eval(caller, "other.pace"), "4");
    EXPECT_NE(Eval(caller, "other.missing").find("undeclared missing"), std::string::npos);
    EXPECT_NE(Run(caller, "other.fresh = 1").find("read-only fresh"), std::string::npos);
    ASSERT_EQ(Run(caller, "other.pace = 5"), "") << "a global the owner has is assigned as usual";
    EXPECT_EQ(OwnerGlobal("pace"), "5");
    ASSERT_EQ(Run(caller, "other.pace = CreatePoint(1, 2)"), "");
    EXPECT_EQ(OwnerGlobal("pace"), "5") << "the owner cannot build a point";

    ASSERT_EQ(Run(caller, "other:RegisterFunction('Undeclared') other:RegisterFunction('Echo')"), "");
    EXPECT_EQ(Eval(caller, "select('#', other:Undeclared())"), "0");
    EXPECT_EQ(Eval(caller, "other:Echo(CreatePoint(1, 2), 'x')"), "1");
    EXPECT_FALSE(m_Owner.m_Script->CallHook("OnStart"));
    lua_pushnumber(owner, 2);
    EXPECT_TRUE(m_Owner.m_Script->CallHook("Jump", 1));
    EXPECT_EQ(lua_gettop(owner), 0);
    EXPECT_EQ(lua_gettop(caller), 0);
}

TEST_F(ScriptFieldsTest, PropertiesAndTheClassTableComeBeforeScriptGlobals) {
    ASSERT_EQ(Run(owner, "GetSpeed = 'global' level = 'global'"), "");
    m_Owner.m_Level = 9;
    EXPECT_EQ(Eval(caller, "other.level"), "9");
    EXPECT_EQ(Eval(caller, "type(other.GetSpeed)"), "function");
    // Assigning to a method name sets the script's global; the method stays.
    ASSERT_EQ(Run(caller, "other.GetSpeed = 12"), "");
    EXPECT_EQ(OwnerGlobal("GetSpeed"), "12");
    EXPECT_EQ(Eval(caller, "type(other.GetSpeed)"), "function");
    EXPECT_NE(Run(caller, "local x = other[true]").find("bad argument #2"), std::string::npos);
    EXPECT_EQ(Eval(caller, "other[1]"), "nil");
}

TEST_F(ScriptFieldsTest, ARegisteredNameCallsTheFunctionInTheCalledObjectsScript) {
    ASSERT_EQ(Run(caller, "self:RegisterFunction('Jump')"), "");
    EXPECT_EQ(Eval(caller, "other:Jump(2)"), "20");
    // The registration is on the class: every Probe answers, each from its own script.
    EXPECT_EQ(Eval(caller, "select('#', self:Jump(2))"), "0") << "the caller's script has no Jump";
    Probe scriptless;
    SetGlobal(caller, "bare", &scriptless);
    EXPECT_EQ(Eval(caller, "select('#', bare:Jump(2))"), "0");
    EXPECT_EQ(lua_gettop(owner), 0);
    EXPECT_EQ(lua_gettop(caller), 0);
}

TEST_F(ScriptFieldsTest, ResultsAndArgumentsAreConvertedOnTheWay) {
    ASSERT_EQ(Run(caller, "other:RegisterFunction('Mixed') other:RegisterFunction('Echo')"), "");
    EXPECT_EQ(Eval(caller, "select('#', other:Mixed())"), "3") << "the function result is dropped";
    ASSERT_EQ(Run(caller, "a, b, c = other:Mixed()"), "");
    EXPECT_EQ(Eval(caller, "a .. b .. c.className"), "7sevenPoint2D");
    EXPECT_EQ(Eval(caller, "c.X"), Eval(caller, "0.10000000149011612"));
    // A plain table argument is dropped; the rest shift up.
    EXPECT_EQ(Eval(caller, "select(2, other:Echo({}, 'second'))"), "second");
    EXPECT_EQ(Eval(caller, "other:Echo({}, 'second')"), "1");
    EXPECT_EQ(Eval(caller, "other:Echo('ab\\0cd', 5)"), "2");
    EXPECT_EQ(Eval(caller, "select(2, other:Echo('ab\\0cd'))"), "ab");
    EXPECT_EQ(Eval(caller, "select(2, other:Echo(io.stdout, 1))"), "1") << "a file handle is no engine object";
    // An engine object arrives as the same object.
    ASSERT_EQ(Run(caller, "n, o = other:Echo(self)"), "");
    ASSERT_EQ(Run(caller, "o:SetSpeed(33)"), "");
    EXPECT_EQ(m_Caller.m_Speed, 33);
    EXPECT_EQ(Eval(caller, "rawequal(o, self)"), "true");
    EXPECT_EQ(lua_gettop(owner), 0);
}

TEST_F(ScriptFieldsTest, AFailingCallReturnsNothingAndTheNextOneWorks) {
    ASSERT_EQ(Run(caller, "other:RegisterFunction('Fails') other:RegisterFunction('Jump')"), "");
    ASSERT_EQ(Run(owner, "Script = nil"), "");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Eval(caller, "select('#', other:Fails())"), "0");
        EXPECT_EQ(lua_gettop(owner), 0);
        EXPECT_EQ(Eval(caller, "other:Jump(1)"), "10");
    }
    ASSERT_EQ(Run(caller, "other:RegisterFunction('Undefined')"), "");
    EXPECT_EQ(Eval(caller, "select('#', other:Undefined())"), "0");
}

TEST_F(ScriptFieldsTest, AScriptCallingItsOwnObjectGetsWhatAPlainCallGives) {
    ASSERT_EQ(Run(owner, "self:RegisterFunction('Echo')"), "");
    const std::string plain = Eval(owner, "table.concat({ Echo(1, 'a', true and 'b') }, ',')");
    EXPECT_EQ(Eval(owner, "table.concat({ self:Echo(1, 'a', true and 'b') }, ',')"), plain);
    EXPECT_EQ(Eval(owner, "select('#', self:Echo(function() end, {}))"), "3") << "within one state any value passes";
    m_Owner.m_Speed = 8;
    ASSERT_EQ(Run(owner, "self:RegisterFunction('Mine')"), "");
    EXPECT_EQ(Eval(caller, "other:Mine()"), "8") << "self is the object the call was made on";
    EXPECT_EQ(lua_gettop(owner), 0);
}

TEST_F(ScriptFieldsTest, ARegisteredNameReplacesAMethodForTheWholeClass) {
    ASSERT_EQ(Run(owner, "function GetSpeed() return 'from the script' end"), "");
    ASSERT_EQ(Run(caller, "other:RegisterFunction('GetSpeed')"), "");
    EXPECT_EQ(Eval(caller, "other:GetSpeed()"), "from the script");
    EXPECT_EQ(Eval(caller, "select('#', self:GetSpeed())"), "0");
    // Other classes keep theirs.
    DerivedProbe derived;
    derived.m_Speed = 2;
    SetGlobal(caller, "d", &derived);
    EXPECT_EQ(Eval(caller, "d:CountArguments()"), "0");
}

TEST_F(ScriptFieldsTest, RegisterFunctionChecksItsArguments) {
    EXPECT_EQ(Run(caller, "other:RegisterFunction()"), "");
    EXPECT_NE(Run(caller, "Probe.RegisterFunction(other, {})").find("bad argument #2"), std::string::npos);
    EXPECT_NE(Run(caller, "other:RegisterFunction({})").find("string expected, got table"), std::string::npos);
    EXPECT_NE(Run(caller, "Probe.RegisterFunction(Object(), 'x')").find("bad argument #1"), std::string::npos);
    // A number becomes its text.
    ASSERT_EQ(Run(owner, "_G['12'] = function() return 'twelve' end"), "");
    ASSERT_EQ(Run(caller, "other:RegisterFunction(12)"), "");
    EXPECT_EQ(Eval(caller, "other['12'](other)"), "twelve");
}

// Scripts forwarding into one another in a ring: each thread counts only its own nested
// calls, so the chain is cut after a fixed depth instead of overflowing the process stack.
TEST_F(ScriptFieldsTest, AChainOfForwardedCallsIsCutBeforeTheStackRunsOut) {
    constexpr int kRing = 300;
    std::vector<Probe> probes(kRing);
    for (Probe& probe : probes) probe.m_Script = MakeScript("function Ping(n) depth = n return ahead:Ping(n + 1) end");
    for (int i = 0; i < kRing; ++i) SetGlobal(probes[i].m_Script->GetThread(), "ahead", &probes[(i + 1) % kRing]);
    SetGlobal(caller, "first", &probes[0]);
    ASSERT_EQ(Run(caller, "first:RegisterFunction('Ping') other:RegisterFunction('Jump')"), "");
    EXPECT_EQ(Eval(caller, "select('#', first:Ping(0))"), "0");
    EXPECT_EQ(Eval(probes[199].m_Script->GetThread(), "depth"), "199");
    EXPECT_EQ(Eval(probes[200].m_Script->GetThread(), "depth"), "nil");
    for (const Probe& probe : probes) EXPECT_EQ(lua_gettop(probe.m_Script->GetThread()), 0);
    EXPECT_EQ(Eval(caller, "other:Jump(1)"), "10") << "the depth is counted down again";
}

TEST_F(ScriptFieldsTest, ForwardedCallsReachAWaitingScript) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("waiting-" + std::to_string(::getpid()) + ".lua");
    std::ofstream(file) << "function Ping(x) return x + 1 end\nScript.WaitFrame(1)\n";
    LuaScript* waiting = ScriptEngine::CreateScript();
    ASSERT_EQ(waiting->Start(file.string().c_str()), LUA_YIELD);
    std::filesystem::remove(file);
    ASSERT_TRUE(waiting->IsBusy());
    Probe sleeper;
    sleeper.m_Script = waiting;
    SetGlobal(caller, "sleeper", &sleeper);
    ASSERT_EQ(Run(caller, "sleeper:RegisterFunction('Ping')"), "");
    const int before = lua_gettop(waiting->GetThread());
    EXPECT_EQ(Eval(caller, "sleeper:Ping(1)"), "2");
    EXPECT_EQ(Eval(caller, "sleeper:Ping(2)"), "3");
    EXPECT_EQ(lua_gettop(waiting->GetThread()), before);
}

} // namespace
