// The level factory over a level-factory script: counts, names, levels and reloads, each
// against a small script the test writes, with the script API built as the game has it.
#include "GameTestSupport.h"

#include "framework/Level.h"
#include "framework/script/LuaScript.h"
#include "framework/script/ScriptGlobals.h"
#include "framework/script/ScriptObjects.h"
#include "game/app/MyLevelFactory.h"
#include "math/Circle2D.h"

#include <memory>

using namespace GameTest;

namespace {

// Writes small Lua scripts, builds a level factory over each and checks how the factory turns a
// script's answers into a count, an index or a level. The helper pastes an expression into the
// body of each script function, so it is evaluated on every call and may use the parameters name
// and index. Most tests make one call per factory and expect unusable answers to become 0, false
// or nullptr. The last two keep a factory across a reload and across an engine restart, and tell a
// fresh run from an old one by its globals or its answers.
class MyLevelFactoryTest : public ScriptApiTest {
protected:
    // A factory over a script whose three answers are the given Lua expressions.
    Core::SmartPointer<MyLevelFactory> Factory(const std::string& count, const std::string& index = "-1",
                                               const std::string& level = "nil") {
        // The expressions go in unquoted: "'7'" becomes a Lua string, and "error('broken')" raises
        // when the function is called, not while the script loads.
        const std::string script = "function GetLevelsCount() return " + count +
                                   " end\n"
                                   "function GetLevelIndexFromName(name) return " + index +
                                   " end\n"
                                   "function CreateLevel(index) return " + level + " end\n";
        return Core::SmartPointer<MyLevelFactory>(new MyLevelFactory(WriteFixture("factory.lua", script).c_str()));
    }
};

TEST_F(MyLevelFactoryTest, LevelCountIsTruncatedAndOnlyFiniteNumbersInRangeCount) {
    struct Case {
        const char* result;
        std::uint32_t count;
    };
    // 7.9 is cut to 7 and 0.5 to 0, and a numeric string such as '7' is accepted. 0/0 is NaN and
    // 1/0 is infinity in Lua, not errors, so the factory has to catch them itself. The limit is
    // 2147483647 although the result is unsigned: one more gives 0.
    const Case cases[] = {
        {"7.9", 7},   {"7", 7},        {"'7'", 7},    {"1", 1},    {"0.5", 0},          {"-3", 0},
        {"nil", 0},   {"'seven'", 0},  {"{}", 0},     {"0/0", 0},  {"1/0", 0},          {"-1/0", 0},
        {"2147483647", 2147483647u},  {"2147483648", 0}, {"error('broken')", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Factory(c.result)->GetLevelsCount(), c.count) << c.result;

    // A script without the function.
    Core::SmartPointer<MyLevelFactory> none(new MyLevelFactory(WriteFixture("empty.lua", "x = 1").c_str()));
    EXPECT_EQ(none->GetLevelsCount(), 0u);
}

TEST_F(MyLevelFactoryTest, NamesGiveTheirIndexAndAnythingButAnIndexIsFalse) {
    struct Case {
        const char* result;
        bool found;
        std::uint32_t index;
    };
    // Stricter than the count: the string '3' is refused here. 2.7 is still cut to 2, while
    // 4294967296 is one more than 32 bits can hold and must not wrap to 0.
    const Case cases[] = {
        {"({Menu = 3, About = 4})[name] or -1", true, 3}, {"-1", false, 99},  {"nil", false, 99},
        {"'3'", false, 99}, {"error('broken')", false, 99}, {"2.7", true, 2}, {"-5", false, 99},
        {"0/0", false, 99}, {"1/0", false, 99}, {"4294967296", false, 99},
    };
    for (const Case& c : cases) {
        // Set to 99 again for each case, so a failed lookup that wrote to the index would show.
        std::uint32_t index = 99;
        EXPECT_EQ(Factory("7", c.result)->GetLevelIndexFromName("Menu", index), c.found) << c.result;
        EXPECT_EQ(index, c.index) << c.result;
    }
    std::uint32_t index = 99;
    Core::SmartPointer<MyLevelFactory> factory = Factory("7", "({Menu = 3, About = 4})[name] or -1");
    EXPECT_TRUE(factory->GetLevelIndexFromName("About", index));
    EXPECT_EQ(index, 4u);
    EXPECT_FALSE(factory->GetLevelIndexFromName("Nowhere", index));
    EXPECT_EQ(index, 4u) << "an unknown name leaves the index as it was";

    Core::SmartPointer<MyLevelFactory> none(new MyLevelFactory(WriteFixture("empty.lua", "x = 1").c_str()));
    EXPECT_FALSE(none->GetLevelIndexFromName("Menu", index));
    EXPECT_EQ(index, 4u);
}

TEST_F(MyLevelFactoryTest, OnlyLevelObjectsAreTakenAsLevels) {
    // The level the script made, named after the index it was asked for.
    Core::SmartPointer<MyLevelFactory> factory =
        Factory("7", "-1", "(function() local l = Level.new() l:SetName('level ' .. index) return l end)()");
    // Declared after the factory, so this pointer lets go of the level before the factory is
    // destroyed.
    Core::SmartPointer<Kelvane::Level> level(factory->CreateLevel(5));
    ASSERT_TRUE(level);
    EXPECT_EQ(std::string(level->GetName().c_str()), "level 5");

    // Anything else is no level: a sprite, a value userdata, a table, nil, an error, and
    // a script without the function.
    for (const char* other : {"{}", "nil", "'Level'", "error('broken')", "io.stdout"}) {
        // io.stdout is a userdata from Lua's own library: being userdata is not enough to pass as
        // a level.
        Core::SmartPointer<MyLevelFactory> wrong = Factory("7", "-1", other);
        EXPECT_EQ(wrong->CreateLevel(0), nullptr) << other;
    }
    // Objects the script made stay the script's: the test frees them.
    Core::SmartPointer<MyLevelFactory> sprite = Factory("7", "-1", "(function() made = Sprite.new() return made end)()");
    // The script assigns made without local, so the refused object stays reachable as a global and
    // can be fetched below.
    EXPECT_EQ(sprite->CreateLevel(0), nullptr);
    lua_State* thread = sprite->GetScript()->GetThread();
    ASSERT_TRUE(ScriptEngine::GetGlobalProtected(thread, "made"));
    // The cast is unchecked, so the type must match the class the script created. The value sits
    // on top of the stack until the pop.
    delete static_cast<Kelvane::Sprite*>(ScriptEngine::ToEngineObject(thread, -1));
    lua_pop(thread, 1);
    Core::SmartPointer<MyLevelFactory> circle = Factory("7", "-1", "(function() made = Circle2D.new() return made end)()");
    EXPECT_EQ(circle->CreateLevel(0), nullptr);
    thread = circle->GetScript()->GetThread();
    ASSERT_TRUE(ScriptEngine::GetGlobalProtected(thread, "made"));
    delete static_cast<Math::Circle2D*>(ScriptEngine::ToEngineObject(thread, -1));
    lua_pop(thread, 1);
    Core::SmartPointer<MyLevelFactory> none(new MyLevelFactory(WriteFixture("empty.lua", "x = 1").c_str()));
    EXPECT_EQ(none->CreateLevel(0), nullptr);
}

TEST_F(MyLevelFactoryTest, ReloadStartsAFreshRunAndCallsReset) {
    // loads counts how often the script body ran against the same globals: a reload that reused
    // them would give 2, a fresh run gives 1.
    const std::string script =
        "loads = (loads or 0) + 1\n"
        "function GetLevelsCount() made = 'yes' return 7 end\n"
        "function Reset() resets = (resets or 0) + 1 end\n";
    Core::SmartPointer<MyLevelFactory> factory(new MyLevelFactory(WriteFixture("reload.lua", script).c_str()));
    lua_State* first = factory->GetScript()->GetThread();
    EXPECT_EQ(ScriptGlobal(first, "resets"), "nil") << "the first run is not reset";
    EXPECT_EQ(factory->GetLevelsCount(), 7u);
    EXPECT_EQ(ScriptGlobal(first, "made"), "yes");

    // Counted while the first run is live, so an equal count after the reload means one script was
    // added and one released.
    const std::size_t scripts = ScriptEngine::GetLiveScripts().size();
    factory->Reload();
    // Fetched again because the reload replaces the script; the first thread is not used past that
    // point.
    lua_State* second = factory->GetScript()->GetThread();
    EXPECT_EQ(ScriptGlobal(second, "made"), "nil") << "globals of the previous run are gone";
    EXPECT_EQ(ScriptGlobal(second, "loads"), "1");
    EXPECT_EQ(ScriptGlobal(second, "resets"), "1");
    EXPECT_EQ(ScriptEngine::GetLiveScripts().size(), scripts) << "the previous run's script is released";

    // A script without Reset reloads all the same.
    Core::SmartPointer<MyLevelFactory> plain = Factory("3");
    plain->Reload();
    EXPECT_EQ(plain->GetLevelsCount(), 3u);
}

TEST_F(MyLevelFactoryTest, ARestartedScriptEngineGetsAFreshRunBeforeTheNextCall) {
    Core::SmartPointer<MyLevelFactory> factory = Factory("7", "({Menu = 3})[name] or -1");
    ScriptEngine::Shutdown();
    EXPECT_EQ(factory->GetLevelsCount(), 0u) << "no script engine, no levels";
    ScriptEngine::Initialize();
    RegisterScriptBindings();
    // The old state went with the shutdown, so the fixture's pointer has to follow the new one.
    L = ScriptEngine::GetState();
    // Nothing here calls Reload: the factory itself must notice the new engine and run its script
    // again.
    EXPECT_EQ(factory->GetLevelsCount(), 7u);
    std::uint32_t index = 0;
    EXPECT_TRUE(factory->GetLevelIndexFromName("Menu", index));
    EXPECT_EQ(index, 3u);
}

} // namespace
