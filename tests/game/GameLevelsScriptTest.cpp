// The game's level-factory script as the game runs it: seven levels, the names "Menu" and
// "About", every level of its class with the objects the game's flow and classes look up
// by name, its pictures found; the first stage's objects of the classes that look them up,
// with the animations their machines count on, and its ground where its hunter, spear,
// bull and bunnies are put and where its terrain pictures show it; and the script tables
// of the game's screen classes.
#include "game/app/MyGame.h"
#include "game/app/MyLevelFactory.h"
#include "game/world/BullClass.h"
#include "game/world/BullTreeClass.h"
#include "game/world/TreeClass.h"
#include "game/player/CharacterClass.h"
#include "game/player/CharacterClass_S1.h"
#include "game/player/CharacterClass_T.h"
#include "game/player/CharacterClass_S2.h"
#include "game/app/Camera0Class_S2.h"
#include "game/world/BirdBuddyClass.h"
#include "game/world/SuperBirdClass.h"
#include "collision/DynamicObject.h"

#include "GameTestSupport.h"

#include "bindings/ScriptBindings.h"
#include "collision/CollisionActor.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionFrame.h"
#include "collision/CollisionLayer.h"
#include "collision/KelRect.h"
#include "collision/StaticShapes.h"
#include "core/Object.h"
#include "core/ScriptUserdata.h"
#include "core/SmartPointer.h"
#include "engine/Sprite.h"
#include "engine/SpriteAnimation.h"
#include "framework/Layer.h"
#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "framework/Viewport.h"
#include "physics/MassProperties.h"
#include "platform/FileSystem.h"
#include "platform/ImageDecoding.h"
#include "framework/CurrentLevel.h"
#include "framework/GameObject.h"
#include "framework/Level.h"
#include "framework/Sprite.h"
#include "framework/script/ScriptEngine.h"

#include "lua.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace GameLevelsScriptTestFile {

using Core::SmartPointer;

namespace {

class GameLevelsScript : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptEngine::Initialize();
        RegisterScriptBindings();
        m_Factory = new MyLevelFactory();
        m_Game = std::make_unique<MyGame>(m_Factory, Engine::ApplicationSettings(800, 600, 60, 0, false, false), 6);
        GameTest::DrawOnTinyWindow(*m_Game);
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
                                           "innerbar", "hungerbar", "fade", "gameover", "loading", "camera0", "background"};
    // The stages and the tutorial draw their sky as the viewport's background instead.
    std::vector<std::string> stage0 = play;
    stage0.pop_back();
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
        {0, "GameLevelClass", stage0},
        {1, "GameLevelClass_S1", stage0},
        {2, "GameLevelClass_S2", stage0},
        {5, "GameLevelClass_T", stage0},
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
                // On the summit stage "credit" names the ending's credit pages, no button.
                if (expected.index == 2 && std::string(button) == "credit") continue;
                for (Kelvane::GameObject* object : Named(*level, button))
                    EXPECT_NE(object->GetCollisionObject(), nullptr) << button;
            }
        }
        if (expected.names == play || expected.names == stage0) {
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

// ---- The first stage ---------------------------------------------------------------------

namespace {

// A play level built by the game's script (the first stage unless a fixture below says
// otherwise), with its stage layer's static lines.
class Stage0 : public GameLevelsScript {
protected:
    virtual std::uint32_t LevelIndex() const { return 0; }
    void SetUp() override {
        GameLevelsScript::SetUp();
        m_Level = SmartPointer<Kelvane::Level>(m_Factory->CreateLevel(LevelIndex()));
        ASSERT_NE(m_Level.Get(), nullptr);
        ASSERT_EQ(m_Level->GetLayersCount(), 3u) << "scenery, stage, heads-up display";
        const Kelvane::Layer* stage = m_Level->GetLayer(1);
        const Collision2D::CollisionLayer* collision =
            m_Game->GetCollisionEngine()->GetLayer(stage->GetCollisionLayerId());
        ASSERT_NE(collision, nullptr);
        for (const Collision2D::StaticCollisionLineSegment* line : collision->GetLineSegmentStore().slots) {
            if (line == nullptr) continue;
            const Math::LineSegment2D& shape = *line->GetLineSegment();
            m_Lines.push_back({shape.GetPointA(), shape.GetPointB(), line->GetUserId(), line->GetZCollision()});
        }
    }
    void TearDown() override {
        if (m_Level) m_Level->TearDown();
        m_Level = nullptr;
        GameLevelsScript::TearDown();
    }

    Kelvane::GameObject* One(const char* name) {
        const auto found = Named(*m_Level, name);
        return found.size() == 1 ? found[0] : nullptr;
    }

    // The highest line of one of `ids` at x no higher than `belowY`: what something at
    // (x, belowY) lands on.
    // `levelZeroOnly`: only the lines of collision level 0, which the terrain pictures draw.
    std::optional<float> SurfaceBelow(float x, float belowY, std::set<std::uint32_t> ids = {0},
                                      bool levelZeroOnly = false) const {
        std::optional<float> best;
        for (const Line& line : m_Lines) {
            if (ids.count(line.id) == 0 || (levelZeroOnly && line.z != 0)) continue;
            const float lo = std::min(line.a.x, line.b.x), hi = std::max(line.a.x, line.b.x);
            if (x < lo || x > hi || lo == hi) continue;
            const float y = line.a.y + (x - line.a.x) / (line.b.x - line.a.x) * (line.b.y - line.a.y);
            if (y <= belowY + 0.5f && (!best || y > *best)) best = y;
        }
        return best;
    }

    // The user ids of the stage's lines.
    std::set<std::uint32_t> LineIds() const {
        std::set<std::uint32_t> ids;
        for (const Line& line : m_Lines) ids.insert(line.id);
        return ids;
    }
    // Ground of one of `ids` under every x from `x0` to `x1` (16 apart) that the camera can
    // show, found from `fromY` down.
    void ExpectGroundUnderTheView(float x0, float x1, float fromY, const std::set<std::uint32_t>& ids = {0}) const {
        for (float x = x0; x <= x1; x += 16.0f) EXPECT_TRUE(SurfaceBelow(x, fromY, ids).has_value()) << x;
    }
    // A goal line (user id 10) that starts right of `x`.
    void ExpectGoalRightOf(float x) const {
        EXPECT_TRUE(std::any_of(m_Lines.begin(), m_Lines.end(),
                                [x](const Line& line) { return line.id == 10 && line.a.x > x; }))
            << "a goal right of " << x;
    }

    // Every terrain tile `prefix`0.. shows the earth's top on the highest ground line over
    // it, outside the pit between `pitFrom` and `pitTo`.
    void ExpectTerrainOnTheLines(const std::string& prefix, int tiles, float pitFrom, float pitTo);
    // Something with its bottom `bottom` below (x, y) stands on ground no more than `most` below.
    void ExpectStandingOnGround(const char* what, float x, float y, float bottom, float most) const {
        SCOPED_TRACE(what);
        const std::optional<float> ground = SurfaceBelow(x, y);
        ASSERT_TRUE(ground.has_value()) << "ground below";
        const float gap = y - bottom - *ground;
        EXPECT_GE(gap, -4.0f) << "not sunk into the ground";
        EXPECT_LE(gap, most);
    }

    struct Line {
        Math::Point2D a, b;
        std::uint32_t id;
        std::uint8_t z;
    };
    SmartPointer<Kelvane::Level> m_Level;
    std::vector<Line> m_Lines;
};

int FramesOf(const Kelvane::Sprite& sprite, int animation) {
    const Engine::Sprite* engine = sprite.GetEngineSprite();
    if (engine == nullptr || animation >= engine->GetAnimationsCount()) return 0;
    const auto held = engine->GetAnimation(animation);
    return held ? held->GetFramesCount() : 0;
}

// An object a class looks up: how many the level holds under its name, of which class (a
// class the program does not register yet shows under the plain sprite it stands as),
// with how many animations and at least how many frames in the ones its machines test.
struct ExpectedObject {
    const char* name;
    const char* className;  // null: any sprite
    std::size_t count;
    int animations;  // 0: not checked
    std::map<int, int> framesAtLeast;
};

void ExpectObjectIn(const Kelvane::Level& level, const ExpectedObject& expected) {
    SCOPED_TRACE(expected.name);
    const auto found = Named(level, expected.name);
    ASSERT_EQ(found.size(), expected.count);
    for (Kelvane::GameObject* object : found) {
        if (expected.className != nullptr) {
            EXPECT_STREQ(object->GetClassName(), expected.className);
        }
        if (expected.animations == 0) continue;
        auto* sprite = dynamic_cast<Kelvane::Sprite*>(object);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->GetEngineSprite(), nullptr) << "its pictures were found";
        EXPECT_EQ(sprite->GetAnimationsCount(), expected.animations);
        for (const auto& [animation, frames] : expected.framesAtLeast)
            EXPECT_GE(FramesOf(*sprite, animation), frames) << "animation " << animation;
    }
}

} // namespace

