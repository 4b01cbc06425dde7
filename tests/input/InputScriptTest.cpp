// The script faces of the keyboard and mouse: argument checks, results, method tables and
// the userdata they push.
#include "input/KeyCodes.h"
#include "input/KeyboardImp.h"
#include "input/MouseImp.h"
#include "input/VirtualKeys.h"

#include "core/ScriptUserdata.h"
#include "tests/input/FakeInputSource.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

namespace {

using Input::KeyboardImp;
using Input::MouseImp;
using InputTest::FakeInputSource;

// Exercises the Lua-facing members of the keyboard and mouse by calling them directly on a Lua
// stack. The fixture holds the Lua state and the fake source; a test arranges the source, calls
// Update so the device takes it in, then uses Call to lay out the arguments and run one member.
// Call returns the number of results, so 0 means the script receives nothing at all, which the
// tests keep apart from a false or a 0. The last two tests check the method tables and the
// userdata that the objects push.
struct LuaFixture : ::testing::Test {
    lua_State* state = nullptr;
    // Installs itself on construction, so it is in place before a test body creates a device, and
    // it stays until after that device is gone.
    FakeInputSource source;

    void SetUp() override {
        state = luaL_newstate();
        // The base library supplies error(), which one of the CreatePoint functions below calls.
        luaL_openlibs(state);
    }
    void TearDown() override { lua_close(state); }

