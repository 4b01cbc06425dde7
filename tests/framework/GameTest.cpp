// The game: its engines, the first Update, the order of the steps of a frame, level
// switches, shutdown, and a factory that builds no level. Each test owns a window (Xvfb).
#include "framework/Game.h"

#include "audio/JukeBoxHost.h"
#include "collision/CollisionEngine.h"
#include "collision/CollisionResults.h"
#include "collision/DynamicObject.h"
#include "physics/Contact.h"
#include "core/Clock.h"
#include "core/ErrorReport.h"
#include "framework/CurrentLevel.h"
#include "framework/GameObject.h"
#include "framework/GameServices.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "gui/HUD.h"
#include "physics/PhysicsEngine.h"
#include "platform/Quit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace GameTestFile {

using Core::SmartPointer;
using Kelvane::Game;
using Kelvane::GameObject;
using Kelvane::Layer;
using Kelvane::Level;

namespace {

using Strings = std::vector<std::string>;
// Shared log of the whole file. The objects, levels, games, the factory's Reload and the step
// observer all append to it, so one vector comparison checks the order across all of them. Tests
// clear it again just before the part they compare.
Strings g_Trace;

// Has the signature of a step observer. Step names land in the same list as the hook lines, so a
// step with a hook shows up as two neighbours, such as "pre level update" and "game pre level".
// The data pointer is unused.
void Record(const char* step, void*) { g_Trace.push_back(step); }

// Update and OnEnd log the object's name, so a trace tells which level's object ran; the two post
// hooks log a fixed text.
class TraceObject : public GameObject {
public:
    explicit TraceObject(const char* name) { SetName(name); }
    void Update(float) override { g_Trace.push_back("object update " + std::string(GetName().c_str())); }
    void PostUpdateHook1(float) override { g_Trace.push_back("object post1"); }
    void PostUpdateHook2(float) override { g_Trace.push_back("object post2"); }
    void OnEnd() override { g_Trace.push_back("object end " + std::string(GetName().c_str())); }
};

class TraceLevel : public Level {
public:
    void OnStart() override { g_Trace.push_back("level start " + std::string(GetName().c_str())); }
    void OnEnd() override { g_Trace.push_back("level end " + std::string(GetName().c_str())); }
    // Does not forward to the base class. The frame test still expects the object's lines after
    // "level update", so the objects' updates do not depend on this override.
    void Update(float dt) override {
        g_Trace.push_back("level update");
        lastDt = dt;
    }
    float lastDt = 0.0f;
};

// Levels "one", "two", "three" ...: each with one layer holding one object named after
// the level; a name in `failing` builds no level.
class TestFactory : public Kelvane::LevelFactory {
public:
    explicit TestFactory(Strings names) : m_Names(std::move(names)) {}
    std::uint32_t GetLevelsCount() override { return static_cast<std::uint32_t>(m_Names.size()); }
    // The attempt is counted before the index and name checks, so a refused build raises the count
    // too; the tests of failed builds rely on that. The layer is appended before its object is
    // added, and the local reference to it ends on return, after which the level has to keep the
    // layer alive.
    Level* CreateLevel(std::uint32_t index) override {
        ++created;
        if (index >= m_Names.size() || m_Names[index] == failing) return nullptr;
        auto* level = new TraceLevel();
        level->SetName(m_Names[index].c_str());
        SmartPointer<Layer> layer(new Layer());
        level->AppendLayer(*layer);
        layer->AddGameObject(new TraceObject(m_Names[index].c_str()));
        return level;
    }
    void Reload() override { g_Trace.push_back("reload"); }
    // Leaves index untouched when no name matches, so callers must look at the return value first.
    // With kThreeLevels, "two" gives 1 and "four" gives false. A repeated name would resolve to
    // its first position.
    bool GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) override {
        for (std::size_t i = 0; i < m_Names.size(); ++i) {
            if (name == m_Names[i].c_str()) {
                index = static_cast<std::uint32_t>(i);
                return true;
            }
        }
        return false;
    }
    int created = 0;
    // Compared on every CreateLevel call, so a test can set it at any time before the build it
    // wants refused.
    std::string failing;

private:
    Strings m_Names;
};