// What the character, spear, camera and creatures of the stage look up, each of the class
// that looks for it (a class the program does not register yet shows here under the plain
// sprite it stands as), with the animations their machines number and the frames they test.
TEST_F(Stage0, HoldsEveryObjectItsClassesLookUpWithTheAnimationsTheyCount) {
    const ExpectedObject objects[] = {
        {"character", "CharacterClass", 1, 14, {{0, 1}, {1, 2}, {3, 1}, {4, 2}, {5, 4}, {6, 6}, {7, 14}, {8, 12}, {9, 22}, {10, 8}, {11, 9}, {13, 1}}},
        {"spear", "SpearClass", 1, 1, {}},
        {"camera0", "Camera0Class", 1, 0, {}},
        {"bull", "BullClass", 1, 5, {{0, 1}, {1, 3}, {2, 17}, {3, 9}, {4, 14}}},
        {"tree", "TreeClass", 1, 1, {}},
        {"tree0", "BullTreeClass", 1, 1, {}},
        {"tree1", "BullTreeClass", 1, 1, {}},
        {"bird", "BirdClass", 2, 3, {{0, 2}, {1, 1}, {2, 3}}},
        {"birdcharge", "BirdGlowClass", 1, 1, {}},
        {"bunny", "BunnyClass", 2, 4, {{0, 1}, {1, 2}, {2, 5}, {3, 1}}},
        {"gbunny", "GBunnyClass", 1, 3, {{0, 1}, {1, 5}, {2, 1}}},
        {"bbq0", "BBQClass", 1, 1, {}},
        {"bbq1", "BBQClass", 1, 1, {}},
        {"emotion", nullptr, 1, 2, {{0, 1}, {1, 1}}},
        {"power", nullptr, 1, 1, {{0, 3}}},
        {"morpher", nullptr, 1, 1, {{0, 3}}},
        {"smoke", nullptr, 1, 1, {{0, 7}}},
        {"smoke0", nullptr, 1, 1, {{0, 7}}},
        {"smoke1", nullptr, 1, 1, {{0, 7}}},
        {"charger", nullptr, 1, 1, {}},
        {"spearArrow", nullptr, 1, 1, {}},
        {"leftHint", nullptr, 1, 1, {}},
        {"leftArrow", nullptr, 1, 1, {}},
        {"rightHint", nullptr, 1, 1, {}},
        {"rightArrow", nullptr, 1, 1, {}},
        {"hole0", nullptr, 1, 1, {}},
        {"hole1", nullptr, 1, 1, {}},
        {"hole2", nullptr, 1, 1, {}},
        {"hole3", nullptr, 1, 1, {}},
    };
    for (const ExpectedObject& expected : objects) ExpectObjectIn(*m_Level, expected);
    for (const char* name : {"spearTouch", "slidePS", "fire0", "torch"}) {
        EXPECT_NE(dynamic_cast<Kelvane::ParticleSystem*>(One(name)), nullptr) << name;
    }
    for (const char* name : {"die", "eat", "jump", "throw", "snore", "morp", "spearLanding", "birdFly", "birdDie",
                             "bullDistrubed", "bullRoar", "bullCrash", "stompFast", "stompWalk", "treeFall", "treeCrash",
                             "bigTreeFalling", "firesound"}) {
        EXPECT_NE(dynamic_cast<Kelvane::Sound*>(One(name)), nullptr) << name;
    }
    EXPECT_NE(m_Level->GetViewport(0)->GetBackground().find("stage0_sky"), std::string::npos);
}

// The things that collide share the stage layer (layer 1, where the game's copies go) with
// the ground; what moves has a body, which rests on slopes (a corner a hair behind a line
// still touches it); the heads-up display stays on screen.
TEST_F(Stage0, CollidersShareTheStageLayerAndTheDisplayStaysOnScreen) {
    const struct {
        const char* name;
        bool body;
    } colliders[] = {{"character", true}, {"spear", true}, {"bull", true},   {"bird", true},   {"bunny", true},
                     {"gbunny", true},    {"tree", false}, {"tree0", false}, {"tree1", false}};
    for (const auto& collider : colliders) {
        SCOPED_TRACE(collider.name);
        for (Kelvane::GameObject* object : Named(*m_Level, collider.name)) {
            EXPECT_EQ(object->GetLayer(), m_Level->GetLayer(1));
            EXPECT_NE(object->GetCollisionObject(), nullptr);
            EXPECT_EQ(object->GetPhysicsId() != 0, collider.body);
            if (collider.body && object->GetCollisionObject() != nullptr) {
                EXPECT_GT(object->GetCollisionObject()->GetCollisionThickness(), 0.0f);
            }
        }
    }
    for (const char* name : {"cursor", "yesno", "yes", "no", "barhandle", "barslider", "vol_1", "vol_0", "innerbar",
                             "hungerbar", "fade", "gameover", "loading", "power", "charger", "leftHint", "leftArrow",
                             "rightHint", "rightArrow"}) {
        auto* sprite = dynamic_cast<Kelvane::Sprite*>(One(name));
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_TRUE(sprite->IsHUDObject()) << name;
    }
    for (const char* name : {"character", "spear", "emotion", "morpher", "spearArrow", "bull"}) {
        auto* sprite = dynamic_cast<Kelvane::Sprite*>(One(name));
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_FALSE(sprite->IsHUDObject()) << name << " moves with the world";
    }
    // The glow template is kept where it never shrinks.
    ASSERT_NE(One("birdcharge"), nullptr);
    EXPECT_LE(One("birdcharge")->GetPositionX(), -500.0f);
}

// Where the classes put things, the ground is there to take them: the hunter's respawn
// points (its outline's bottom is 28 below its centre), the spear's places (its tip 31
// below its centre when it lies stuck), the burrows' band, the bull's run to the wall it
// dies on, the great tree's fall across the deadly pit, and the goal beyond.
TEST_F(Stage0, TheGroundIsWhereTheClassesPutThings) {
    EXPECT_EQ(LineIds(), (std::set<std::uint32_t>{0, 1, 2, 3, 10}));

    const struct {
        const char* what;
        float x, y;
        float bottom;       // below the centre
        float most;         // the largest gap to the ground below
    } places[] = {
        {"hunter, bull and power", 400, -271, 28, 8},   {"hunter, bull, no power", -820, -112, 28, 8},
        {"hunter, no bull", 2770, -253, 28, 8},         {"spear by the bull", 1325, -128, 31, 8},
        {"spear, no bull", 3066, -187, 31, 8},          {"spear sent back", 128, -234, 31, 8},
    };
    for (const auto& place : places) ExpectStandingOnGround(place.what, place.x, place.y, place.bottom, place.most);
    // The spear sent back at power 0: a landing right of x 1200 is on the ledge (y -200 or
    // above), one left of it on the meadow below.
    EXPECT_LT(*SurfaceBelow(1190, 0) + 31, -200.0f);
    EXPECT_GE(*SurfaceBelow(1215, 0) + 31, -200.0f);

    // The golden bunny waits at y -324 hidden below the ground and rises to -290 above it,
    // 10 right of its hole; it wakes when the hunter reaches x 1060.
    for (const char* name : {"hole0", "hole1", "hole2", "hole3"}) {
        SCOPED_TRACE(name);
        Kelvane::GameObject* hole = One(name);
        ASSERT_NE(hole, nullptr);
        const float ground = *SurfaceBelow(hole->GetPositionX() + 10.0f, 0);
        EXPECT_LT(-324.0f + 16.0f, ground) << "hidden at the bottom";
        EXPECT_GT(-290.0f + 16.0f, ground) << "seen at the top";
        EXPECT_NEAR(hole->GetPositionX(), 1060.0f, 140.0f);
    }
    Kelvane::GameObject* gbunny = One("gbunny");
    ASSERT_NE(gbunny, nullptr);
    EXPECT_FLOAT_EQ(gbunny->GetPositionY(), -324.0f);

    // The bull idles at home (x 2550 or more) on the ground; charging left it meets a wall
    // left of x 2000 over ground without a gap, the wall rising above its back.
    Kelvane::GameObject* bull = One("bull");
    ASSERT_NE(bull, nullptr);
    EXPECT_GE(bull->GetPositionX(), 2550.0f);
    const float plain = *SurfaceBelow(bull->GetPositionX(), bull->GetPositionY());
    EXPECT_NEAR(bull->GetPositionY() - 44.0f, plain, 6.0f);
    std::optional<float> wallX;
    for (const Line& line : m_Lines)
        if (line.id == 2 && line.a.x == line.b.x && line.a.x < 2000.0f && line.a.x > 0.0f &&
            std::min(line.a.y, line.b.y) <= plain + 1.0f && std::max(line.a.y, line.b.y) >= plain + 70.0f)
            wallX = std::max(wallX.value_or(line.a.x), line.a.x);
    ASSERT_TRUE(wallX.has_value()) << "a wall the charging bull runs into";
    for (float x = *wallX + 5.0f; x < bull->GetPositionX(); x += 20.0f) {
        const std::optional<float> ground = SurfaceBelow(x, plain + 30.0f);
        ASSERT_TRUE(ground.has_value()) << x;
        EXPECT_NEAR(*ground, plain, 1.0f) << "level ground at " << x;
    }

    // The great tree, felled to the right, reaches from its side of the pit to the far one.
    auto* tree = dynamic_cast<Kelvane::Sprite*>(One("tree"));
    ASSERT_NE(tree, nullptr);
    const float length = static_cast<float>(tree->GetEngineSprite()->GetAnimation(0)->GetFrameHeight()) / 2.0f;
    bool pitUnderTree = false;
    for (const Line& line : m_Lines)
        if (line.id == 3 && line.a.x > tree->GetPositionX() && line.b.x < tree->GetPositionX() + length) pitUnderTree = true;
    EXPECT_TRUE(pitUnderTree) << "the deadly pit lies under the fallen tree";
    const std::optional<float> farSide = SurfaceBelow(tree->GetPositionX() + length - 30.0f, tree->GetPositionY() + 1.0f);
    ASSERT_TRUE(farSide.has_value());
    EXPECT_NEAR(*farSide, tree->GetPositionY(), 2.0f) << "the trunk's top lands on the far side";
    ExpectGoalRightOf(tree->GetPositionX() + length);

    // The ground runs under everything the camera can show (x -624..4720, 400 either side).
    ExpectGroundUnderTheView(-1024.0f, 5120.0f, 1000.0f, {0, 1, 3});
}

