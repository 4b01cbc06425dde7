// Values between Lua states: the copy routines, point/vector/colour tables and the typed
// property accessors.
#include "ScriptTestSupport.h"

#include "framework/script/LuaProperties.h"
#include "framework/script/LuaValues.h"
#include "framework/script/ScriptObjects.h"

#include "core/Object.h"

using ScriptTest::EngineTest;

namespace {

// An engine object as scripts see it: a userdata with the metatable "Thing".
class Thing : public Core::Object {
public:
    // The last argument names the metatable, so it must match the name registered in SetUp.
    int PushToLua(lua_State* state) override { return PushUserdata(state, this, "Thing"); }
};

// The void pointer must have been made from a Core::Object pointer, because the cast back applies
// no base class adjustment.
int PushThing(lua_State* state, void* object) { return static_cast<Core::Object*>(object)->PushToLua(state); }
// SetUp hands out the address of this record, so it stays at namespace scope and outlives each
// test.
const ScriptEngine::ScriptClassInfo kThingInfo{"Thing", &PushThing};

// The target's half of the copy: value tables are rebuilt by calling these globals in the
// receiving state, and the coordinates are then filled in. A test that takes them away or replaces
// them changes what can be copied.
const char* const kConstructors = R"(
function CreatePoint() return { className = "Point2D", X = 0, Y = 0 } end
function CreateVector() return { className = "Vector2D", X = 0, Y = 0 } end
function CreateColor() return { className = "Color", R = 0, G = 0, B = 0, A = 1 } end
)";

class LuaValuesTest : public EngineTest {
protected:
    void SetUp() override {
        // The base class has to run first, since it provides the state L that everything below
        // uses.
        EngineTest::SetUp();
        ASSERT_EQ(Run(L, kConstructors), "");
        // What a binding registers: a metatable whose __gc gives back the userdata's count.
        luaL_newmetatable(L, "Thing");
        lua_pushcfunction(L, &Core::CollectScriptUserdata);
        lua_setfield(L, -2, "__gc");
        // The metatable is on top of the stack again because lua_setfield popped the function. The
        // pop that follows does not lose it, as luaL_newmetatable also keeps it in the registry
        // under "Thing".
        ScriptEngine::RegisterObjectMetatable(L, -1, &kThingInfo);
        lua_pop(L, 1);
        // Anchored in the registry, so the main stack stays free for the tests.
        from = lua_newthread(L);
        // luaL_ref pops the thread from L and keeps a reference to it. Without one the collector
        // could free the thread while `from` still points at it.
        luaL_ref(L, LUA_REGISTRYINDEX);
        to = lua_newthread(L);
        luaL_ref(L, LUA_REGISTRYINDEX);
    }
    // Pushes the values of a Lua expression list onto `state` (its own stack, no call active).
    void Push(lua_State* state, const std::string& values) {
        const std::string source = "return " + values;
        // An ASSERT inside a helper leaves only the helper, so a bad expression is reported but
        // the calling test goes on.
        ASSERT_EQ(luaL_loadstring(state, source.c_str()), 0);
        // LUA_MULTRET keeps each result, nils included, and puts them above whatever the stack
        // already holds. Tests rely on this to add values after an engine object.
        ASSERT_EQ(lua_pcall(state, 0, LUA_MULTRET, 0), 0) << lua_tostring(state, -1);
    }
    // Leaves the stack as it was. lua_tonumber gives 0 for a missing or non-numeric field, so an
    // expected 0 does not prove that the field exists.
    double Field(lua_State* state, int index, const char* name) {
        lua_getfield(state, index, name);
        const double value = lua_tonumber(state, -1);
        lua_pop(state, 1);
        return value;
    }

    // Both are threads of L: they share its globals and registry but have separate stacks, and
    // CopyLuaValues treats them as different states.
    lua_State* from = nullptr;
    lua_State* to = nullptr;
    Thing m_Thing;
};