// Logs the game's own hooks. The start index goes to the base class unchecked, which lets a test
// pass one beyond the factory's levels. The 320 by 240 of the settings is what the construction
// test reads back as the resolution.
class TraceGame : public Game {
public:
    TraceGame(TestFactory* factory, std::uint32_t start)
        : Game(factory, Engine::ApplicationSettings(320, 240, 60, 0, false, false), start) {}
    void OnStart() override { g_Trace.push_back("game start"); }
    void OnEnd() override { g_Trace.push_back("game end"); }
    void PreLevelUpdate(float) override { g_Trace.push_back("game pre level"); }
    void PostCollisionUpdate(float) override { g_Trace.push_back("game post collision"); }
};

struct ShownBox {
    std::string caption;
    std::string text;
};
std::vector<ShownBox> g_Boxes;
// Takes the place of the message box, so an error is stored for the test and no dialog waits for a
// click. It answers as if OK had been pressed.
unsigned RecordBox(const char* caption, const char* text, int, unsigned) {
    g_Boxes.push_back({caption, text});
    return PAL::ButtonOK;
}

class GameTest : public ::testing::Test {
protected:
    // The log and the boxes are globals that outlive a fixture, so each test has to start by
    // emptying them. The previous presenter is kept for TearDown to restore.
    void SetUp() override {
        g_Trace.clear();
        g_Boxes.clear();
        m_Previous = PAL::SetMessageBoxPresenter(&RecordBox);
    }
    void TearDown() override {
        PAL::SetMessageBoxPresenter(m_Previous);
        PAL::PumpMessages();  // a quit posted by the test goes with it
    }
    // An Update after the clock has moved on, so that the frame has a duration.
    static void NextUpdate(Game& game) {
        // Spins until at least 1.0 has passed in the units of Core::GetTime, then runs exactly one
        // Update. A test that needs a given duration calls FrameStep itself.
        const double start = Core::GetTime();
        while (Core::GetTime() - start < 1.0) {
        }
        game.Update();
    }
    PAL::MessageBoxPresenter m_Previous = nullptr;
};

// The names sit at indices 0, 1 and 2; the literal indices and level names in the tests below
// depend on this order.
const Strings kThreeLevels{"one", "two", "three"};

} // namespace

