// The game's level-factory script as the game runs it: seven levels, the names "Menu" and
// "About", every level of its class with the objects the game's flow and classes look up
// by name, its pictures found; and the script tables of the game's screen classes.
#include "game/app/MyGame.h"
#include "game/app/MyLevelFactory.h"

#include "bindings/ScriptBindings.h"
#include "core/Object.h"
#include "core/SmartPointer.h"
#include "framework/CurrentLevel.h"
#include "framework/GameObject.h"
#include "framework/Level.h"
#include "framework/Sprite.h"
#include "framework/script/ScriptEngine.h"

#include "lua.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using Core::SmartPointer;

namespace {

class GameLevelsScript : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptEngine::Initialize();
        RegisterScriptBindings();
        m_Factory = new MyLevelFactory();
        m_Game = std::make_unique<MyGame>(m_Factory, Engine::ApplicationSettings(800, 600, 60, 0, false, false), 6);
    }
    void TearDown() override {
        m_Game->Shutdown();
        m_Game.reset();  // closes the script engine
    }

    MyLevelFactory* m_Factory = nullptr;
    std::unique_ptr<MyGame> m_Game;
};

std::vector<Kelvane::GameObject*> Named(const Kelvane::Level& level, const char* name) {
    std::vector<Kelvane::GameObject*> found;
    level.CollectGameObjectsByName(Core::String(name), found);
    return found;
}

} // namespace

TEST_F(GameLevelsScript, SevenLevelsAndTheTwoNames) {
    EXPECT_EQ(m_Factory->GetLevelsCount(), 7u);
    std::uint32_t index = 99;
    EXPECT_TRUE(m_Factory->GetLevelIndexFromName("Menu", index));
    EXPECT_EQ(index, 3u);
    EXPECT_TRUE(m_Factory->GetLevelIndexFromName("About", index));
    EXPECT_EQ(index, 4u);
    index = 99;
    for (const char* unknown : {"menu", "Logo", "", "Menu "}) {
        EXPECT_FALSE(m_Factory->GetLevelIndexFromName(unknown, index)) << unknown;
    }
    EXPECT_EQ(index, 99u);
    SmartPointer<Kelvane::Level> none(m_Factory->CreateLevel(7));
    EXPECT_EQ(none.Get(), nullptr);
}