TEST_F(LuaValuesTest, PlainValuesArriveUnchangedAndInOrder) {
    Push(from, "nil, true, 3.5, 'abc', 1e300");
    lua_pushlightuserdata(from, this);
    // -1 as the end takes everything up to the top: five values from Push and the light userdata
    // make 6.
    EXPECT_EQ(CopyLuaValues(from, to, 1, -1), 6);
    ASSERT_EQ(lua_gettop(to), 6);
    EXPECT_TRUE(lua_isnil(to, 1));
    EXPECT_TRUE(lua_toboolean(to, 2));
    EXPECT_EQ(lua_tonumber(to, 3), 3.5);
    EXPECT_STREQ(lua_tostring(to, 4), "abc");
    EXPECT_EQ(lua_tonumber(to, 5), 1e300) << "plain numbers do not pass through single precision";
    EXPECT_EQ(lua_touserdata(to, 6), this);
    EXPECT_EQ(lua_gettop(from), 0) << "the source is emptied after a copy between states";
}

TEST_F(LuaValuesTest, ValueTablesAreRebuiltByTheTargetsConstructors) {
    Push(from, "{ className = 'Point2D', X = 0.1, Y = -2, extra = 9 }, { X = 1, Y = 2 },"
               "{ className = 'Vector2D', X = '4', Y = 5 }, { className = 'Color', R = 0.25, G = 0.5, B = 1, A = 0 },"
               "{ className = 'Size', Width = 1 }, function() end, coroutine.create(function() end)");
    // Seven values go in and three arrive. The table without className, the unknown class "Size",
    // the function and the coroutine are dropped without leaving a gap, so the vector, third in
    // the source, lands at index 2.
    EXPECT_EQ(CopyLuaValues(from, to, 1, -1), 3);
    ASSERT_EQ(lua_gettop(to), 3);
    lua_getfield(to, 1, "className");
    EXPECT_STREQ(lua_tostring(to, -1), "Point2D");
    lua_pop(to, 1);
    // 0.1 has no exact binary form, so the value after a float differs from the double 0.1 and the
    // cast is needed. 0.25 below is exact in both and compares directly.
    EXPECT_EQ(Field(to, 1, "X"), static_cast<double>(0.1f)) << "coordinates pass through single precision";
    EXPECT_EQ(Field(to, 1, "Y"), -2);
    lua_getfield(to, 1, "extra");
    EXPECT_TRUE(lua_isnil(to, -1)) << "only the coordinates are copied";
    lua_pop(to, 1);
    // The source held the string '4': numeric strings count as coordinates and arrive as numbers.
    EXPECT_EQ(Field(to, 2, "X"), 4);
    EXPECT_EQ(Field(to, 3, "R"), 0.25);
    EXPECT_EQ(Field(to, 3, "A"), 0);
}

TEST_F(LuaValuesTest, EngineObjectsArePushedAgainAndOtherUserdataIsNot) {
    m_Thing.PushToLua(from);
    // Neither value comes from the engine: one is a file handle of the io library, the other a
    // bare proxy with a metatable of its own.
    Push(from, "io.stdout, newproxy(true)");
    // A userdata that merely borrows a bound metatable but was not made by the engine.
    lua_newuserdata(from, 3);
    luaL_getmetatable(from, "Thing");
    // Pops the metatable and sets it on the userdata below. The metatable alone therefore cannot
    // be what marks an engine object; of the four source values only the Thing is copied.
    lua_setmetatable(from, -2);
    EXPECT_EQ(CopyLuaValues(from, to, 1, -1), 1);
    ASSERT_EQ(lua_gettop(to), 1);
    // Both threads share one state: the object arrives as its one userdata.
    m_Thing.PushToLua(from);
    // The copy emptied `from`, so its top is the userdata just pushed. Equal addresses mean that
    // pushing the same object again finds its existing userdata instead of making a second one.
    EXPECT_EQ(lua_touserdata(to, 1), lua_touserdata(from, -1));
    lua_pop(from, 1);
    lua_getmetatable(to, 1);
    luaL_getmetatable(to, "Thing");
    EXPECT_TRUE(lua_rawequal(to, -1, -2));
    EXPECT_EQ(ScriptEngine::ToEngineObject(to, 1), &m_Thing);
    lua_settop(to, 0);
}