TEST_F(GameTest, ConstructionBuildsAndInstallsTheEnginesWithoutALevel) {
    auto* factory = new TestFactory(kThreeLevels);
    // The test's own reference. Three games use this factory in turn and each lets go of it at
    // shutdown, so without the reference it could be gone while the test still reads created.
    SmartPointer<Kelvane::LevelFactory> held(factory);
    // Maps a requested start index to the one the game should use. With three levels, 1 is kept, 3
    // is the first index past the end and falls back to 0, and so does 7.
    for (const auto& [start, expected] : std::map<std::uint32_t, std::uint32_t>{{1, 1}, {3, 0}, {7, 0}}) {
        TraceGame game(factory, start);
        EXPECT_EQ(Game::GetInstance(), &game);
        EXPECT_EQ(game.GetStartingLevelIndex(), expected) << "start " << start;
        EXPECT_EQ(game.GetCurrentLevelIndex(), expected);
        EXPECT_EQ(game.GetCurrentLevel(), nullptr);
        EXPECT_EQ(factory->created, 0) << "no level before the first Update";
        ASSERT_NE(game.GetCollisionEngine(), nullptr);
        ASSERT_NE(game.GetPhysicsEngine(), nullptr);
        ASSERT_NE(game.GetSoundEngine(), nullptr);
        // The free functions in Kelvane must lead to the same engines as the game's getters, since
        // code without a pointer to the game goes through them.
        EXPECT_EQ(Kelvane::GetCollisionEngine(), game.GetCollisionEngine());
        EXPECT_EQ(Kelvane::GetPhysicsEngine(), game.GetPhysicsEngine());
        EXPECT_FALSE(Kelvane::GetNetwork().IsNetworkGame());
        ASSERT_NE(Kelvane::GetJukeBoxHost(), nullptr);
        EXPECT_EQ(Kelvane::GetJukeBoxHost()->GetSoundEngine(), game.GetSoundEngine());
        EXPECT_EQ(GUI::HUD::GetInstance(), game.GetHUD());
        EXPECT_EQ(game.GetResolutionWidth(), 320);
        EXPECT_EQ(game.GetResolutionHeight(), 240);
        // The contact callback gets the game as its data pointer, the same pairing the contact
        // test uses when it calls BuildContacts directly.
        EXPECT_EQ(game.GetPhysicsEngine()->GetContactListUpdateData(), &game);
        // Shut down within the iteration, so that the globals are seen to be empty again before
        // the next game installs itself.
        game.Shutdown();
        EXPECT_FALSE(Kelvane::HasGame());
        EXPECT_EQ(Kelvane::GetJukeBoxHost(), nullptr);
    }
    EXPECT_EQ(Game::GetInstance(), nullptr);
}

TEST_F(GameTest, FirstUpdateBuildsTheLevelAndRunsTheStartHooksOnly) {
    auto* factory = new TestFactory(kThreeLevels);
    SmartPointer<Kelvane::LevelFactory> held(factory);
    TraceGame game(factory, 2);
    // Observed from before the first Update, so the two hook lines expected below also prove that
    // no frame step ran in it.
    game.SetStepObserver(&Record, nullptr);
    NextUpdate(game);
    ASSERT_NE(game.GetCurrentLevel(), nullptr);
    EXPECT_EQ(game.GetCurrentLevel()->GetName(), "three");
    EXPECT_EQ(Kelvane::GetCurrentLevel(), game.GetCurrentLevel());
    EXPECT_EQ(Kelvane::GetCurrentLevelName(), "three");
    EXPECT_EQ(g_Trace, (Strings{"game start", "level start three"})) << "no frame step";
    g_Trace.clear();
    NextUpdate(game);
    EXPECT_FALSE(g_Trace.empty()) << "the second Update steps";
    // Still 1 after two Updates: the second one steps the existing level and does not build it
    // again.
    EXPECT_EQ(factory->created, 1);
    game.Shutdown();
}

TEST_F(GameTest, AFrameRunsEveryStepInItsOrder) {
    auto* factory = new TestFactory(kThreeLevels);
    SmartPointer<Kelvane::LevelFactory> held(factory);
    TraceGame game(factory, 0);
    NextUpdate(game);
    // The first Update just builds the level, so a further one is needed to run a frame. Without
    // it the object lines would be missing from the trace below.
    NextUpdate(game);  // the object entered its layer during this frame
    // The cast holds because TestFactory creates no other kind of level.
    auto* level = static_cast<TraceLevel*>(game.GetCurrentLevel());
    level->SetClearBackBuffer(true);
    game.SetStepObserver(&Record, nullptr);
    g_Trace.clear();
    // Called directly so that the duration is a known 0.25 and not whatever the clock measured;
    // the level must receive it unchanged.
    game.FrameStep(0.25f);
    // Observer steps and hook lines in one sequence. A pending switch is handled before input and
    // the level, so the rest of the frame sees one level. Objects move before physics and
    // collision, and contacts are built after the game's post collision hook has run.
    const Strings expected{"replay write",
                           "replay read",
                           "save load",
                           "level switch",
                           "mouse",
                           "keyboard",
                           "hud update",
                           "replay record",
                           "pre level update",
                           "game pre level",
                           "level",
                           "level update",
                           "object update one",
                           "object post1",
                           "object post2",
                           "physics",
                           "collision",
                           "post collision update",
                           "game post collision",
                           "contacts",
                           "network",
                           "node transforms",
                           "scene",
                           "clear",
                           "viewports",
                           "hud draw"};
    EXPECT_EQ(g_Trace, expected);
    EXPECT_FLOAT_EQ(level->lastDt, 0.25f);

    // Without the clear flag the game leaves the back buffer alone.
    level->SetClearBackBuffer(false);
    g_Trace.clear();
    game.FrameStep(0.25f);
    EXPECT_EQ(std::find(g_Trace.begin(), g_Trace.end(), "clear"), g_Trace.end());
    // One entry fewer, 25 instead of 26, shows that dropping the clear removed no other step.
    EXPECT_EQ(g_Trace.size(), expected.size() - 1);
    game.Shutdown();
}