// The terrain pictures show the ground where the stage's lines are: the top of the drawn
// earth in every column is the highest line over it.
TEST_F(Stage0, TheTerrainPicturesShowTheGroundWhereItsLinesAre) { ExpectTerrainOnTheLines("stage0_ground_", 8, 3730.0f, 4030.0f); }

void Stage0::ExpectTerrainOnTheLines(const std::string& prefix, int tiles, float pitFrom, float pitTo) {
    for (int tile = 0; tile < tiles; ++tile) {
        SCOPED_TRACE(tile);
        auto* sprite = dynamic_cast<Kelvane::Sprite*>(One(("ground" + std::to_string(tile)).c_str()));
        ASSERT_NE(sprite, nullptr);
        const std::string path = std::string(PAL::GetExecutableDirectory()) + "/Resources/Animations/" + prefix +
                                 std::to_string(tile) + ".png";
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(PAL::DecodeImageRgba(bytes.data(), bytes.size(), width, height, rgba));
        const float left = sprite->GetPositionX() - width / 2.0f;
        const float top = sprite->GetPositionY() + height / 2.0f;
        int checked = 0, shadowed = 0;
        for (int px = 5; px < width; px += 25) {
            const float x = left + px + 0.5f;
            if (x > pitFrom && x < pitTo) {  // the pit and its steep sides
                ++shadowed;
                continue;
            }
            const std::optional<float> ground = SurfaceBelow(x, 2000.0f, {0}, true);
            if (!ground) continue;
            // Under a raised ledge the picture shows the ledge's slab first.
            if (*SurfaceBelow(x, 2000.0f, {0}) != *ground) {
                ++shadowed;
                continue;
            }
            // A corner of the ground shows both of its lines within the window below.
            const bool corner = std::any_of(m_Lines.begin(), m_Lines.end(), [x](const Line& line) {
                return std::fabs(line.a.x - x) < 8.0f || std::fabs(line.b.x - x) < 8.0f;
            });
            if (corner) continue;
            // The first row that is earth across the column's neighbours: tufts of grass
            // stand above the ground only here and there.
            auto earth = [&](int row) {
                int opaque = 0;
                for (int dx = -7; dx <= 7; ++dx) {
                    const int column = std::min(width - 1, std::max(0, px + dx));
                    opaque += rgba[(static_cast<std::size_t>(row) * width + column) * 4 + 3] >= 128;
                }
                return opaque >= 13;
            };
            int row = 0;
            while (row < height && !earth(row)) ++row;
            ASSERT_LT(row, height) << "earth drawn at x " << x;
            // Tufts of grass may stand a few units over the line, and on a slope the
            // window's lower side takes the earth a little lower.
            EXPECT_LE(top - row, *ground + 6.0f) << "at x " << x;
            EXPECT_GE(top - row, *ground - 4.0f) << "at x " << x;
            ++checked;
        }
        // Every column is checked, but those over a pit or under a ledge.
        EXPECT_GE(checked + shadowed, 15);
    }
}

// ---- The tutorial ------------------------------------------------------------------------

namespace {

class Tutorial : public Stage0 {
protected:
    std::uint32_t LevelIndex() const override { return 5; }
};

} // namespace

TEST_F(Tutorial, HoldsEveryObjectItsClassesLookUpWithTheAnimationsTheyCount) {
    const ExpectedObject objects[] = {
        // Animation 10 is the tutorial hunter's slide; 6 its pick-up, done at frame 5.
        {"character", "CharacterClass_T", 1, 14, {{0, 1}, {1, 2}, {3, 1}, {4, 2}, {5, 4}, {6, 6}, {7, 14}, {8, 12}, {9, 22}, {10, 1}, {13, 1}}},
        {"spear", "SpearClass_T", 1, 1, {}},
        {"camera0", "Camera0Class_T", 1, 0, {}},
        {"apple1", "BBQFruitClass_T", 1, 1, {}},
        {"mushroom", "Mushroom_T", 2, 1, {}},
        {"pink", "Mushroom_T", 1, 1, {}},
        {"emotion", nullptr, 1, 2, {{0, 1}, {1, 1}}},
        {"power", nullptr, 1, 1, {{0, 3}}},
        {"charger", nullptr, 1, 1, {}},
        {"spearArrow", nullptr, 1, 1, {}},
        {"leftHint", nullptr, 1, 1, {}},
        {"leftArrow", nullptr, 1, 1, {}},
        {"rightHint", nullptr, 1, 1, {}},
        {"rightArrow", nullptr, 1, 1, {}},
        // No bull, trees or transformation in the tutorial.
        {"bull", nullptr, 0, 0, {}},
        {"tree", nullptr, 0, 0, {}},
        {"morpher", nullptr, 0, 0, {}},
    };
    for (const ExpectedObject& expected : objects) ExpectObjectIn(*m_Level, expected);
    for (const char* name : {"spearTouch", "slidePS", "torch"})
        EXPECT_NE(dynamic_cast<Kelvane::ParticleSystem*>(One(name)), nullptr) << name;
    for (const char* name : {"die", "eat", "jump", "throw", "snore", "spearLanding"})
        EXPECT_NE(dynamic_cast<Kelvane::Sound*>(One(name)), nullptr) << name;
    EXPECT_NE(m_Level->GetViewport(0)->GetBackground().find("tutorial_sky"), std::string::npos);
    // What collides shares the stage layer with the ground; what moves has a body.
    for (const char* name : {"character", "spear", "apple1"}) {
        Kelvane::GameObject* object = One(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->GetLayer(), m_Level->GetLayer(1)) << name;
        EXPECT_NE(object->GetCollisionObject(), nullptr) << name;
        EXPECT_NE(object->GetPhysicsId(), 0u) << name;
    }
}