// The copy may run on a thread that has no protected call active: nothing in it may raise.
TEST_F(LuaValuesTest, MalformedValueTablesAreSkippedWithoutRaising) {
    // The first table has an X that is no number, the second lacks A, and the third raises as soon
    // as a missing coordinate is looked up. Only the 7 gets through.
    Push(from, "{ className = 'Point2D', X = 'abc', Y = 1 }, { className = 'Color', R = 1, G = 1, B = 1 },"
               "setmetatable({ className = 'Point2D' }, { __index = function() error('no') end }), 7");
    EXPECT_EQ(CopyLuaValues(from, to, 1, -1), 1);
    EXPECT_EQ(lua_tonumber(to, 1), 7);
    lua_settop(to, 0);

    // A target without constructors, or with one that fails or returns no table.
    lua_State* bare = lua_newthread(L);
    luaL_ref(L, LUA_REGISTRYINDEX);
    lua_newtable(bare);
    // Gives this thread an empty globals table of its own. A new thread otherwise shares the
    // globals of L, where the constructors are defined.
    lua_replace(bare, LUA_GLOBALSINDEX);
    for (const char* constructor : {"", "function CreatePoint() error('x') end", "function CreatePoint() return 5 end"}) {
        Run(bare, constructor);
        // 'next' stands behind the table to show that a failed constructor skips one value and
        // does not end the copy.
        Push(from, "{ className = 'Point2D', X = 1, Y = 2 }, 'next'");
        EXPECT_EQ(CopyLuaValues(from, bare, 1, -1), 1) << constructor;
        // Whatever the constructor left behind, an error message or the 5, must be popped again,
        // or the target would hold more values than the returned count.
        EXPECT_EQ(lua_gettop(bare), 1) << constructor;
        EXPECT_STREQ(lua_tostring(bare, 1), "next");
        lua_settop(bare, 0);
    }
    // A target whose globals raise on a name they lack, as a strict-globals guard does.
    lua_State* strict = lua_newthread(L);
    luaL_ref(L, LUA_REGISTRYINDEX);
    lua_newtable(strict);
    lua_newtable(strict);
    // Answers each lookup of a missing global with an error, so merely asking for CreateColor
    // raises, before anything could be called.
    lua_pushcfunction(strict, [](lua_State* state) { return luaL_error(state, "undeclared"); });
    lua_setfield(strict, -2, "__index");
    lua_setmetatable(strict, -2);
    // Installs the guarded table as globals only once its metatable is complete, and pops it,
    // which leaves the stack empty for the count below.
    lua_replace(strict, LUA_GLOBALSINDEX);
    Push(from, "{ className = 'Color', R = 1, G = 1, B = 1, A = 1 }, 'next'");
    EXPECT_EQ(CopyLuaValues(from, strict, 1, -1), 1);
    ASSERT_EQ(lua_gettop(strict), 1);
    EXPECT_STREQ(lua_tostring(strict, 1), "next");
}

// A script's own point class keeps className and the coordinates in a shared metatable:
// the copy reads them as GetPoint2DFromLua does. A metamethod that raises while they are
// read (the source thread has no protected call of its own) only skips that table.
TEST_F(LuaValuesTest, ValueTablesReadTheirFieldsThroughMetatables) {
    // Run on `from`, but the global lands in the table shared with L. PointClass is its own
    // __index, so an empty table with it as metatable finds className, X and Y there.
    ASSERT_EQ(Run(from, "PointClass = { className = 'Point2D', X = 3, Y = 4 }\n"
                        "PointClass.__index = PointClass"),
              "");
    // Three of six arrive. The first takes all its fields from PointClass; the second has its own
    // X = 1 and gets className and Y = 7 from the function. The next three raise, while className
    // or a coordinate is read; the last of them raises a number, so the copy may not count on a
    // string message. 'next' follows them.
    Push(from, "setmetatable({}, PointClass),"
               "setmetatable({ X = 1 }, { __index = function(t, k) return k == 'className' and 'Vector2D' or 7 end }),"
               "setmetatable({}, { __index = function(t, k) if k == 'className' then error('no') end end }),"
               "setmetatable({ className = 'Point2D' }, { __index = function() error('no') end }),"
               "setmetatable({ className = 'Color' }, { __index = function() error(0.5) end }),"
               "'next'");
    EXPECT_EQ(GetPoint2DFromLua(from, 1), Math::Point2D(3.0f, 4.0f));
    EXPECT_EQ(CopyLuaValues(from, to, 1, -1), 3);
    ASSERT_EQ(lua_gettop(to), 3);
    lua_getfield(to, 1, "className");
    EXPECT_STREQ(lua_tostring(to, -1), "Point2D");
    lua_pop(to, 1);
    EXPECT_EQ(Field(to, 1, "X"), 3);
    EXPECT_EQ(Field(to, 1, "Y"), 4);
    lua_getfield(to, 2, "className");
    EXPECT_STREQ(lua_tostring(to, -1), "Vector2D");
    lua_pop(to, 1);
    // An own field wins over __index, which would have answered 7 here.
    EXPECT_EQ(Field(to, 2, "X"), 1);
    EXPECT_EQ(Field(to, 2, "Y"), 7);
    EXPECT_STREQ(lua_tostring(to, 3), "next");
    lua_settop(to, 0);
}