TEST_F(GameTest, ShutdownEndsTheLevelThenTheGameAndReleasesEverything) {
    // Taken before the factory exists and compared after the inner block, so the factory, the
    // game, its level and the managed objects all have to be gone by then.
    const std::int32_t before = Core::Object::GetLiveObjectCount();
    {
        auto* factory = new TestFactory(kThreeLevels);
        SmartPointer<Kelvane::LevelFactory> held(factory);
        TraceGame game(factory, 1);
        NextUpdate(game);
        NextUpdate(game);
        game.AddManagedObject(new TraceObject("managed"), "managed");
        auto* kept = new TraceObject("kept");
        // With this extra reference a plain release would leave the object alive, and the live
        // count at the end of the block would be one too high.
        kept->AddReference();  // deleted by the game whatever its count
        game.AddManagedObject(kept, "kept");
        game.AddManagedObject(kept, "kept");  // once only: a repeat would delete it twice
        EXPECT_EQ(game.GetManagedObjectCount(), 2u);
        game.SetStepObserver(nullptr, nullptr);
        g_Trace.clear();
        game.Shutdown();
        // The level's object ends before its level, and the level before the game. Managed objects
        // are deleted without an OnEnd, as neither "managed" nor "kept" appears.
        EXPECT_EQ(g_Trace, (Strings{"object end two", "level end two", "game end"}));
        EXPECT_EQ(game.GetCurrentLevel(), nullptr);
        EXPECT_EQ(Kelvane::GetCurrentLevel(), nullptr);
        EXPECT_EQ(game.GetCollisionEngine(), nullptr);
        EXPECT_EQ(game.GetPhysicsEngine(), nullptr);
        EXPECT_EQ(game.GetSoundEngine(), nullptr);
        EXPECT_EQ(game.GetHUD(), nullptr);
        EXPECT_EQ(game.GetLevelFactory(), nullptr);
        EXPECT_EQ(game.GetManagedObjectCount(), 0u);
        // The engines and the level are null by now, so this call has to return before it touches
        // them.
        game.Update();  // nothing runs after shutdown
    }
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), before);

    // No level built: no level and no OnEnd hooks.
    auto* factory = new TestFactory(kThreeLevels);
    SmartPointer<Kelvane::LevelFactory> held(factory);
    {
        TraceGame game(factory, 0);
        // Cleared after construction, so the empty trace checked below covers the destructor
        // alone.
        g_Trace.clear();
    }  // the destructor shuts down when the run loop did not
    EXPECT_TRUE(g_Trace.empty());
    EXPECT_FALSE(Kelvane::HasGame());
}