// The hunter's respawn point on the hill, the spear's on the meadow, the mushrooms standing
// in the squatting hunter's reach (30 either way of its centre), the pineapple hanging over
// ground it lands on within that reach, the slide down from the hill, the pit with its
// deadly floor, the goal past the pineapple, and ground under all the camera shows.
TEST_F(Tutorial, TheGroundIsWhereTheClassesPutThings) {
    EXPECT_EQ(LineIds(), (std::set<std::uint32_t>{0, 1, 2, 3, 10}));
    ExpectStandingOnGround("the hunter's respawn point", -750, -101, 28, 8);
    ExpectStandingOnGround("the spear's respawn point", 1053, -225, 31, 8);
    Kelvane::GameObject* hunter = One("character");
    ASSERT_NE(hunter, nullptr);
    EXPECT_FLOAT_EQ(hunter->GetPositionX(), -750.0f);
    EXPECT_FLOAT_EQ(hunter->GetPositionY(), -101.0f);

    for (const char* name : {"mushroom", "pink"}) {
        for (Kelvane::GameObject* mushroom : Named(*m_Level, name)) {
            SCOPED_TRACE(mushroom->GetPositionX());
            ExpectStandingOnGround(name, mushroom->GetPositionX(), mushroom->GetPositionY(), 16, 2);
            const float hunterY = *SurfaceBelow(mushroom->GetPositionX(), mushroom->GetPositionY()) + 28.0f;
            EXPECT_LE(std::fabs(hunterY - mushroom->GetPositionY()), 30.0f) << "in the standing hunter's reach";
        }
    }
    Kelvane::GameObject* pineapple = One("apple1");
    ASSERT_NE(pineapple, nullptr);
    const std::optional<float> under = SurfaceBelow(pineapple->GetPositionX(), pineapple->GetPositionY());
    ASSERT_TRUE(under.has_value());
    EXPECT_GT(pineapple->GetPositionY() - 24.0f - *under, 150.0f) << "hanging out of the hunter's reach";
    // Where it lands the ground is flat, so the hunter beside it stands at its height.
    for (float dx : {-30.0f, 30.0f})
        EXPECT_NEAR(*SurfaceBelow(pineapple->GetPositionX() + dx, pineapple->GetPositionY()), *under, 0.5f) << dx;

    bool slide = false, pit = false;
    for (const Line& line : m_Lines) {
        if (line.id == 1 && std::min(line.a.x, line.b.x) > -750.0f && std::max(line.a.x, line.b.x) < 1053.0f) slide = true;
        if (line.id == 3 && line.a.y < -256.0f - 100.0f) pit = true;
    }
    EXPECT_TRUE(slide) << "a slide between the hill and the meadow";
    EXPECT_TRUE(pit) << "a deadly floor deep in a pit";
    ExpectGoalRightOf(pineapple->GetPositionX());
    // The camera's x stays within -620..2668; the screen shows 400 either side.
    ExpectGroundUnderTheView(-1020.0f, 3068.0f, 1000.0f, {0, 1, 3});
}

TEST_F(Tutorial, TheTerrainPicturesShowTheGroundWhereItsLinesAre) {
    ExpectTerrainOnTheLines("tutorial_ground_", 6, 1290.0f, 1430.0f);
}

// ---- The waterfall stage -------------------------------------------------------------------

namespace {

class WaterfallStage : public Stage0 {
protected:
    std::uint32_t LevelIndex() const override { return 1; }
};

struct VineFamily {
    const char* prefix;
    const char* className;
    int lastIndex;
};
const VineFamily kVineFamilies[] = {{"vine", "Vines", 15},   {"vinea", "Vines_a", 15}, {"vineb", "Vines_b", 16},
                                    {"vinec", "Vines_c", 6}, {"vined", "Vines_d", 7},  {"vinee", "Vines_e", 12}};

} // namespace

TEST_F(WaterfallStage, HoldsEveryObjectItsClassesLookUpWithTheAnimationsTheyCount) {
    const ExpectedObject objects[] = {
        // 12 climbing, 13 sliding, 14 over a vine's top (frames 0..11).
        {"character", "CharacterClass_S1", 1, 15, {{0, 1}, {1, 2}, {3, 1}, {4, 2}, {5, 4}, {6, 6}, {7, 14}, {8, 12}, {9, 22}, {11, 9}, {12, 1}, {13, 1}, {14, 12}}},
        {"spear", "SpearClass_S1", 1, 1, {}},
        {"camera0", "Camera0Class_S1", 1, 0, {}},
        // The throw lets go at frame 6 and ends at 10; the knock steadies at 9; dying lies at 6.
        {"monkey0", "MonkeyClass", 1, 4, {{0, 11}, {1, 10}, {2, 7}, {3, 1}}},
        {"monkey1", "MonkeyClass", 1, 4, {{0, 11}, {1, 10}, {2, 7}, {3, 1}}},
        // Copies take a random frame 0..3 of either kind.
        {"rfruit", "MonkeyProjectile", 1, 2, {{0, 4}, {1, 4}}},
        {"debris", nullptr, 1, 1, {{0, 3}}},
        {"droplets", nullptr, 1, 1, {{0, 3}}},
        {"rock", nullptr, 2, 0, {}},  // the rock and its crash
        {"water", "Water_S1", 1, 1, {}},
        {"mushroom", "Mushroom_S1", 2, 1, {}},
        {"pink", "Mushroom_S1", 1, 1, {}},
        {"static_s0", nullptr, 1, 1, {}},
        {"static_s0end", nullptr, 1, 1, {}},
        {"birdcharge", "BirdGlowClass", 1, 1, {}},
        {"emotion", nullptr, 1, 2, {{0, 1}, {1, 1}}},
        // The power levels 0..3 and the head overlay of each.
        {"power", nullptr, 1, 1, {{0, 4}}},
        {"morpher", nullptr, 1, 1, {{0, 4}}},
        {"charger", nullptr, 1, 1, {}},
        {"spearArrow", nullptr, 1, 1, {}},
        {"leftHint", nullptr, 1, 1, {}},
        {"rightHint", nullptr, 1, 1, {}},
    };
    for (const ExpectedObject& expected : objects) ExpectObjectIn(*m_Level, expected);
    // Every vine: each segment from 0 to its last, of its family's class, nothing beyond.
    for (const VineFamily& family : kVineFamilies) {
        SCOPED_TRACE(family.prefix);
        for (int i = 0; i <= family.lastIndex + 1; ++i) {
            const std::string name = family.prefix + std::to_string(i);
            const auto found = Named(*m_Level, name.c_str());
            if (i > family.lastIndex) {
                EXPECT_TRUE(found.empty()) << name;
                continue;
            }
            ASSERT_EQ(found.size(), 1u) << name;
            EXPECT_STREQ(found[0]->GetClassName(), family.className) << name;
            EXPECT_NE(found[0]->GetCollisionObject(), nullptr) << name;
            EXPECT_NE(found[0]->GetPhysicsId(), 0u) << name << " hangs by springs";
        }
    }
    for (const char* name : {"spearTouch", "slidePS", "torch"})
        EXPECT_NE(dynamic_cast<Kelvane::ParticleSystem*>(One(name)), nullptr) << name;
    for (const char* name : {"die", "eat", "jump", "throw", "snore", "morp", "spearLanding", "knock", "monkey_attack",
                             "monkey_fall", "monkey_die", "drowned", "waterfall"})
        EXPECT_NE(dynamic_cast<Kelvane::Sound*>(One(name)), nullptr) << name;
    // "rock" names both the rock and its crash.
    const auto rocks = Named(*m_Level, "rock");
    EXPECT_TRUE(std::any_of(rocks.begin(), rocks.end(), [](Kelvane::GameObject* o) { return dynamic_cast<Kelvane::Sound*>(o); }));
    EXPECT_TRUE(std::any_of(rocks.begin(), rocks.end(), [](Kelvane::GameObject* o) {
        return std::string(o->GetClassName()) == "Rock_S1";
    }));
}