TEST_F(LuaValuesTest, RangesOfCopyLuaValues) {
    Push(from, "10, 20, 30, 40, 50");
    // Between different states `last` is exclusive, and the source is emptied.
    EXPECT_EQ(CopyLuaValues(from, to, 3, 4), 1);
    // From 3 up to but not including 4 is the single value 30. The values outside the range, 10,
    // 20, 40 and 50, are removed from the source all the same.
    EXPECT_EQ(lua_tonumber(to, 1), 30);
    EXPECT_EQ(lua_gettop(from), 0);
    lua_settop(to, 0);
    // Nothing copied: the source stays.
    Push(from, "function() end");
    EXPECT_EQ(CopyLuaValues(from, to, 1, -1), 0);
    EXPECT_EQ(lua_gettop(from), 1);
    // A copy that moved nothing leaves its source alone, so the function has to be cleared by
    // hand.
    lua_settop(from, 0);
    // The same state twice: `last` is inclusive and the values are pushed again.
    Push(from, "10, 20, 30, {}");
    EXPECT_EQ(CopyLuaValues(from, from, 2, 4), 3);
    // Four originals and three copies: 20, 30 and the table from indexes 2 to 4 appear again at 5
    // to 7.
    ASSERT_EQ(lua_gettop(from), 7);
    EXPECT_EQ(lua_tonumber(from, 5), 20);
    EXPECT_TRUE(lua_rawequal(from, 4, 7)) << "within one state any value passes as it is";
}

TEST_F(LuaValuesTest, RangesOfCopyCallArguments) {
    struct Case {
        int top;
        // Above 0, the copy starts after the first skip + 1 values: top 4 with skip 1 gives 3 and
        // 4, top 5 with skip 2 gives 4 and 5.
        int skip;
        // Counts from the end when skip is 0: n = 2 of 5 values gives 4 and 5. More than there are
        // gives all of them, and 0 or a negative number gives none.
        int n;
        std::vector<int> copied;  // the values 1..top are the numbers 1..top
    };
    const Case cases[] = {
        {1, 1, 0, {}},        {0, 1, 0, {}},        {4, 1, 0, {3, 4}},   {5, 2, 0, {4, 5}},
        {5, 0, 0, {}},        {5, 0, 2, {4, 5}},    {5, 0, 5, {1, 2, 3, 4, 5}}, {5, 0, 9, {1, 2, 3, 4, 5}},
        {3, 0, -1, {}},
    };
    for (const Case& c : cases) {
        // Unlike CopyLuaValues, this copy leaves its source filled, so both stacks are cleared
        // before each case.
        lua_settop(from, 0);
        lua_settop(to, 0);
        for (int i = 1; i <= c.top; ++i) lua_pushinteger(from, i);
        EXPECT_EQ(CopyCallArguments(from, to, c.skip, c.n), static_cast<int>(c.copied.size()))
            << "top " << c.top << " skip " << c.skip << " n " << c.n;
        std::vector<int> got;
        for (int i = 1; i <= lua_gettop(to); ++i) got.push_back(static_cast<int>(lua_tointeger(to, i)));
        EXPECT_EQ(got, c.copied) << "top " << c.top << " skip " << c.skip << " n " << c.n;
        EXPECT_EQ(lua_gettop(from), c.top) << "the source is never changed";
    }
}