TEST_F(GameTest, ALevelTheFactoryCannotBuildEndsTheGameWithAScriptError) {
    auto* factory = new TestFactory(kThreeLevels);
    SmartPointer<Kelvane::LevelFactory> held(factory);
    // Must be set before the first Update, because that is where the level gets built.
    factory->failing = "one";
    TraceGame game(factory, 0);
    NextUpdate(game);
    EXPECT_TRUE(game.HasFailed());
    EXPECT_EQ(game.GetCurrentLevel(), nullptr);
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_EQ(g_Boxes[0].caption, "Script Error");
    // The game's OnStart is held back as well, so the hook may count on a current level.
    EXPECT_EQ(g_Trace, Strings{}) << "no OnStart without a level";
    // PumpMessages returns false once a quit has been posted, which is how the run loop learns
    // that it should stop.
    EXPECT_FALSE(PAL::PumpMessages()) << "the run was not asked to end";
    // Two more Updates show that the failure sticks: neither a second build attempt nor a second
    // message box.
    NextUpdate(game);
    NextUpdate(game);
    EXPECT_EQ(factory->created, 1) << "a failed game builds nothing more";
    EXPECT_EQ(g_Boxes.size(), 1u);
    game.Shutdown();
}

TEST_F(GameTest, RequestsAreCheckedAndOnlyTheLastOneOfAFrameIsCarriedOut) {
    auto* factory = new TestFactory(kThreeLevels);
    SmartPointer<Kelvane::LevelFactory> held(factory);
    TraceGame game(factory, 0);
    NextUpdate(game);
    NextUpdate(game);  // the object enters its layer
    // The state expected right after the request; target is compared just where a switch is
    // pending.
    struct Request {
        const char* what;
        bool pending;
        std::uint32_t target;
    };
    // The order matters, as all requests go to one game without a frame between them. The refused
    // ones come first, because after "name three" a switch is pending whatever follows. As an
    // unsigned index, -1 becomes 4294967295 and fails the range check like 3 does.
    const Request cases[] = {{"index 3", false, 0},        {"index -1", false, 0}, {"name four", false, 0},
                             {"name three", true, 2},      {"index 1", true, 1}};
    for (const Request& request : cases) {
        const std::string what = request.what;
        if (what == "index 3") game.GoToLevel(3);
        if (what == "index -1") game.GoToLevel(static_cast<std::uint32_t>(-1));
        if (what == "name four") game.GoToLevelByName("four");
        if (what == "name three") game.GoToLevelByName("three");
        if (what == "index 1") game.GoToLevel(1);
        EXPECT_EQ(game.IsLevelSwitchPending(), request.pending) << what;
        if (request.pending) {
            EXPECT_EQ(game.GetTargetLevelIndex(), request.target) << what;
        }
    }
    EXPECT_EQ(game.GetCurrentLevel()->GetName(), "one") << "nothing happens before the next frame";
    game.SetStepObserver(&Record, nullptr);
    g_Trace.clear();
    NextUpdate(game);
    EXPECT_EQ(game.GetCurrentLevelIndex(), 1u);
    EXPECT_EQ(game.GetCurrentLevel()->GetName(), "two") << "the last request wins";
    EXPECT_FALSE(game.IsLevelSwitchPending());
    // Level "one" at the start and "two" now. The replaced request for "three" was never built.
    EXPECT_EQ(factory->created, 2);
    // Skips "replay write", "replay read" and "save load", then takes six entries from "level
    // switch" to "mouse". The old level has ended completely before the factory reloads and the
    // new one starts.
    const Strings switchSteps(g_Trace.begin() + 3, g_Trace.begin() + 9);
    EXPECT_EQ(switchSteps, (Strings{"level switch", "object end one", "level end one", "reload", "level start two",
                                    "mouse"}))
        << "the game's OnStart is not run again; the frame goes on with the new level";
    game.Shutdown();
}