// The respawn points of the hunter and the spear stand on ground; the vines' tops are just
// below a raised ledge they lead onto and their bottoms within reach of ground below; the
// monkeys hide above their branch with the tree's wall below it and the ground under it
// below y -200 (where a knocked monkey counts as fallen); the pool lies in a pit; the goal
// is on the far meadow; ground runs under all the camera shows.
TEST_F(WaterfallStage, TheGroundIsWhereTheClassesPutThings) {
    EXPECT_EQ(LineIds(), (std::set<std::uint32_t>{0, 1, 2, 4, 10}));
    ExpectStandingOnGround("hunter on the ledge", -946, 428, 28, 8);
    ExpectStandingOnGround("hunter on the meadow", -626, -272, 28, 8);
    ExpectStandingOnGround("hunter on the terrace", 1010, 210, 28, 8);
    ExpectStandingOnGround("spear on the meadow", 510, -275, 31, 8);
    ExpectStandingOnGround("spear on the shelf", 940, 348, 31, 8);
    Kelvane::GameObject* hunter = One("character");
    ASSERT_NE(hunter, nullptr);
    EXPECT_FLOAT_EQ(hunter->GetPositionX(), -946.0f) << "it wakes on the ledge";

    for (const VineFamily& family : kVineFamilies) {
        SCOPED_TRACE(family.prefix);
        Kelvane::GameObject* top = One((family.prefix + std::string("0")).c_str());
        Kelvane::GameObject* bottom = One((family.prefix + std::to_string(family.lastIndex)).c_str());
        ASSERT_NE(top, nullptr);
        ASSERT_NE(bottom, nullptr);
        // Over the top the hunter is put 36 above the top segment: on a ledge beside it.
        bool ledge = false;
        for (float side : {-12.0f, 12.0f}) {
            const std::optional<float> under = SurfaceBelow(top->GetPositionX() + side, top->GetPositionY() + 36.0f);
            if (under && top->GetPositionY() + 36.0f - 28.0f - *under <= 8.0f) ledge = true;
        }
        EXPECT_TRUE(ledge) << "a ledge to step onto at the top";
        EXPECT_LT(bottom->GetPositionY(), top->GetPositionY());
    }
    // The meadow's vine hangs just above the head of a hunter standing on the meadow: he
    // walks under it to the monkeys' tree and catches it with a running jump.
    const float vineBottom = One("vine15")->GetPositionY() - 15.0f;
    const float headOnTheMeadow = -304.0f + 28.0f + 24.0f;
    EXPECT_GT(vineBottom, headOnTheMeadow);
    EXPECT_LT(vineBottom, headOnTheMeadow + 20.0f);

    for (const char* name : {"monkey0", "monkey1"}) {
        Kelvane::GameObject* monkey = One(name);
        ASSERT_NE(monkey, nullptr);
        EXPECT_FLOAT_EQ(monkey->GetPositionY(), 115.0f) << name;
        EXPECT_GT(monkey->GetPositionX(), 450.0f) << name << " right of where the hunter wakes it";
        const std::optional<float> branch = SurfaceBelow(monkey->GetPositionX(), 115.0f);
        ASSERT_TRUE(branch.has_value()) << name;
        EXPECT_GT(*branch, -200.0f) << name << " rests on its branch";
        const std::optional<float> ground = SurfaceBelow(monkey->GetPositionX(), *branch - 1.0f);
        ASSERT_TRUE(ground.has_value()) << name;
        EXPECT_LT(*ground + 24.0f, -200.0f) << name << " falls to ground low enough to count as fallen";
    }
    // The monkeys hide whenever the hunter is left of x 400, and a charge takes about 415
    // units of walking to build.
    constexpr float kChargeRunUpEnd = 400.0f + 415.0f + 12.0f;
    bool treeWall = false;
    for (const Line& line : m_Lines)
        if (line.id == 4 && line.a.x > kChargeRunUpEnd && line.a.x < 1240.0f && std::min(line.a.y, line.b.y) <= -300.0f)
            treeWall = true;
    EXPECT_TRUE(treeWall) << "the tree the charging hunter knocks the monkeys off, a charge's run-up right of x 400";

    Kelvane::GameObject* water = One("water");
    ASSERT_NE(water, nullptr);
    const std::optional<float> poolFloor = SurfaceBelow(water->GetPositionX(), water->GetPositionY());
    ASSERT_TRUE(poolFloor.has_value());
    EXPECT_LT(*poolFloor, -304.0f) << "the pool lies below the meadows";
    ExpectGoalRightOf(water->GetPositionX());
    ExpectGroundUnderTheView(-1024.0f, 3068.0f, 2000.0f, {0, 1, 3});
}

TEST_F(WaterfallStage, TheTerrainPicturesShowTheGroundWhereItsLinesAre) {
    ExpectTerrainOnTheLines("stage1_ground_", 6, 1230.0f, 1570.0f);
}

// ---- The summit stage ---------------------------------------------------------------------

namespace {

class SummitStage : public Stage0 {
protected:
    std::uint32_t LevelIndex() const override { return 2; }
    bool HasLine(std::uint32_t id, std::uint8_t z, float x0, float x1, float y) const {
        return std::any_of(m_Lines.begin(), m_Lines.end(), [&](const Line& line) {
            return line.id == id && line.z == z && std::min(line.a.x, line.b.x) <= x0 && std::max(line.a.x, line.b.x) >= x1 &&
                   std::fabs(line.a.y - y) < 0.5f && std::fabs(line.b.y - y) < 0.5f;
        });
    }
};

} // namespace