TEST_F(LuaValuesTest, StringsArriveUpToTheirFirstZeroByte) {
    // The explicit length 5 puts the zero byte into the Lua string; lua_pushstring would have
    // stopped at it already in the source.
    lua_pushlstring(from, "ab\0cd", 5);
    EXPECT_EQ(CopyLuaValues(from, to, 1, -1), 1);
    size_t length = 0;
    lua_tolstring(to, 1, &length);
    EXPECT_EQ(length, 2u);
}

TEST_F(LuaValuesTest, ReadingAndPushingValueTypes) {
    Push(L, "CreatePoint(), 5, nil");
    lua_pushnumber(L, 1.5);
    // Index 1 is absolute, so it still names the point table while the number lies on top of the
    // stack.
    lua_setfield(L, 1, "X");
    lua_pushnumber(L, -2.5);
    lua_setfield(L, 1, "Y");
    const Math::Point2D point = GetPoint2DFromLua(L, 1);
    EXPECT_EQ(point.x, 1.5f);
    EXPECT_EQ(point.y, -2.5f);
    // The same table reads as a vector, although its className is "Point2D": the readers look only
    // at the coordinates.
    EXPECT_EQ(GetVector2DFromLua(L, 1).y, -2.5f);
    // A value that is no table gives the default and raises nothing: the nil at 3 gives a default
    // point, the number at 2 an opaque black.
    EXPECT_EQ(GetPoint2DFromLua(L, 3), Math::Point2D());
    EXPECT_EQ(GetColorFromLua(L, 2), Math::Color(0, 0, 0, 1));
    EXPECT_EQ(lua_gettop(L), 3);
    lua_settop(L, 0);

    // Occupies index 1, so the results 2, 3 and 4 below can be told from a plain count of pushed
    // values.
    lua_pushnil(L);
    EXPECT_EQ(PushPoint2DToLua(L, 3.0f, 4.0f), 2) << "the absolute index of the new table";
    EXPECT_EQ(PushVector2DToLua(L, 5.0f, 6.0f), 3);
    EXPECT_EQ(PushColorToLua(L, 0.5f, 0.25f, 1.0f, 0.75f), 4);
    EXPECT_EQ(Field(L, 2, "Y"), 4);
    lua_getfield(L, 3, "className");
    EXPECT_STREQ(lua_tostring(L, -1), "Vector2D");
    lua_pop(L, 1);
    const Math::Color color = GetColorFromLua(L, 4);
    EXPECT_EQ(color, Math::Color(0.5f, 0.25f, 1.0f, 0.75f));
    lua_settop(L, 0);

    // A point table with a field that is not a number raises Lua's argument error.
    lua_pushcfunction(L, [](lua_State* state) -> int {
        // Called from a C function so that lua_pcall can catch the error; raised with no protected
        // call active, it would end in Lua's panic handler.
        GetPoint2DFromLua(state, 1);
        return 0;
    });
    // Lands directly above the function and so becomes its one argument.
    Push(L, "{ X = 1, Y = 'no' }");
    ASSERT_NE(lua_pcall(L, 1, 0, 0), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("number expected"), std::string::npos);
    lua_settop(L, 0);
}

// Plain members only, because the table below addresses them through offsetof.
struct Fields {
    float f = 0;
    std::uint8_t b = 0;
    bool flag = false;
    std::int32_t i = 0;
};

// The tests pick entries by position, 0 for f to 3 for i, so a new entry belongs at the end.
const PropertyEntry kFieldProperties[] = {
    {"f", SetFloatProperty, GetFloatProperty, offsetof(Fields, f)},
    {"b", SetByteProperty, GetByteProperty, offsetof(Fields, b)},
    {"flag", SetBoolProperty, GetBoolProperty, offsetof(Fields, flag)},
    {"i", SetIntProperty, GetIntProperty, offsetof(Fields, i)},
};