TEST_F(GameTest, ASwitchEmptiesTheEnginesAndRestartsObjectIdentifiers) {
    auto* factory = new TestFactory(kThreeLevels);
    SmartPointer<Kelvane::LevelFactory> held(factory);
    TraceGame game(factory, 0);
    NextUpdate(game);
    // The level from the first Update is not used as the baseline. One switch comes first, so that
    // both levels compared below were built by a switch.
    game.GoToLevel(0);
    NextUpdate(game);
    NextUpdate(game);  // the new object enters its layer
    // Gives -1 when the level has no objects, which cannot be mistaken for the expected identifier
    // 0.
    auto firstObject = [&game] {
        std::vector<GameObject*> objects;
        game.GetCurrentLevel()->CollectGameObjects(objects);
        return objects.empty() ? -1 : static_cast<std::int64_t>(objects[0]->GetIdentifier());
    };
    const std::int64_t id = firstObject();
    EXPECT_EQ(id, 0) << "the first object after a switch";
    // Keeps the old level alive across the restart. Its address then cannot be reused by the new
    // level, which would break the pointer comparison, and IsTornDown can still be asked.
    SmartPointer<Level> old(game.GetCurrentLevel());

    Physics2D::MassProperties mass;
    // Added straight to the engine and owned by no level, so it disappears only if the switch
    // empties the engine itself and not just the level's objects.
    const int body = game.GetPhysicsEngine()->AddRigidBody(new Physics2D::RigidBody(mass, 0, nullptr, nullptr, nullptr));
    ASSERT_NE(body, 0);
    // Counted before the extra layer goes in; if the switch left that layer behind, the count
    // afterwards would be higher than this.
    const std::size_t layers = game.GetCollisionEngine()->GetLayerCount();
    game.GetCollisionEngine()->AddLayer();
    // Restarting rebuilds the level: new objects whose identifiers start again.
    game.GoToLevel(game.GetCurrentLevelIndex());
    NextUpdate(game);
    NextUpdate(game);
    EXPECT_NE(game.GetCurrentLevel(), old.Get());
    EXPECT_TRUE(old->IsTornDown());
    EXPECT_EQ(firstObject(), id);
    EXPECT_FALSE(game.GetPhysicsEngine()->GetRigidBody(body));
    EXPECT_EQ(game.GetCollisionEngine()->GetLayerCount(), layers) << "only the new level's layers";
    game.Shutdown();
}

TEST_F(GameTest, ASwitchToALevelTheFactoryCannotBuildEndsTheGame) {
    auto* factory = new TestFactory(kThreeLevels);
    SmartPointer<Kelvane::LevelFactory> held(factory);
    // Index 2 is the one refused, so "one" still builds and the failure comes in the middle of a
    // running game.
    factory->failing = "three";
    TraceGame game(factory, 0);
    NextUpdate(game);
    game.GoToLevel(2);
    game.SetStepObserver(&Record, nullptr);
    g_Trace.clear();
    NextUpdate(game);
    EXPECT_TRUE(game.HasFailed());
    EXPECT_EQ(game.GetCurrentLevel(), nullptr);
    EXPECT_EQ(Kelvane::GetCurrentLevel(), nullptr);
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_EQ(g_Boxes[0].caption, "Script Error");
    // By then the old level has ended and Reload has run, but CreateLevel returned null. "mouse",
    // the next step of a normal frame, must not follow.
    EXPECT_EQ(g_Trace.back(), "reload") << "the frame stops where the level is missing";
    EXPECT_FALSE(PAL::PumpMessages());
    game.Shutdown();
    // The game's OnStart did run with level "one", yet its OnEnd is skipped because no level is
    // left at shutdown.
    EXPECT_EQ(std::count(g_Trace.begin(), g_Trace.end(), "game end"), 0);
}