// The hunter, the spear, the camera, the golden bird and its flock, the birds' templates
// and the ending's pieces, each of the class that looks it up and with the animations and
// frames its machines index: the hunter's 14 is its hovering fall, the golden bird's 3 its
// meat, a companion lies as meat on frame 2 of its fall; "power" shows levels 0 to 4, the
// credit pages are frames 0 to 9 and the fade's second look is the closing scene's dawn.
TEST_F(SummitStage, HoldsEveryObjectItsClassesLookUpWithTheAnimationsTheyCount) {
    const ExpectedObject objects[] = {
        {"character", "CharacterClass_S2", 1, 15, {{0, 1}, {1, 2}, {3, 1}, {4, 2}, {5, 4}, {6, 6}, {7, 14}, {8, 12}, {9, 22}, {10, 1}, {11, 9}, {14, 1}}},
        {"spear", "SpearClass_S2", 1, 1, {}},
        {"camera0", "Camera0Class_S2", 1, 0, {}},
        {"gbird", "SuperBirdClass", 1, 4, {{0, 2}, {1, 2}, {2, 2}, {3, 1}}},
        {"birdcharge", "BirdGlowClass", 1, 1, {}},
        // Copies take frame 0 or 1 at random.
        {"birdshit", "BirdShitClass", 1, 1, {{0, 2}}},
        {"credit", nullptr, 1, 1, {{0, 10}}},
        {"fade", nullptr, 1, 2, {{0, 1}, {1, 1}}},
        {"power", nullptr, 1, 1, {{0, 5}}},
        {"morpher", nullptr, 1, 1, {{0, 4}}},
        {"emotion", nullptr, 1, 2, {{0, 1}, {1, 1}}},
        {"sun", nullptr, 1, 1, {}},
        {"charger", nullptr, 1, 1, {}},
        {"spearArrow", nullptr, 1, 1, {}},
        {"leftHint", nullptr, 1, 1, {}},
        {"leftArrow", nullptr, 1, 1, {}},
        {"rightHint", nullptr, 1, 1, {}},
        {"rightArrow", nullptr, 1, 1, {}},
    };
    for (const ExpectedObject& expected : objects) ExpectObjectIn(*m_Level, expected);
    for (int i = 0; i <= 9; ++i) {
        const std::string name = "bird" + std::to_string(i);
        if (i == 9) {
            EXPECT_TRUE(Named(*m_Level, name.c_str()).empty()) << "nine companions, no more";
            continue;
        }
        ExpectObjectIn(*m_Level, {name.c_str(), "BirdBuddyClass", 1, 3, {{0, 2}, {1, 2}, {2, 3}}});
    }
    // The birds and their droppings are bodies the spear and the ground meet.
    for (const char* name : {"gbird", "bird0", "bird8", "birdshit", "character", "spear"}) {
        Kelvane::GameObject* object = One(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_NE(object->GetCollisionObject(), nullptr) << name;
        EXPECT_NE(object->GetPhysicsId(), 0u) << name;
    }
    EXPECT_TRUE(One("birdshit")->GetCollisionObject()->GetCanCollid(1)) << "the golden bird's droppings meet the flock's level";
    // The dropping splashes through its own circle of user id 7, on both of its frames.
    const Collision2D::CollisionActor* droppingActor = One("birdshit")->GetCollisionObject()->GetCollisionActor();
    ASSERT_NE(droppingActor, nullptr);
    for (std::int32_t frame = 0; frame < 2; ++frame) {
        const Collision2D::CollisionFrame* shape = droppingActor->FindFrame(0, frame);
        ASSERT_NE(shape, nullptr) << "frame " << frame;
        ASSERT_GE(shape->GetCircleCount(), 1u) << "frame " << frame;
        EXPECT_EQ(shape->GetCircle(0)->GetUserId(), 7u) << "frame " << frame;
    }
    // The credit pages, the walls and the closing scene are moved by velocities; the closing
    // scene is drawn over the fade, in the screen's middle.
    for (const char* name : {"credit", "rcliff0", "rcliff1", "lcliff0", "lcliff1", "fruit", "dancer", "msg"}) {
        Kelvane::GameObject* object = One(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_NE(dynamic_cast<Kelvane::Sprite*>(object), nullptr) << name;
        EXPECT_NE(object->GetPhysicsId(), 0u) << name << " has a body for its velocity";
    }
    for (const char* name : {"fruit", "dancer", "msg"}) {
        auto* sprite = dynamic_cast<Kelvane::Sprite*>(One(name));
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_TRUE(sprite->IsHUDObject()) << name;
        EXPECT_GT(sprite->GetZ(), One("fade")->GetZ()) << name;
    }
    EXPECT_FALSE(One("credit")->GetVisible()) << "the credits wait for the goal";
    for (const char* name : {"spearTouch", "slidePS", "torch"})
        EXPECT_NE(dynamic_cast<Kelvane::ParticleSystem*>(One(name)), nullptr) << name;
    for (const char* name : {"die", "eat", "jump", "throw", "snore", "morp", "spearLanding", "birdFly", "birdDie",
                             "allFlapping", "shit2", "golden_bird"})
        EXPECT_NE(dynamic_cast<Kelvane::Sound*>(One(name)), nullptr) << name;
    // The call is placed where the golden bird patrols: the camera sets its volume by the
    // hunter's distance from it.
    EXPECT_FLOAT_EQ(One("golden_bird")->GetPositionX(), One("gbird")->GetPositionX());
}

// The hunter is put back at the camp and the spear on the meadow, both on ground; the
// golden bird patrols 400 to each side of its start with its flock 144 beyond it, all
// over the summit's ground and short of the barrier that keeps the hunter from the cliff
// until it has the bird's power (so that every bird brought down is meat within reach);
// the goal spans the gorge below the cliff on the level the hunter leaves after the
// credits, with a line that kills at every power level below it and below y -1500, where
// the ending's death counts; the gorge's walls stand either side of it.
TEST_F(SummitStage, TheGroundIsWhereTheClassesPutThings) {
    EXPECT_EQ(LineIds(), (std::set<std::uint32_t>{0, 2, 9, 10}));
    ExpectStandingOnGround("hunter at the camp", -702, -365, 28, 8);
    ExpectStandingOnGround("spear on the meadow", 44, -275, 31, 8);
    Kelvane::GameObject* hunter = One("character");
    ASSERT_NE(hunter, nullptr);
    EXPECT_FLOAT_EQ(hunter->GetPositionX(), -702.0f) << "it wakes where it is put back";
    EXPECT_FLOAT_EQ(hunter->GetPositionY(), -365.0f);

    Kelvane::GameObject* bird = One("gbird");
    ASSERT_NE(bird, nullptr);
    const float from = bird->GetPositionX() - 400.0f - 144.0f, to = bird->GetPositionX() + 400.0f + 144.0f;
    float barrier = 1.0e6f;
    for (const Line& line : m_Lines)
        if (line.z == 5 && line.id == 2) barrier = std::min(barrier, line.a.x);
    EXPECT_LT(to, barrier) << "the flock flies short of the barrier";
    EXPECT_LT(barrier, 1660.0f) << "the barrier stands before the edge where the hunter leaps by itself";
    for (float x = from; x <= to; x += 16.0f) {
        const std::optional<float> ground = SurfaceBelow(x, bird->GetPositionY() - 120.0f);
        ASSERT_TRUE(ground.has_value()) << x;
        EXPECT_LT(*ground + 28.0f + 60.0f, bird->GetPositionY() - 120.0f) << "the flock flies over the hunter's head at " << x;
    }
    // The spear meets its own barrier before the cliff's edge; the hunter never meets it.
    bool spearBarrier = false;
    for (const Line& line : m_Lines)
        if (line.z == 2 && line.id == 2 && line.a.x > to && line.a.x < 1700.0f) spearBarrier = true;
    EXPECT_TRUE(spearBarrier);

    // The cliff's face at 1700 and the far side at 2400 hold the gorge.
    EXPECT_TRUE(HasLine(10, 1, 1710.0f, 2390.0f, -1100.0f)) << "the goal across the gorge, on level 1";
    const std::optional<float> deep = SurfaceBelow(2050.0f, -1101.0f, {9});
    ASSERT_TRUE(deep.has_value()) << "a deadly line below the goal";
    EXPECT_LT(*deep + 28.0f, -1500.0f) << "dying there ends the game";
    for (const Line& line : m_Lines) {
        if (line.id == 9) {
            EXPECT_EQ(line.z, 0) << "on the level the hunter keeps";
        }
    }
    for (const Line& line : m_Lines) {
        if (line.id == 0) {
            EXPECT_EQ(line.z, 0) << "the spear and the birds land on all ground";
        }
    }
    Kelvane::GameObject* left = One("lcliff0");
    Kelvane::GameObject* right = One("rcliff0");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_LT(left->GetPositionX(), 1700.0f);
    EXPECT_GT(right->GetPositionX(), 2400.0f);
    for (int i = 0; i < 2; ++i) {
        const std::string index = std::to_string(i);
        EXPECT_FLOAT_EQ(One(("lcliff" + index).c_str())->GetPositionY(), One(("rcliff" + index).c_str())->GetPositionY())
            << "a pair side by side";
    }
    EXPECT_FLOAT_EQ(std::fabs(One("lcliff0")->GetPositionY() - One("lcliff1")->GetPositionY()), 600.0f)
        << "the pairs one above the other, as they wrap";
    // Ground under all the camera shows left of the gorge.
    ExpectGroundUnderTheView(-1024.0f, 1690.0f, 2000.0f);
}

TEST_F(SummitStage, TheTerrainPicturesShowTheGroundWhereItsLinesAre) {
    ExpectTerrainOnTheLines("stage2_ground_", 6, 1690.0f, 3800.0f);
}

namespace {

// The real game from its logo to the first stage, with the script's kept values freed
// before the game goes.
class Stage0Play : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Harness.PlayFromTheLogo());
        m_Harness.Step(3);
        m_Harness.Game().levelComplete = true;
        ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == 0u; }, 60), -1) << "the first stage";
        m_Harness.Step(1);
    }

    GameTest::GameHarness m_Harness;
};

} // namespace

// The hunter on the ground the level lays (its outline and body as the script gives
// them), walking down from the camp, and put back at each of its respawn points standing
// on the ground there.
TEST_F(Stage0Play, TheHunterStandsAndWalksOnTheStagesGround) {
    GameTest::GameHarness& harness = m_Harness;
    Kelvane::Sprite* hunter = GameTest::Find("character");
    ASSERT_NE(hunter, nullptr);

    // Asleep at the camp on the hill (ground at y -144, the outline's bottom 28 below).
    harness.Step(120);
    EXPECT_NEAR(hunter->GetPositionX(), -820.0f, 1.0f);
    EXPECT_NEAR(hunter->GetPositionY(), -144.0f + 28.0f, 6.0f) << "standing on the hill, not falling through";

    // Woken, it walks right and down the slope onto the meadow at y -300.
    const int right = Input::kKeyA + ('D' - 'A');
    harness.PressKey(right);
    harness.Step(60);
    harness.SetKey(right, true);
    harness.StepUntil([&] { return hunter->GetPositionX() > -100.0f; }, 600);
    harness.SetKey(right, false);
    harness.Step(30);
    EXPECT_GT(hunter->GetPositionX(), -100.0f) << "it walks";
    EXPECT_NEAR(hunter->GetPositionY(), -300.0f + 28.0f, 6.0f) << "on the meadow";

    // Each place the game puts it back to: it stays on the ground there.
    const struct {
        float x, y;
    } respawns[] = {{400.0f, -271.0f}, {-820.0f, -112.0f}, {2770.0f, -253.0f}};
    for (const auto& respawn : respawns) {
        SCOPED_TRACE(respawn.x);
        hunter->SetOldPosition(Math::Point2D(respawn.x, respawn.y));
        harness.Step(90);
        EXPECT_NEAR(hunter->GetPositionX(), respawn.x, 2.0f);
        EXPECT_NEAR(hunter->GetPositionY(), respawn.y, 8.0f);
    }
}