// Stores `value` through the setter as a field assignment would (object, key, value).
std::string Assign(lua_State* state, const PropertyEntry& entry, Fields& fields, const std::string& value) {
    // An empty stack puts the function below at index 1, where lua_tocfunction looks for it.
    lua_settop(state, 0);
    lua_pushcfunction(state, [](lua_State* s) -> int {
        auto* e = static_cast<const PropertyEntry*>(lua_touserdata(s, lua_upvalueindex(1)));
        // A char pointer, since the entry's offset counts bytes.
        auto* target = static_cast<char*>(lua_touserdata(s, lua_upvalueindex(2)));
        return e->setter(s, target + e->offset);
    });
    lua_pushlightuserdata(state, const_cast<PropertyEntry*>(&entry));
    lua_pushlightuserdata(state, &fields);
    // Builds the closure that is really called. The function at index 1 only supplies its C
    // pointer; the two light userdata become the upvalues for the entry and the target.
    lua_pushcclosure(state, lua_tocfunction(state, 1), 2);
    // Holds the place of the object. With the key after it the value becomes argument 3, the
    // position that the setter's error message names.
    lua_pushnil(state);
    lua_pushstring(state, entry.name);
    EXPECT_EQ(luaL_loadstring(state, ("return " + value).c_str()), 0);
    // Not protected, so the expression itself must not raise; only the setter's errors are caught
    // and returned.
    lua_call(state, 0, 1);
    std::string error;
    if (lua_pcall(state, 3, 0, 0) != 0) error = lua_tostring(state, -1);
    lua_settop(state, 0);
    return error;
}

TEST_F(LuaValuesTest, TypedPropertyAccessors) {
    Fields fields;
    EXPECT_EQ(Assign(L, kFieldProperties[0], fields, "3.75"), "");
    EXPECT_EQ(fields.f, 3.75f);
    EXPECT_EQ(Assign(L, kFieldProperties[0], fields, "'0.5'"), "");
    EXPECT_EQ(fields.f, 0.5f);
    EXPECT_NE(Assign(L, kFieldProperties[0], fields, "'wide'").find("bad argument #3"), std::string::npos);
    // A refused value leaves the field as it was, here at 0.5 from the assignment before.
    EXPECT_EQ(fields.f, 0.5f);

    // Fractions are cut off and the low eight bits kept: 300 - 256 = 44, 2.9 gives 2, and -1.5
    // becomes -1 and then 255. Not-a-number gives 0, and 1e30, far outside the integer range,
    // gives 255.
    const std::pair<const char*, int> bytes[] = {{"300", 44}, {"2.9", 2}, {"-1", 255}, {"-1.5", 255}, {"0/0", 0}, {"1e30", 255}};
    for (const auto& b : bytes) {
        EXPECT_EQ(Assign(L, kFieldProperties[1], fields, b.first), "") << b.first;
        EXPECT_EQ(fields.b, b.second) << b.first;
    }
    EXPECT_EQ(Assign(L, kFieldProperties[2], fields, "0"), "");
    EXPECT_TRUE(fields.flag) << "every value but nil and false is true";
    EXPECT_EQ(Assign(L, kFieldProperties[2], fields, "nil"), "");
    EXPECT_FALSE(fields.flag);
    EXPECT_EQ(Assign(L, kFieldProperties[3], fields, "-7.9"), "");
    // Cut off towards zero; rounding down would give -8.
    EXPECT_EQ(fields.i, -7);
    EXPECT_NE(Assign(L, kFieldProperties[3], fields, "{}"), "");

    // 200 lies above 127, so a getter that read the byte as signed would show -56.
    fields = Fields{2.5f, 200, true, -3};
    const std::pair<int, const char*> reads[] = {{0, "2.5"}, {1, "200"}, {2, "true"}, {3, "-3"}};
    for (const auto& r : reads) {
        const PropertyEntry& e = kFieldProperties[r.first];
        EXPECT_EQ(e.getter(L, reinterpret_cast<char*>(&fields) + e.offset), 1);
        // tostring is moved below the value the getter pushed and then called with it. Comparing
        // its text also checks the type: a flag pushed as a number would read "1" and not "true".
        lua_getglobal(L, "tostring");
        lua_insert(L, -2);
        lua_call(L, 1, 1);
        EXPECT_STREQ(lua_tostring(L, -1), r.second);
        lua_settop(L, 0);
    }
}

} // namespace
