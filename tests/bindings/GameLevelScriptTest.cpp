// A whole game running a level that a Lua script builds: two layers, a box with a rigid
// body falling onto a static floor. The box comes to rest on the floor and stays there, a
// level switch builds everything anew (with a second box that lands on the first), and
// nothing is left behind at shutdown (the sanitizer run checks the memory). The game owns
// the window (Xvfb).
#include "BindingTestSupport.h"

#include "collision/CollisionEngine.h"
#include "collision/KelRect.h"
#include "core/ErrorReport.h"
#include "core/ScriptUserdata.h"
#include "core/SmartPointer.h"
#include "framework/Game.h"
#include "framework/GameObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "physics/MassProperties.h"
#include "physics/PhysicsEngine.h"
#include "platform/Quit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace GameLevelScriptTestFile {

using namespace BindingTest;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSettleFrames = 150;  // 2.5 s more: the fall from 10 takes about 1.4 s, the bounces 0.7 s
constexpr int kRestingFrames = 1200;  // 20 s lying still: slow sinking shows over a long run
constexpr float kHalfSize = 1.0f;

// Two levels, both built by the falling-box script.
class FallingBoxLevels : public Kelvane::LevelFactory {
public:
    std::uint32_t GetLevelsCount() override { return 2; }
    Kelvane::Level* CreateLevel(std::uint32_t index) override {
        ++created;
        auto* level = new Kelvane::Level();
        level->SetName(index == 0 ? "drop" : "drop again");
        level->SetScriptName("Fixtures\\FallingBox\\level.lua");
        if (!level->RunScript() || level->GetScript() == nullptr) {
            delete level;
            return nullptr;
        }
        DropScratch(level->GetScript()->GetThread());
        return level;
    }
    void Reload() override { ++reloads; }
    bool GetLevelIndexFromName(const Core::String&, std::uint32_t&) override { return false; }

    int created = 0;
    int reloads = 0;
    int scratchMade = 0;

private:
    // What the script made only to build the level with: the engines copied it, and the
    // script's own userdata free it once the script lets go.
    void DropScratch(lua_State* thread) {
        lua_getfield(thread, LUA_GLOBALSINDEX, "scratch");
        const int count = lua_istable(thread, -1) ? static_cast<int>(lua_objlen(thread, -1)) : 0;
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(thread, -1, i);
            if (Core::ToScriptObject(thread, -1, Collision2D::KelRect::kScriptName) != nullptr ||
                Core::ToScriptObject(thread, -1, Physics2D::MassProperties::kScriptName) != nullptr)
                ++scratchMade;
            lua_pop(thread, 1);
        }
        lua_pop(thread, 1);
        lua_pushnil(thread);
        lua_setfield(thread, LUA_GLOBALSINDEX, "scratch");
    }
};

std::vector<std::string> g_Boxes;
unsigned RecordBox(const char* caption, const char* text, int, unsigned) {
    g_Boxes.push_back(std::string(caption) + ": " + text);
    return PAL::ButtonOK;
}