// The bull hit by the spear charges from its home, fells the two trees in its way and dies
// against the ledge's wall, where the hunter can reach it to eat it; the hunter, asleep on
// the ledge, never jumps, so the bull never gives up the charge.
TEST_F(Stage0Play, TheChargingBullFellsItsTreesAndDiesAgainstTheLedge) {
    auto* bull = Kelvane::FindObject<BullClass>("bull");
    auto* hunter = GameTest::Find("character");
    ASSERT_NE(bull, nullptr);
    ASSERT_NE(hunter, nullptr);
    hunter->SetOldPosition(Math::Point2D(1330.0f, -132.0f));
    m_Harness.Step(30);
    EXPECT_NEAR(bull->GetPositionY(), -285.0f + 44.0f, 6.0f) << "the bull stands on its plain";
    bull->hitBySpear = true;
    ASSERT_NE(m_Harness.StepUntil([&] { return bull->dead; }, 900), -1) << "the bull reaches the wall";
    EXPECT_NEAR(bull->GetPositionX(), 1460.0f + 52.0f, 30.0f) << "against the ledge's right wall";
    const char* const trees[] = {"tree0", "tree1"};
    for (const char* name : trees) {
        auto* tree = Kelvane::FindObject<BullTreeClass>(name);
        ASSERT_NE(tree, nullptr) << name;
        EXPECT_TRUE(tree->falling) << name << " struck by the bull on its way";
    }
    m_Harness.Step(240);
    EXPECT_EQ(bull->GetCurrentAnimationIndex(), BullClass::kDeadAnimation) << "lying dead";
    EXPECT_NEAR(bull->GetPositionX(), 1460.0f + 52.0f, 40.0f);
    for (const char* name : trees) EXPECT_TRUE(Kelvane::FindObject<BullTreeClass>(name)->landed) << name << " lies felled";
}

// The way to the goal: with the bull's power the hunter charges along the plain into the
// great tree, which falls across the chasm; it crosses on the trunk and reaches the gate.
TEST_F(Stage0Play, TheChargeFellsTheGreatTreeAcrossTheChasmToTheGate) {
    auto* hunter = Kelvane::FindObject<CharacterClass>("character");
    auto* tree = Kelvane::FindObject<TreeClass>("tree");
    ASSERT_NE(hunter, nullptr);
    ASSERT_NE(tree, nullptr);
    // As after the bull is eaten: gone, and its power the hunter's.
    auto* bull = Kelvane::FindObject<BullClass>("bull");
    ASSERT_NE(bull, nullptr);
    bull->Destroy();
    hunter->SetOldPosition(Math::Point2D(2300.0f, -253.0f));
    const int right = Input::kKeyA + ('D' - 'A');
    m_Harness.Step(30);
    m_Harness.PressKey(right);  // wakes
    m_Harness.Step(90);
    hunter->powerLevel = 2;
    hunter->ApplyPowerLevel();
    m_Harness.Step(90);  // the transformation
    m_Harness.SetKey(right, true);
    const int charged = m_Harness.StepUntil([&] { return hunter->walkForce == 480; }, 400);
    EXPECT_NE(charged, -1) << "a charge after two seconds' walk";
    ASSERT_NE(m_Harness.StepUntil([&] { return tree->falling || tree->landed; }, 600), -1) << "the charge reaches the tree";
    EXPECT_LT(hunter->GetPositionX(), tree->GetPositionX()) << "struck from the left";
    ASSERT_NE(m_Harness.StepUntil([&] { return tree->landed && !tree->falling; }, 400), -1) << "it lies still";
    EXPECT_NEAR(tree->GetRotationAngle(), -90.0f, 0.5f);
    m_Harness.StepUntil([&] { return hunter->won || hunter->GetPositionY() < -400.0f; }, 900);
    m_Harness.SetKey(right, false);
    EXPECT_TRUE(hunter->won) << "over the trunk to the gate; the hunter is at (" << hunter->GetPositionX() << ", "
                             << hunter->GetPositionY() << ")";
}

// The ledge (140 above the meadow) stops the hunter's own jump; the golden bunny's power
// (power level 1) carries it up.
TEST_F(Stage0Play, OnlyTheGoldenBunnysPowerJumpsOntoTheLedge) {
    auto* hunter = Kelvane::FindObject<CharacterClass>("character");
    ASSERT_NE(hunter, nullptr);
    const int right = Input::kKeyA + ('D' - 'A');
    const int jump = Input::kKeyA + ('W' - 'A');
    hunter->SetOldPosition(Math::Point2D(1100.0f, -271.0f));
    m_Harness.Step(30);
    m_Harness.PressKey(right);  // wakes
    m_Harness.Step(90);
    // Up against the ledge's wall, jumping again and again.
    auto tryTheLedge = [&] {
        m_Harness.SetKey(right, true);
        m_Harness.Step(60);
        float highest = hunter->GetPositionY();
        for (int i = 0; i < 4; ++i) {
            m_Harness.SetKey(jump, true);
            for (int f = 0; f < 40; ++f) {
                m_Harness.Step(1);
                highest = std::max(highest, hunter->GetPositionY());
            }
            m_Harness.SetKey(jump, false);
            m_Harness.Step(20);
        }
        m_Harness.SetKey(right, false);
        m_Harness.Step(30);
        return highest;
    };
    const float ownJump = tryTheLedge();
    EXPECT_LT(hunter->GetPositionX(), 1200.0f) << "still below the ledge";
    EXPECT_GT(ownJump, -271.0f + 30.0f) << "it did jump";
    EXPECT_LT(ownJump, -160.0f + 28.0f) << "not up to the ledge's top";

    hunter->powerLevel = 1;
    hunter->ApplyPowerLevel();
    m_Harness.Step(90);  // the transformation
    m_Harness.SetKey(right, true);
    m_Harness.SetKey(jump, true);
    m_Harness.StepUntil([&] { return hunter->GetPositionX() > 1230.0f; }, 300);
    m_Harness.SetKey(right, false);
    m_Harness.SetKey(jump, false);
    m_Harness.Step(60);
    EXPECT_GT(hunter->GetPositionX(), 1200.0f) << "on the ledge";
    EXPECT_NEAR(hunter->GetPositionY(), -160.0f + 28.0f, 6.0f);
}

namespace {

// The real game from its logo to the tutorial.
class TutorialPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Harness.PlayFromTheLogo());
        m_Harness.Step(1);
    }

    // Once the hunter lies asleep, W wakes it, and D walks it right until it is past x
    // (or 900 frames went by); then it stands 40 frames.
    template <class Hunter>
    void WakeAndWalkRightPast(Hunter* hunter, float x) {
        ASSERT_NE(m_Harness.StepUntil([&] { return hunter->GetCurrentFrameIndex() == 0 && !hunter->IsPlaying(); }, 300),
                  -1)
            << "lying asleep";
        m_Harness.PressKey(kUpKey);
        m_Harness.Step(120);
        EXPECT_FALSE(hunter->asleep);
        m_Harness.SetKey(kRightKey, true);
        m_Harness.StepUntil([&] { return hunter->GetPositionX() > x; }, 900);
        m_Harness.SetKey(kRightKey, false);
        m_Harness.Step(40);
    }

    // Put back at (x, y), as a respawn puts it, the hunter is still there 90 frames later.
    void ExpectStaysWherePutBack(Kelvane::Sprite* hunter, float x, float y) {
        hunter->SetOldPosition(Math::Point2D(x, y));
        m_Harness.Step(90);
        EXPECT_NEAR(hunter->GetPositionX(), x, 2.0f);
        EXPECT_NEAR(hunter->GetPositionY(), y, 8.0f);
    }

    // Put at (x, y), the hunter settles 30 frames, then walks right for `frames` with D
    // held (still held after).
    void WalkRightFrom(Kelvane::Sprite* hunter, float x, float y, int frames) {
        hunter->SetOldPosition(Math::Point2D(x, y));
        m_Harness.Step(30);
        m_Harness.SetKey(kRightKey, true);
        m_Harness.Step(frames);
    }

    static constexpr int kRightKey = Input::kKeyA + ('D' - 'A');
    static constexpr int kUpKey = Input::kKeyA + ('W' - 'A');
    GameTest::GameHarness m_Harness;
};

} // namespace