namespace {

// A game whose contact filter is chosen by the test and records what it was given.
class FilterGame : public Game {
public:
    enum Mode { Default, RejectAll, OneWayFirst };
    explicit FilterGame(TestFactory* factory)
        : Game(factory, Engine::ApplicationSettings(320, 240, 60, 0, false, false), 0) {}
    // Stores the values as they arrive, before anything changes them. RejectAll leaves ahead of
    // the base call. Otherwise the base filter runs, its return value is ignored, and restitution
    // is overwritten with the call number: 0.1 for the first call, 0.4 for the fourth. Friction
    // stays as the base leaves it.
    bool ContactFilter(GameObject* a, GameObject* b, float& restitution, float& friction) override {
        seen.push_back({restitution, friction, Game::GetOneWayCollision(), b != nullptr});
        ++calls;
        if (mode == RejectAll) return false;
        // The flag is static state of Game, not an argument, so a filter marks a contact as
        // one-way by setting it during the call.
        if (mode == OneWayFirst && calls == 1) Game::SetOneWayCollision(true);
        Game::ContactFilter(a, b, restitution, friction);
        restitution = 0.1f * static_cast<float>(calls);  // shows which call made which contact
        return true;
    }
    // Values on entry to the filter; partner is false when the second object is null, as it is for
    // static geometry.
    struct Seen {
        float restitution, friction;
        bool oneWay, partner;
    };
    Mode mode = Default;
    int calls = 0;
    std::vector<Seen> seen;
};

} // namespace