class GameLevelScriptTest : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        g_Boxes.clear();
        // Earlier tests in the same process have drawn identifiers; the first level starts
        // where a fresh game would.
        Kelvane::GameObject::ResetIdCounter();
        m_Previous = PAL::SetMessageBoxPresenter(&RecordBox);
    }
    void TearDown() override {
        PAL::SetMessageBoxPresenter(m_Previous);
        PAL::PumpMessages();
        BindingsTest::TearDown();
    }

    static Kelvane::GameObject* FindBox(const Kelvane::Game& game, const char* name = "box") {
        std::vector<Kelvane::GameObject*> boxes;
        if (game.GetCurrentLevel() != nullptr) game.GetCurrentLevel()->CollectGameObjectsByName(name, boxes);
        return boxes.size() == 1 ? boxes[0] : nullptr;
    }
    static void Frames(Kelvane::Game& game, int count) {
        for (int i = 0; i < count; ++i) game.FrameStep(kFrame);
    }
    // Runs the level until it settles and checks that the box lies on the floor (y = 0)
    // and has stopped.
    static void ExpectBoxComesToRest(Kelvane::Game& game) {
        Kelvane::GameObject* box = FindBox(game);
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->GetPositionRef().y, 10.0f, 0.5f) << "the box starts high up";
        Frames(game, 30);
        const float falling = box->GetPositionRef().y;
        EXPECT_LT(falling, 9.0f) << "the box falls";
        EXPECT_GT(falling, kHalfSize + 1.0f) << "half a second is not enough to land";
        Frames(game, kSettleFrames);
        EXPECT_NEAR(box->GetPositionRef().y, kHalfSize, 0.5f) << "resting on the floor";
        EXPECT_NEAR(box->GetPositionRef().x, 0.0f, 0.5f);
        Math::Vector2D velocity;
        ASSERT_TRUE(box->GetVelocity(velocity));
        EXPECT_LT(velocity.GetLength(), 0.5f) << "and at rest";
    }
    // Runs the level for a long while and checks after every frame that each box stays at
    // its resting height (y) and place (x = 0).
    struct Resting {
        const char* name;
        float y;
    };
    static void ExpectBoxesStayAtRest(Kelvane::Game& game, std::vector<Resting> boxes) {
        std::vector<Kelvane::GameObject*> objects;
        for (const Resting& rest : boxes) {
            objects.push_back(FindBox(game, rest.name));
            ASSERT_NE(objects.back(), nullptr) << rest.name;
        }
        std::vector<float> worst(boxes.size(), 0.0f);
        std::vector<int> worstFrame(boxes.size(), 0);
        for (int frame = 0; frame < kRestingFrames; ++frame) {
            game.FrameStep(kFrame);
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const Math::Point2D& at = objects[i]->GetPositionRef();
                const float off = std::max(std::fabs(at.y - boxes[i].y), std::fabs(at.x));
                if (off > worst[i]) {
                    worst[i] = off;
                    worstFrame[i] = frame;
                }
            }
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_LT(worst[i], 0.5f) << boxes[i].name << " left its place at frame " << worstFrame[i];
        }
    }

    PAL::MessageBoxPresenter m_Previous = nullptr;
};

} // namespace

TEST_F(GameLevelScriptTest, ABoxFallsOntoTheFloorAndALevelSwitchBuildsItAgain) {
    const std::int32_t liveBefore = Core::Object::GetLiveObjectCount();
    {
        auto* factory = new FallingBoxLevels();
        Core::SmartPointer<Kelvane::LevelFactory> held(factory);
        Kelvane::Game game(factory, Engine::ApplicationSettings(320, 240, 60, 0, false, false), 0);
        game.Update();  // builds the first level
        ASSERT_FALSE(game.HasFailed()) << (g_Boxes.empty() ? "" : g_Boxes[0]);
        Kelvane::Level* first = game.GetCurrentLevel();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetLayersCount(), 2u);
        EXPECT_EQ(first->GetLayer(0)->GetName(), "sky");
        EXPECT_EQ(first->GetLayer(1)->GetName(), "ground");
        EXPECT_EQ(factory->scratchMade, 2);
        EXPECT_EQ(game.GetCollisionAssets().size(), 1u) << "the box's outline";
        Frames(game, 1);  // the box enters its layer
        ExpectBoxComesToRest(game);
        EXPECT_EQ(FindBox(game)->GetIdentifier(), 0u);
        ExpectBoxesStayAtRest(game, {{"box", kHalfSize}});
        const std::size_t collisionLayers = game.GetCollisionEngine()->GetLayerCount();

        // The switch tears the level down and the script builds a new one from the start.
        Core::SmartPointer<Kelvane::Level> old(first);
        game.GoToLevel(1);
        Frames(game, 1);
        ASSERT_NE(game.GetCurrentLevel(), nullptr);
        EXPECT_NE(game.GetCurrentLevel(), first);
        EXPECT_EQ(game.GetCurrentLevel()->GetName(), "drop again");
        EXPECT_TRUE(old->IsTornDown());
        old = nullptr;
        EXPECT_EQ(factory->created, 2);
        EXPECT_EQ(factory->reloads, 1);
        EXPECT_EQ(game.GetCollisionAssets().size(), 1u) << "the old outline went with the old level";
        EXPECT_EQ(game.GetCollisionEngine()->GetLayerCount(), collisionLayers) << "only the new level's layers";
        ExpectBoxComesToRest(game);
        EXPECT_EQ(FindBox(game)->GetIdentifier(), 0u) << "identifiers start again";
        ExpectBoxesStayAtRest(game, {{"box", kHalfSize}, {"top", 3.0f * kHalfSize}});
        game.Shutdown();
        EXPECT_TRUE(g_Boxes.empty()) << g_Boxes[0];
    }
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), liveBefore);
}

} // namespace GameLevelScriptTestFile