// The hunter wakes on the hill where it is put back, slides down onto the meadow, and
// across the pit walks to the goal, which lets it through only once the pineapple's meal
// has given it collision Z 10.
TEST_F(TutorialPlay, TheHunterWakesOnTheHillSlidesDownAndIsLetThroughTheGoalByThePineapple) {
    auto* hunter = Kelvane::FindObject<CharacterClass_T>("character");
    ASSERT_NE(hunter, nullptr) << "the tutorial's hunter is a CharacterClass_T";
    m_Harness.Step(120);
    EXPECT_NEAR(hunter->GetPositionX(), -750.0f, 1.0f);
    EXPECT_NEAR(hunter->GetPositionY(), -129.0f + 28.0f, 6.0f) << "asleep on the hill, not falling through";

    const int right = kRightKey;
    ASSERT_NO_FATAL_FAILURE(WakeAndWalkRightPast(hunter, 100.0f));
    EXPECT_GT(hunter->GetPositionX(), 100.0f) << "down the slide and along the meadow";
    EXPECT_NEAR(hunter->GetPositionY(), -256.0f + 28.0f, 6.0f) << "on the meadow";
    EXPECT_FALSE(hunter->dead);

    // Put back on the hill, it stays there.
    ExpectStaysWherePutBack(hunter, -750.0f, -101.0f);

    // Past the pit, walking right: the goal holds it back without the pineapple's meal.
    WalkRightFrom(hunter, 2600.0f, -228.0f, 300);
    EXPECT_NEAR(hunter->GetPositionX(), 2900.0f - 12.0f, 20.0f) << "against the goal";
    EXPECT_EQ(m_Harness.Level(), 5u);
    EXPECT_FALSE(hunter->levelFinished);
    // As eating the pineapple leaves it.
    Collision2D::DynamicObject* collision = hunter->GetCollisionObject();
    ASSERT_NE(collision, nullptr);
    collision->SetZCollision(10);
    collision->SetCanCollid(10, true);
    EXPECT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() != 5u || hunter->levelFinished; }, 400), -1)
        << "the goal reached; the hunter is at (" << hunter->GetPositionX() << ", " << hunter->GetPositionY() << ")";
    m_Harness.SetKey(right, false);
}

// The waterfall stage in the real game, reached through the tutorial and the first stage:
// the hunter wakes on its ledge and stands at each of its respawn points, on the raised
// terrace as on the meadow.
TEST_F(TutorialPlay, TheWaterfallStagesHunterStandsWhereItIsPutBack) {
    m_Harness.Game().levelComplete = true;
    ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == 0u; }, 120), -1) << "the first stage";
    m_Harness.Step(3);
    m_Harness.Game().levelComplete = true;
    ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == 1u; }, 120), -1) << "the waterfall stage";
    m_Harness.Step(1);
    auto* hunter = Kelvane::FindObject<CharacterClass_S1>("character");
    ASSERT_NE(hunter, nullptr) << "the stage's hunter is a CharacterClass_S1";
    m_Harness.Step(120);
    EXPECT_NEAR(hunter->GetPositionX(), -946.0f, 1.0f);
    EXPECT_NEAR(hunter->GetPositionY(), 428.0f, 6.0f) << "asleep on its ledge";
    const struct {
        float x, y;
    } respawns[] = {{-946.0f, 428.0f}, {-626.0f, -272.0f}, {1010.0f, 210.0f}};
    for (const auto& respawn : respawns) {
        SCOPED_TRACE(respawn.x);
        hunter->SetOldPosition(Math::Point2D(respawn.x, respawn.y));
        m_Harness.Step(90);
        EXPECT_NEAR(hunter->GetPositionX(), respawn.x, 2.0f);
        EXPECT_NEAR(hunter->GetPositionY(), respawn.y, 8.0f);
        EXPECT_FALSE(hunter->dead);
    }
}

// The summit stage in the real game, reached through the tutorial and the two stages: the
// golden bird patrols with its flock about it; the hunter wakes at the camp, stands where
// it is put back, and is held back from the cliff's edge until the golden bird's power is
// its own; then it leaps by itself, floats down the gorge and lands on the goal, which
// starts the ending, and the ending plays through to the menu.
TEST_F(TutorialPlay, TheSummitStagesHunterReachesTheGoalOnlyWithTheGoldenBirdsPowerAndTheEndingLeadsToTheMenu) {
    for (std::uint32_t next : {0u, 1u, 2u}) {
        m_Harness.Game().levelComplete = true;
        ASSERT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == next; }, 120), -1) << "level " << next;
        m_Harness.Step(3);
    }
    auto* hunter = Kelvane::FindObject<CharacterClass_S2>("character");
    ASSERT_NE(hunter, nullptr) << "the stage's hunter is a CharacterClass_S2";
    auto* bird = Kelvane::FindObject<SuperBirdClass>("gbird");
    ASSERT_NE(bird, nullptr) << "the golden bird is a SuperBirdClass";
    const float start = bird->GetPositionX();
    m_Harness.Step(120);
    EXPECT_NEAR(hunter->GetPositionX(), -702.0f, 1.0f);
    EXPECT_NEAR(hunter->GetPositionY(), -365.0f, 6.0f) << "asleep at the camp, not falling through";
    EXPECT_GT(std::fabs(bird->GetPositionX() - start), 20.0f) << "the golden bird flies";
    EXPECT_LE(std::fabs(bird->GetPositionX() - start), 400.0f + 12.0f) << "within its patrol";
    for (int i = 0; i < 9; ++i) {
        auto* companion = Kelvane::FindObject<BirdBuddyClass>(("bird" + std::to_string(i)).c_str());
        ASSERT_NE(companion, nullptr) << i;
        EXPECT_LT(std::hypot(companion->GetPositionX() - bird->GetPositionX(), companion->GetPositionY() - bird->GetPositionY()),
                  160.0f) << "companion " << i << " circles the golden bird";
    }

    const int right = kRightKey;
    ASSERT_NO_FATAL_FAILURE(WakeAndWalkRightPast(hunter, 300.0f));
    EXPECT_GT(hunter->GetPositionX(), 300.0f) << "up the rise and along the meadow";
    EXPECT_NEAR(hunter->GetPositionY(), -309.0f + 28.0f, 6.0f) << "on the meadow";
    EXPECT_FALSE(hunter->dead);

    // Put back at the camp, it stays there.
    ExpectStaysWherePutBack(hunter, -702.0f, -365.0f);

    // Beyond the golden bird's reach on the summit, walking right: the barrier holds it.
    WalkRightFrom(hunter, 1480.0f, -222.0f, 240);
    EXPECT_LT(hunter->GetPositionX(), 1620.0f) << "held back from the cliff";
    EXPECT_GT(hunter->GetPositionX(), 1560.0f) << "against the barrier";
    EXPECT_NEAR(hunter->GetPositionY(), -250.0f + 28.0f, 8.0f);
    EXPECT_FALSE(hunter->dead);

    // As eating the golden bird leaves it: power level 4 opens the way.
    hunter->powerLevel = 4;
    hunter->ApplyPowerLevel();
    const int landed = m_Harness.StepUntil([&] { return hunter->GameSM->GetCurrentIndex() == CharacterClass::kWin; }, 1500);
    m_Harness.SetKey(right, false);
    ASSERT_NE(landed, -1) << "the goal reached; the hunter is at (" << hunter->GetPositionX() << ", "
                          << hunter->GetPositionY() << ")";
    EXPECT_FALSE(hunter->dead) << "floated down, not fallen";
    EXPECT_GT(hunter->GetPositionX(), 1700.0f);
    EXPECT_LT(hunter->GetPositionX(), 2400.0f);
    EXPECT_NEAR(hunter->GetPositionY(), -1100.0f + 28.0f, 12.0f) << "on the sea of clouds";
    auto* camera = Kelvane::FindObject<Camera0Class_S2>("camera0");
    ASSERT_NE(camera, nullptr);
    EXPECT_GT(camera->minX, 0) << "the view has moved on past the cliff";
    m_Harness.Step(5);
    EXPECT_TRUE(GameTest::Find("credit")->GetVisible()) << "the credits begin";

    // The credits over, the hunter sinks through the clouds to its end below y -1500: the
    // screen fades to the dawn, the closing scene plays and the game goes back to the menu.
    ASSERT_NE(m_Harness.StepUntil([&] { return hunter->GameSM->GetCurrentIndex() == CharacterClass::kTransit; }, 4000), -1)
        << "the ending's fade; the hunter is at (" << hunter->GetPositionX() << ", " << hunter->GetPositionY()
        << "), page " << hunter->creditPage;
    EXPECT_LT(hunter->GetPositionY(), -1500.0f);
    EXPECT_TRUE(hunter->dead);
    EXPECT_EQ(GameTest::Find("fade")->GetCurrentAnimationIndex(), 1) << "the dawn behind the closing scene";
    EXPECT_NE(m_Harness.StepUntil([&] { return m_Harness.Level() == 3u; }, 1500), -1) << "back to the menu";
}

} // namespace GameLevelsScriptTestFile