TEST_F(GameTest, CollisionResultsBecomeContactsThroughTheFilter) {
    for (const FilterGame::Mode mode : {FilterGame::Default, FilterGame::RejectAll, FilterGame::OneWayFirst}) {
        SCOPED_TRACE(mode);
        auto* factory = new TestFactory(kThreeLevels);
        SmartPointer<Kelvane::LevelFactory> held(factory);
        FilterGame game(factory);
        game.mode = mode;
        Physics2D::PhysicsEngine& physics = *game.GetPhysicsEngine();
        // No Update runs in this test, so no level brings a collision layer and one is added by
        // hand.
        game.GetCollisionEngine()->AddLayer();
        const Physics2D::MassProperties mass(1.0f, 1.0f, Math::Point2D());
        SmartPointer<GameObject> a(new GameObject());
        SmartPointer<GameObject> b(new GameObject());
        for (GameObject* object : {a.Get(), b.Get()}) {
            ASSERT_NE(object->AddCollision(*new Collision2D::DynamicObject(), 0), 0u);
            ASSERT_TRUE(object->AddPhysicalProperties(mass, 0));
        }
        // Differs on purpose from the (5, 6) recorded in B's result, so the check on the reference
        // position can tell which of the two was used.
        b->SetPositionXY(9.0f, 9.0f);
        // A body of a script's own, its data no game object: it makes no contacts.
        int marker = 0;
        physics.AddRigidBody(new Physics2D::RigidBody(mass, 0, nullptr, nullptr, &marker));

        // A touches B at two points of one of B's segments, one static segment and one
        // static circle; B recorded its own position in its result about A.
        Collision2D::CollisionResults& mine = a->GetCollisionObject()->GetResults();
        Collision2D::DGEO_C& pair = mine.NextGeometryResult();
        // The partner is named by its collision identifier, which is how the contact builder gets
        // from A's result to B.
        pair.id = static_cast<std::int32_t>(b->GetCollisionIdentifier());
        pair.contactPosition = Math::Point2D(1.0f, 2.0f);
        Collision2D::LNS_C& entry = pair.NextLineSegmentEntry();
        // Two points in one entry must give two contacts; they share the entry's penetration of
        // 0.25.
        entry.numberOfIntersectedPoints = 2;
        entry.contactPoint[0] = Math::Point2D(3.0f, 0.0f);
        entry.normal[0] = Math::Vector2D(0.0f, 1.0f);
        entry.contactPoint[1] = Math::Point2D(4.0f, 0.0f);
        entry.normal[1] = Math::Vector2D(0.0f, 1.0f);
        entry.penetrationDistance = 0.25f;
        pair.AddLineSegmentEntry();
        mine.AddGeometryResult();
        Collision2D::LNS_C& segment = mine.NextLineSegmentResult();
        segment.numberOfIntersectedPoints = 1;
        segment.contactPosition = Math::Point2D(1.0f, 2.0f);
        mine.AddLineSegmentResult();
        Collision2D::CIR_C& circle = mine.NextCircleResult();
        circle.numberOfIntersectedPoints = 1;
        mine.AddCircleResult();
        // B's result about A carries a position but no segment entries, so it adds no contacts of
        // its own and the total stays at four.
        Collision2D::CollisionResults& theirs = b->GetCollisionObject()->GetResults();
        Collision2D::DGEO_C& back = theirs.NextGeometryResult();
        back.id = static_cast<std::int32_t>(a->GetCollisionIdentifier());
        back.contactPosition = Math::Point2D(5.0f, 6.0f);
        theirs.AddGeometryResult();

        // Called directly with the engine and the game, in place of a whole frame.
        Game::BuildContacts(&physics, &game);
        const auto& contacts = physics.GetContacts();
        Physics2D::RigidBody* bodyA = physics.GetRigidBody(a->GetPhysicsId()).Get();
        Physics2D::RigidBody* bodyB = physics.GetRigidBody(b->GetPhysicsId()).Get();
        ASSERT_EQ(game.seen.size(), 4u) << "two pair points, one segment, one circle";
        // Every call has to start from 0.3 and 0.5 again. The filter writes 0.1 in its first call,
        // so a value carried over would show in the second. Likewise, the flag set by call 1 in
        // OneWayFirst must be gone in call 2.
        for (const auto& seen : game.seen) {
            EXPECT_FLOAT_EQ(seen.restitution, 0.3f);
            EXPECT_FLOAT_EQ(seen.friction, 0.5f);
            EXPECT_FALSE(seen.oneWay) << "cleared before every call";
        }
        EXPECT_TRUE(game.seen[0].partner && game.seen[1].partner);
        EXPECT_FALSE(game.seen[2].partner || game.seen[3].partner);
        if (mode == FilterGame::RejectAll) {
            EXPECT_TRUE(contacts.empty()) << "none, also none against static geometry";
        } else {
            ASSERT_EQ(contacts.size(), 4u);
            for (std::size_t i = 0; i < contacts.size(); ++i) {
                EXPECT_EQ(contacts[i]->GetBody1(), bodyA);
                // Ties contact i to filter call i + 1: contacts[2], the static segment, must carry
                // 0.3.
                EXPECT_FLOAT_EQ(contacts[i]->GetRestitution(), 0.1f * static_cast<float>(i + 1));
                EXPECT_FLOAT_EQ(contacts[i]->GetFriction(), 0.5f);
            }
            const bool oneWay = mode == FilterGame::OneWayFirst;
            // For a one-way contact the static body takes B's place, so A still gets its contact
            // but B is not part of it.
            EXPECT_EQ(contacts[0]->GetBody2(), oneWay ? physics.GetStaticBody() : bodyB);
            EXPECT_EQ(contacts[1]->GetBody2(), bodyB) << "the one-way flag holds for one contact only";
            EXPECT_EQ(contacts[1]->GetReferencePosition2(), Math::Point2D(5.0f, 6.0f))
                << "B's position from its own result";
            EXPECT_EQ(contacts[1]->GetReferencePosition1(), Math::Point2D(1.0f, 2.0f));
            EXPECT_FLOAT_EQ(contacts[1]->GetPenetration(), 0.25f);
            EXPECT_EQ(contacts[2]->GetBody2(), physics.GetStaticBody());
            EXPECT_EQ(contacts[3]->GetBody2(), physics.GetStaticBody());
        }
        // Both objects are torn down while the engines still exist. The local references keep them
        // until the end of the iteration, but Shutdown releases the engines before that.
        a->TearDown();
        b->TearDown();
        game.Shutdown();
    }
}

} // namespace GameTestFile