    // Calls a bound member the way the binding does: the object at index 1 (a stand-in
    // here), the arguments after it. Afterwards the stand-in goes, so the results are
    // counted from index 1.
    template <class Object, class Method>
    int Call(Object& object, Method method, std::initializer_list<const char*> arguments) {
        // Drops whatever the previous Call left, so results must be read before the next one.
        // Globals such as CreatePoint are not on the stack and survive.
        lua_settop(state, 0);
        lua_pushnil(state);
        for (const char* argument : arguments) {
            // Arguments are Lua expressions: "53" is compiled as "return 53" and pushes a number,
            // "'53'" pushes a string and "{}" a table. They have to compile and run without error,
            // because lua_call is unprotected.
            if (std::string(argument) == "nil") lua_pushnil(state);
            else if (std::string(argument) == "true") lua_pushboolean(state, 1);
            else if (luaL_loadstring(state, (std::string("return ") + argument).c_str()) == 0) lua_call(state, 0, 1);
        }
        const int before = lua_gettop(state);
        const int results = (object.*method)(state);
        // A member may push only what it returns. With one argument the stack holds 2 values
        // before the call, so a member that returns 1 must leave 3.
        EXPECT_EQ(lua_gettop(state), before + results) << "the stack holds exactly the results";
        // Arguments stay below the results, which is why the tests read results from the top with
        // negative indices: after one argument and one result, -1 is the result.
        lua_remove(state, 1);
        return results;
    }
};

TEST_F(LuaFixture, KeyboardQueriesCheckTheirArgument) {
    // The cast selects the lua_State constructor. A keyboard made that way does not wait for held
    // keys to be released, so A counts from the first update.
    KeyboardImp keyboard(static_cast<lua_State*>(nullptr));
    source.HoldOnly({Input::kVkA});
    keyboard.Update();

    using Query = int (KeyboardImp::*)(lua_State*);
    // A missing argument, a non-numeric string and a table must each give no result, rather than
    // false or 0.
    for (Query query : {&KeyboardImp::ScriptIsPressed, &KeyboardImp::ScriptIsTriggered, &KeyboardImp::ScriptIsDown,
                        &KeyboardImp::ScriptIsUp, &KeyboardImp::ScriptGetKeyAsChar}) {
        EXPECT_EQ(Call(keyboard, query, {}), 0);
        EXPECT_EQ(Call(keyboard, query, {"'A'"}), 0);  // a key name is not a code
        EXPECT_EQ(Call(keyboard, query, {"{}"}), 0);
    }
    // 53 is the engine code of A, whose virtual key is 0x41.
    ASSERT_EQ(Call(keyboard, &KeyboardImp::ScriptIsPressed, {"53"}), 1);
    EXPECT_TRUE(lua_isboolean(state, -1) && lua_toboolean(state, -1));
    ASSERT_EQ(Call(keyboard, &KeyboardImp::ScriptIsUp, {"53"}), 1);
    EXPECT_TRUE(lua_isboolean(state, -1) && !lua_toboolean(state, -1));
    ASSERT_EQ(Call(keyboard, &KeyboardImp::ScriptIsTriggered, {"'53'"}), 1);  // numeric text is a number to Lua
    EXPECT_TRUE(lua_toboolean(state, -1));
    // A number outside the code range is still a valid argument, so the answer is false and not an
    // empty result.
    ASSERT_EQ(Call(keyboard, &KeyboardImp::ScriptIsPressed, {"-3"}), 1);
    EXPECT_FALSE(lua_toboolean(state, -1));

    ASSERT_EQ(Call(keyboard, &KeyboardImp::ScriptGetKeyAsChar, {"53"}), 1);
    EXPECT_EQ(lua_tonumber(state, -1), 'a');
    // Code 22 is Escape, which types nothing: the script gets the number 0, not an empty result.
    ASSERT_EQ(Call(keyboard, &KeyboardImp::ScriptGetKeyAsChar, {"22"}), 1);
    EXPECT_EQ(lua_tonumber(state, -1), 0);

    ASSERT_EQ(Call(keyboard, &KeyboardImp::ScriptAnyKey, {}), 1);
    EXPECT_TRUE(lua_toboolean(state, -1));
}

TEST_F(LuaFixture, KeyboardScansReturnACodeOrNothing) {
    KeyboardImp keyboard(static_cast<lua_State*>(nullptr));
    keyboard.Update();
    // With no key held, the scans return nothing, while AnyKey still returns a boolean.
    EXPECT_EQ(Call(keyboard, &KeyboardImp::ScriptGetPressed, {}), 0);
    EXPECT_EQ(Call(keyboard, &KeyboardImp::ScriptGetTriggered, {}), 0);
    ASSERT_EQ(Call(keyboard, &KeyboardImp::ScriptAnyKey, {}), 1);
    EXPECT_FALSE(lua_toboolean(state, -1));

    // Both keys are new in this update, so both scans can choose between them and take the lower
    // engine code: Space is 27, A is 53.
    source.HoldOnly({Input::kVkSpace, Input::kVkA});
    keyboard.Update();
    ASSERT_EQ(Call(keyboard, &KeyboardImp::ScriptGetPressed, {}), 1);
    EXPECT_EQ(lua_tonumber(state, -1), Input::kKeySpace);
    ASSERT_EQ(Call(keyboard, &KeyboardImp::ScriptGetTriggered, {}), 1);
    EXPECT_EQ(lua_tonumber(state, -1), Input::kKeySpace);
}

TEST_F(LuaFixture, MouseQueriesAndThePointTable) {
    source.SetClientArea(0, 0, 640, 480);
    source.MoveCursor(30, 470);
    source.HoldOnly({Input::kVkRightButton});
    MouseImp mouse(static_cast<lua_State*>(nullptr));
    // The fake source only compares the handle with null, so an arbitrary non-null value will do.
    mouse.SetWindow(reinterpret_cast<Input::WindowHandle>(0x1000));
    mouse.Update();

    // Without the scripts' point constructor there is no point to give.
    EXPECT_EQ(Call(mouse, &MouseImp::ScriptGetPosition, {}), 0);
    // The table made by the script is the one that comes back, with X and Y filled in: className
    // must still be there afterwards.
    ASSERT_EQ(luaL_dostring(state, "function CreatePoint() return { className = 'Point2D' } end"), 0);
    ASSERT_EQ(Call(mouse, &MouseImp::ScriptGetPosition, {}), 1);
    // Each lua_getfield pushes a value, so the table's index moves from -1 to -2 to -3. In the end
    // X is at -3, Y at -2 and className at -1.
    lua_getfield(state, -1, "X");
    lua_getfield(state, -2, "Y");
    lua_getfield(state, -3, "className");
    EXPECT_EQ(lua_tonumber(state, -3), 30);
    // Y counts upwards from the bottom row of the client area: 480 - 1 - 470 = 9.
    EXPECT_EQ(lua_tonumber(state, -2), 9);
    EXPECT_STREQ(lua_tostring(state, -1), "Point2D");

    ASSERT_EQ(Call(mouse, &MouseImp::ScriptGetPositionX, {}), 1);
    EXPECT_EQ(lua_tonumber(state, -1), 30);
    ASSERT_EQ(Call(mouse, &MouseImp::ScriptGetPositionY, {}), 1);
    EXPECT_EQ(lua_tonumber(state, -1), 9);
    ASSERT_EQ(Call(mouse, &MouseImp::ScriptIsInWindow, {}), 1);
    EXPECT_TRUE(lua_toboolean(state, -1));
    ASSERT_EQ(Call(mouse, &MouseImp::ScriptIsMoved, {}), 1);
    // Only the type is checked here, not whether the mouse counts as moved.
    EXPECT_TRUE(lua_isboolean(state, -1));
    ASSERT_EQ(Call(mouse, &MouseImp::ScriptIsCursorVisible, {}), 1);
    EXPECT_TRUE(lua_toboolean(state, -1));

    using Query = int (MouseImp::*)(lua_State*);
    for (Query query : {&MouseImp::ScriptIsPressed, &MouseImp::ScriptIsTriggered, &MouseImp::ScriptIsDown,
                        &MouseImp::ScriptIsUp}) {
        EXPECT_EQ(Call(mouse, query, {}), 0);
        EXPECT_EQ(Call(mouse, query, {"nil"}), 0);
    }
    // The right button is the only one held and answers to code 2. Codes 0 and 7 still produce a
    // result, which is false.
    ASSERT_EQ(Call(mouse, &MouseImp::ScriptIsTriggered, {"2"}), 1);
    EXPECT_TRUE(lua_toboolean(state, -1));
    ASSERT_EQ(Call(mouse, &MouseImp::ScriptIsPressed, {"0"}), 1);
    EXPECT_FALSE(lua_toboolean(state, -1));
    ASSERT_EQ(Call(mouse, &MouseImp::ScriptIsPressed, {"7"}), 1);
    EXPECT_FALSE(lua_toboolean(state, -1));
}

TEST_F(LuaFixture, AFailingPointConstructorGivesNothing) {
    MouseImp mouse(static_cast<lua_State*>(nullptr));
    ASSERT_EQ(luaL_dostring(state, "function CreatePoint() error('broken') end"), 0);
    // Call runs the member outside any protected call, so the script's error must be caught inside
    // the member. The stack check in Call also requires that no error message is left behind.
    EXPECT_EQ(Call(mouse, &MouseImp::ScriptGetPosition, {}), 0);
    // A constructor that runs but returns something other than a table gives no point either.
    ASSERT_EQ(luaL_dostring(state, "function CreatePoint() return 5 end"), 0);
    EXPECT_EQ(Call(mouse, &MouseImp::ScriptGetPosition, {}), 0);
}

TEST(InputScript, MethodTablesListTheScriptNames) {
    std::vector<std::string> keyboardNames;
    // The tables end with an entry whose name is null, and this loop relies on it. Comparing
    // vectors checks the order of the names as well as their presence.
    for (const LuaMethodEntry<KeyboardImp>* entry = KeyboardImp::s_ScriptMethods; entry->name != nullptr; ++entry) {
        keyboardNames.push_back(entry->name);
        EXPECT_NE(entry->method, nullptr);
    }
    EXPECT_EQ(keyboardNames, (std::vector<std::string>{"IsPressed", "IsTriggered", "IsDown", "IsUp", "AnyKey",
                                                       "GetPressed", "GetTriggered", "GetKeyAsChar"}));
    std::vector<std::string> mouseNames;
    for (const LuaMethodEntry<MouseImp>* entry = MouseImp::s_ScriptMethods; entry->name != nullptr; ++entry) {
        mouseNames.push_back(entry->name);
        EXPECT_NE(entry->method, nullptr);
    }
    EXPECT_EQ(mouseNames, (std::vector<std::string>{"GetPosition", "GetPositionX", "GetPositionY", "IsInWindow",
                                                    "IsMoved", "IsCursorVisible", "IsPressed", "IsTriggered",
                                                    "IsDown", "IsUp"}));
}

TEST_F(LuaFixture, ObjectsPushThemselvesWithTheirClassMetatable) {
    KeyboardImp keyboard(static_cast<lua_State*>(nullptr));
    MouseImp mouse(static_cast<lua_State*>(nullptr));
    luaL_newmetatable(state, "KeyboardImp");
    luaL_newmetatable(state, "MouseImp");
    // The registry keeps both metatables under their names, so clearing the stack does not lose
    // them.
    lua_settop(state, 0);

    struct Case {
        Core::Object* object;
        const char* scriptName;
    };
    for (const Case& c : {Case{&keyboard, "KeyboardImp"}, Case{&mouse, "MouseImp"}}) {
        ASSERT_EQ(c.object->PushToLua(state), 1);
        ASSERT_TRUE(lua_isuserdata(state, -1));
        const Core::ScriptUserdata* block = Core::ToScriptUserdata(state, -1);
        ASSERT_NE(block, nullptr);
        // The userdata leads to the very same object through its handle, not to a copy.
        EXPECT_EQ(block->handle->object, c.object);
        ASSERT_TRUE(lua_getmetatable(state, -1));
        luaL_getmetatable(state, c.scriptName);
        // After the two pushes the registered metatable is at -1 and the object's own at -2. Raw
        // equality shows that they are the same table.
        EXPECT_TRUE(lua_rawequal(state, -1, -2)) << c.scriptName;
        lua_settop(state, 0);
    }
    // Neither class registers a name of its own: they report their base's.
    EXPECT_STREQ(keyboard.GetClassName(), "Object");
    // Unlike the class name, the size is that of the concrete class.
    EXPECT_EQ(keyboard.GetSize(), sizeof(KeyboardImp));
    EXPECT_EQ(mouse.GetSize(), sizeof(MouseImp));
}

} // namespace