// One level per test, so that the pictures of different levels load side by side.
class EveryLevel : public GameLevelsScript, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(EveryLevel, HoldsWhatTheGameLooksFor) {
    const std::vector<std::string> play = {"cursor", "yesno", "yes", "no", "barhandle", "barslider", "vol_1", "vol_0",
                                           "innerbar", "hungerbar", "fade", "gameover", "camera0", "background"};
    const struct {
        std::uint32_t index;
        const char* className;
        std::vector<std::string> names;
    } levels[] = {
        {6, "Kelvane::Level", {"studiologo", "kvlogo", "camera0"}},
        {3, "MenuClass",
         {"cursor", "play", "credit", "exit", "vol_1", "vol_0", "loading", "fade", "click1", "click2", "click3", "music",
          "background"}},
        {4, "CommonLevelsClass", {"cursor", "backToMain", "thanks", "click1", "click4", "music", "background"}},
        {0, "GameLevelClass", play},
        {1, "GameLevelClass_S1", play},
        {2, "GameLevelClass_S2", play},
        {5, "GameLevelClass_T", play},
    };
    for (const auto& expected : levels) {
        if (expected.index != GetParam()) continue;
        SCOPED_TRACE(expected.index);
        SmartPointer<Kelvane::Level> level(m_Factory->CreateLevel(expected.index));
        ASSERT_NE(level.Get(), nullptr);
        EXPECT_STREQ(level->GetClassName(), expected.className);
        EXPECT_GE(level->GetLayersCount(), 2u);
        EXPECT_EQ(level->GetViewportsCount(), 1u);
        for (const std::string& name : expected.names) {
            const auto found = Named(*level, name.c_str());
            EXPECT_EQ(found.size(), 1u) << name;
            // Pictures were found: a sprite without its picture has no engine sprite.
            for (Kelvane::GameObject* object : found) {
                auto* sprite = dynamic_cast<Kelvane::Sprite*>(object);
                if (sprite != nullptr) {
                    EXPECT_NE(sprite->GetEngineSprite(), nullptr) << name;
                }
            }
        }
        if (expected.index != 6) {
            const auto cursor = Named(*level, "cursor");
            ASSERT_EQ(cursor.size(), 1u);
            EXPECT_STREQ(cursor[0]->GetClassName(), "cursorClass");
            // Clicks are collisions: the level's start gives the cursor and the buttons
            // their rectangles.
            EXPECT_EQ(cursor[0]->GetCollisionObject(), nullptr);
            Kelvane::SetCurrentLevel(level.Get());
            level->OnStart();
            Kelvane::SetCurrentLevel(nullptr);
            for (const char* button : {"cursor", "play", "credit", "exit", "backToMain", "yes", "no", "vol_1", "vol_0", "barhandle"}) {
                for (Kelvane::GameObject* object : Named(*level, button))
                    EXPECT_NE(object->GetCollisionObject(), nullptr) << button;
            }
        }
        if (expected.names == play) {
            EXPECT_STREQ(Named(*level, "barhandle")[0]->GetClassName(), "VolSlider");
            EXPECT_FLOAT_EQ(Named(*level, "yesno")[0]->GetPositionY(), 660.0f) << "the dialog starts closed";
            EXPECT_GE(level->GetLayersCount(), 2u) << "the music joins layer 1";
        }
        level->TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(GameLevels, EveryLevel, ::testing::Values(6u, 3u, 4u, 0u, 1u, 2u, 5u));

TEST_F(GameLevelsScript, TheScreenClassesCarryTheGameClassesLists) {
    lua_State* L = ScriptEngine::GetState();
    auto keys = [L](const char* table) {
        std::set<std::string> names;
        lua_getglobal(L, table);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return names;
        }
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING) names.insert(lua_tostring(L, -2));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return names;
    };
    // Class table: the list, then className, new and RegisterFunction. The sprite list reads
    // a networked object's owner and input but cannot change the owner.
    for (const char* sprite : {"cursorClass", "VolSlider"}) {
        const std::set<std::string> names = keys(sprite);
        EXPECT_EQ(names.size(), 144u + 3u) << sprite;
        for (const char* present : {"GetFramesCount", "SetCurrentFrameIndex", "GetCollidedSpriteData", "IsCollidedWithSprite",
                                    "GetNetworkKeyboard", "GetNetworkMouse", "GetNetworkOwner", "className", "new",
                                    "RegisterFunction"})
            EXPECT_EQ(names.count(present), 1u) << sprite << " " << present;
        for (const char* absent : {"Destroy", "Clone", "SetScript", "RunScript", "ObjectFunction", "ResetAge",
                                   "AddManagedObject", "SaveNetworkData", "LoadNetworkData", "ChangeNetworkOwner"})
            EXPECT_EQ(names.count(absent), 0u) << sprite << " " << absent;
    }
    for (const char* level : {"MenuClass", "CommonLevelsClass", "GameLevelClass", "GameLevelClass_S1", "GameLevelClass_S2",
                              "GameLevelClass_T"}) {
        const std::set<std::string> names = keys(level);
        EXPECT_EQ(names.size(), 17u + 3u) << level;
        for (const char* absent : {"RunScript", "SetScript", "ObjectFunction", "AddManagedObject"})
            EXPECT_EQ(names.count(absent), 0u) << level << " " << absent;
        EXPECT_EQ(names.count("GetGameObjectsByName"), 1u) << level;
    }
    // A script's call of a left-out method is Lua's error for calling nil.
    const char* source = "cursorClass:Destroy()";
    ASSERT_EQ(luaL_loadstring(L, source), 0);
    ASSERT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("nil"), std::string::npos) << lua_tostring(L, -1);
    lua_pop(L, 1);
}

TEST(GameClassRegistry, EveryScreenClassIsMadeByItsName) {
    for (const char* name : {"cursorClass", "VolSlider", "MenuClass", "CommonLevelsClass", "GameLevelClass",
                             "GameLevelClass_S1", "GameLevelClass_S2", "GameLevelClass_T"}) {
        SmartPointer<Core::Object> object(Core::CreateByName(name));
        ASSERT_NE(object.Get(), nullptr) << name;
        EXPECT_STREQ(object->GetClassName(), name);
        EXPECT_EQ(object->GetScriptEngine(), nullptr) << name;
    }
    SmartPointer<Core::Object> game(Core::CreateByName("MyGame"));
    EXPECT_EQ(game.Get(), nullptr);
}
