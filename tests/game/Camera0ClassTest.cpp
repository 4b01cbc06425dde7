// The bull stage's camera on the small stage: its field of view from scripts, easing
// towards the character within the stage's bounds, the shakes of the charge, the bull and
// the trees with the stomp sounds, the fire's volume by distance, the pause, and its
// records, which keep the follow point a read camera eases on from, and its clones, which
// start afresh.
#include "SpearTestSupport.h"

#include "bindings/LuaBinding.h"
#include "core/File.h"
#include "framework/GameRandom.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace Camera0ClassTestFile {

using namespace SpearTest;

namespace {

class Camera0Test : public SpearStage {
public:
    // The character stands at (x, y); the camera's follow point catches up with it.
    void PlaceCharacter(float x, float y) {
        Character()->SetPositionXY(x, y);
        Camera()->followX = x;
        Camera()->followY = y;
    }
    float OffsetX() const { return Camera()->GetPositionX() - std::trunc(Camera()->followX); }
    float OffsetY() const { return Camera()->GetPositionY() - std::trunc(Camera()->followY); }
};

TEST(Camera0Construction, TheFieldOfViewIs45OrTheScriptsFirstArgument) {
    lua_State* L = luaL_newstate();
    Core::SmartPointer<Camera0Class> plain(new Camera0Class());
    Core::SmartPointer<Camera0Class> scripted(new Camera0Class(L));
    lua_pushnumber(L, 60.0);
    Core::SmartPointer<Camera0Class> wide(new Camera0Class(L));
    lua_close(L);
    EXPECT_FLOAT_EQ(plain->GetFOV(), 45.0f);
    EXPECT_FALSE(plain->IsScripted());
    EXPECT_FLOAT_EQ(scripted->GetFOV(), 45.0f);
    EXPECT_TRUE(scripted->IsScripted());
    EXPECT_FLOAT_EQ(wide->GetFOV(), 60.0f);
    EXPECT_TRUE(wide->IsScripted());
    EXPECT_EQ(wide->GetScriptEngine(), nullptr) << "it runs no script";
    EXPECT_STREQ(wide->GetClassName(), "Camera0Class");
}

class Camera0Script : public GameTest::ScriptApiTest {};

// Through the binding: Camera0Class:new() and Camera0Class:new(60), held by the test
// once made (a script does not own what it makes).
TEST_F(Camera0Script, AScriptMadeCameraHasTheFieldOfViewItWasGiven) {
    for (const auto& c : {std::make_pair("Camera0Class:new()", "45"), std::make_pair("Camera0Class:new(60)", "60")}) {
        SCOPED_TRACE(c.first);
        ASSERT_EQ(luaL_loadstring(L, (std::string("camera = ") + c.first + " return camera").c_str()), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
        Core::SmartPointer<Camera0Class> held(LuaBinding<Camera0Class>::CheckObject(L, -1));
        lua_pop(L, 1);
        ASSERT_TRUE(held);
        EXPECT_EQ(GameTest::Eval(L, "camera:GetFOV()"), c.second);
        EXPECT_EQ(GameTest::Eval(L, "camera.className"), "Camera0Class");
        EXPECT_TRUE(held->IsScripted());
        GameTest::Run(L, "camera = nil");
    }
}

// The camera read back from `record` (a stream written by WriteObject), or null.
Core::SmartPointer<Camera0Class> ReadCamera(const Core::MemoryFile& record, std::size_t size, std::uint32_t version,
                                            bool& failed) {
    Core::MemoryFile in(record.GetData(), size);
    in.SetRecordVersion(version);
    Core::SmartPointer<Camera0Class> loaded;
    in >> loaded;
    failed = in.HasFailed();
    return loaded;
}

TEST(Camera0Construction, RecordsKeepTheFollowPointAndClonesStartAfresh) {
    lua_State* L = luaL_newstate();
    lua_pushnumber(L, 60.0);
    Core::SmartPointer<Camera0Class> camera(new Camera0Class(L));
    lua_close(L);
    camera->SetPositionXY(250.0f, -30.0f);
    camera->followX = 900.0f;
    camera->followY = 40.0f;

    Core::SmartPointer<Camera0Class> clone(dynamic_cast<Camera0Class*>(camera->Clone()));
    ASSERT_TRUE(clone);
    EXPECT_FLOAT_EQ(clone->GetFOV(), 60.0f);
    EXPECT_FLOAT_EQ(clone->GetPositionX(), 250.0f);
    EXPECT_EQ(clone->followX, 0.0f) << "OnStart puts a clone's follow point on the character";

    Core::MemoryFile out;
    out.WriteObject(camera.Get());
    bool failed = true;
    Core::SmartPointer<Camera0Class> loaded = ReadCamera(out, out.GetSize(), Core::File::kNewestRecordVersion, failed);
    ASSERT_FALSE(failed);
    ASSERT_TRUE(loaded);
    EXPECT_STREQ(loaded->GetClassName(), "Camera0Class");
    EXPECT_FLOAT_EQ(loaded->GetFOV(), 60.0f);
    EXPECT_FLOAT_EQ(loaded->GetPositionY(), -30.0f);
    // Not where the view stood: a camera held at a limit or shaken stands off its point.
    EXPECT_EQ(loaded->followX, 900.0f);
    EXPECT_EQ(loaded->followY, 40.0f);

    // A save from before the follow point was kept ends with the camera's own record;
    // the view's place stands in for the point.
    const std::size_t oldSize = out.GetSize() - 2 * sizeof(float);
    loaded = ReadCamera(out, oldSize, 1, failed);
    ASSERT_FALSE(failed);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->followX, 250.0f);
    EXPECT_EQ(loaded->followY, -30.0f);

    for (std::size_t size = 0; size < out.GetSize(); ++size) {
        ReadCamera(out, size, Core::File::kNewestRecordVersion, failed);
        EXPECT_TRUE(failed) << size;
    }
}

// A follow point the view could not stand on (the shakes and limits take whole numbers
// of it) makes the record damaged.
TEST(Camera0Construction, ARecordWithAFollowPointNoViewCanTakeIsRefused) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3.0e9f}) {
        SCOPED_TRACE(bad);
        for (bool inX : {true, false}) {
            Core::SmartPointer<Camera0Class> camera(new Camera0Class());
            (inX ? camera->followX : camera->followY) = bad;
            Core::MemoryFile out;
            out.WriteObject(camera.Get());
            bool failed = false;
            ReadCamera(out, out.GetSize(), Core::File::kNewestRecordVersion, failed);
            EXPECT_TRUE(failed) << (inX ? "x" : "y");
        }
    }
}

TEST_F(Camera0Test, TheCameraStartsOnTheCharacterAndClosesASixteenthEachFrame) {
    StageOptions options;
    options.characterX = 100.0f;
    options.characterY = 200.0f;
    Start(options);
    EXPECT_FLOAT_EQ(Camera()->GetPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(Camera()->GetPositionY(), 200.0f);

    Character()->SetPositionXY(500.0f, 300.0f);
    float x = 100.0f;
    float y = 200.0f;
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        x = x + (500.0f - x) * (1.0f / 16.0f);
        y = y + (300.0f - y) * (1.0f / 16.0f);
        ASSERT_FLOAT_EQ(Camera()->GetPositionX(), x) << frame;
        ASSERT_FLOAT_EQ(Camera()->GetPositionY(), y) << frame;
        ASSERT_LT(Camera()->GetPositionX(), 500.0f) << "never overshoots";
    }
    // Standing still, it stays put: no drift.
    PlaceCharacter(500.0f, 300.0f);
    Step(5);
    EXPECT_FLOAT_EQ(Camera()->GetPositionX(), 500.0f);
    EXPECT_FLOAT_EQ(Camera()->GetPositionY(), 300.0f);
}

TEST_F(Camera0Test, BeyondALimitTheCameraShowsTheLimitWhileItsFollowPointEasesOn) {
    struct Case {
        const char* name;
        float x, y;  // the character
        float shownX, shownY;
    };
    const std::vector<Case> cases = {
        {"far right", 6000.0f, 200.0f, 4720.0f, 200.0f},
        {"far left", -2000.0f, 200.0f, -624.0f, 200.0f},
        {"high", 100.0f, 2000.0f, 100.0f, 720.0f},
        {"low", 100.0f, -1000.0f, 100.0f, -46.0f},
        {"corner", 5000.0f, -300.0f, 4720.0f, -46.0f},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceCharacter(100.0f, 200.0f);
        Step();
        Character()->SetPositionXY(c.x, c.y);
        Step(200);
        EXPECT_FLOAT_EQ(Camera()->GetPositionX(), c.shownX);
        EXPECT_FLOAT_EQ(Camera()->GetPositionY(), c.shownY);
        EXPECT_NEAR(Camera()->followX, c.x, 1.0f);
        EXPECT_NEAR(Camera()->followY, c.y, 1.0f);
    }
}

TEST_F(Camera0Test, TheFireIsLouderTheCloserTheCharacterStands) {
    struct Case {
        float distance;  // fire x minus character x
        float volume;
    };
    const std::vector<Case> cases = {
        {0.0f, 1.0f}, {200.0f, 0.5f}, {-100.0f, 0.75f}, {399.0f, 0.0025f}, {400.0f, 0.0f}, {-400.0f, 0.0f},
        {650.0f, 0.0f},
    };
    StageOptions options;
    options.fire = true;
    options.fireX = 300.0f;
    Start(options);
    auto* fire = Kelvane::FindObject<Kelvane::Sound>(Core::String("firesound"));
    ASSERT_NE(fire, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        fire->SetVolume(0.3f);
        Character()->SetPositionX(options.fireX - c.distance);
        Step();
        EXPECT_NEAR(fire->GetVolume(), c.volume, 1e-5f);
    }
}

// Each case: what happens near the camera, and the shake it gives (0: none) with the
// stomp sound it restarts.
TEST_F(Camera0Test, HeavyThingsNearbyShakeTheViewAroundTheFollowPoint) {
    struct Case {
        const char* name;
        std::function<void(Camera0Test&)> setUp;
        int kx, ky;
        const char* sound;
    };
    auto bull = [](Camera0Test& t) { return Kelvane::FindObject<BullClass>(Core::String("bull")); };
    auto roused = [bull](float offset) {
        return [bull, offset](Camera0Test& t) {
            bull(t)->calm = false;
            bull(t)->SetPositionX(t.Camera()->GetPositionX() + offset);
        };
    };
    auto walking = [bull](std::int32_t animation, std::int32_t frame) {
        return [bull, animation, frame](Camera0Test& t) {
            bull(t)->SetPositionX(t.Camera()->GetPositionX() + 300.0f);
            bull(t)->SetCurrentAnimationIndex(animation, false);
            bull(t)->SetCurrentFrameIndex(frame, false);
        };
    };
    auto tree = [](const char* name, bool falling, bool landed) {
        return [name, falling, landed](Camera0Test&) {
            if (auto* big = Kelvane::FindObject<TreeClass>(Core::String(name))) {
                big->falling = falling;
                big->landed = landed;
            } else if (auto* small = Kelvane::FindObject<BullTreeClass>(Core::String(name))) {
                small->falling = falling;
                small->landed = landed;
            }
        };
    };
    const std::vector<Case> cases = {
        {"nothing", [](Camera0Test&) {}, 0, 0, nullptr},
        {"charging", [](Camera0Test& t) { t.Character()->walkForce = 480; }, 3, 3, nullptr},
        {"walking", [](Camera0Test& t) { t.Character()->walkForce = 240; }, 0, 0, nullptr},
        {"bull roused in reach", roused(800.0f), 4, 5, "stompFast"},
        {"bull roused out of reach", roused(801.0f), 0, 0, nullptr},
        {"bull roused far left", roused(-3000.0f), 4, 5, "stompFast"},
        {"bull's hoof down", walking(1, 2), 3, 3, "stompWalk"},
        {"angry bull's hoof down", walking(4, 2), 3, 3, "stompWalk"},
        {"bull's hoof up", walking(1, 1), 0, 0, nullptr},
        {"idle bull", walking(0, 2), 0, 0, nullptr},
        {"tree falling", tree("tree", true, false), 1, 1, nullptr},
        {"tree fallen", tree("tree", true, true), 7, 7, nullptr},
        {"tree down, not falling", tree("tree", false, true), 0, 0, nullptr},
        {"tree0 landed", tree("tree0", true, true), 7, 7, nullptr},
        {"tree1 landed", tree("tree1", true, true), 7, 7, nullptr},
        {"tree1 falling", tree("tree1", true, false), 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageOptions options;
        options.bull = true;
        options.trees = true;
        options.sounds = true;
        options.characterX = 1000.0f;
        options.characterY = 100.0f;
        Start(options);
        Kelvane::SetRandomSeed(7);
        c.setUp(*this);
        float widestX = 0.0f;
        float widestY = 0.0f;
        for (int frame = 0; frame < 60; ++frame) {
            Step();
            ASSERT_FLOAT_EQ(Camera()->followX, 1000.0f) << "the shake never enters the follow point";
            ASSERT_LE(std::fabs(OffsetX()), static_cast<float>(c.kx)) << frame;
            ASSERT_LE(std::fabs(OffsetY()), static_cast<float>(c.ky)) << frame;
            widestX = std::max(widestX, std::fabs(OffsetX()));
            widestY = std::max(widestY, std::fabs(OffsetY()));
        }
        EXPECT_FLOAT_EQ(widestX, static_cast<float>(c.kx));
        EXPECT_FLOAT_EQ(widestY, static_cast<float>(c.ky));
        for (const char* name : {"stompFast", "stompWalk"}) {
            auto* sound = Kelvane::FindObject<Kelvane::Sound>(Core::String(name));
            ASSERT_NE(sound, nullptr);
            EXPECT_EQ(sound->IsPlaying(), c.sound != nullptr && std::string(name) == c.sound) << name;
        }
        TearDown();
    }
}

// The shake comes after the clamping: at a limit the view may stand beyond it.
TEST_F(Camera0Test, AShakeAtALimitIsNotClampedAgain) {
    Start();
    PlaceCharacter(6000.0f, 700.0f);
    Character()->walkForce = 480;
    Kelvane::SetRandomSeed(3);
    float furthest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        ASSERT_LE(std::fabs(Camera()->GetPositionX() - 4720.0f), 3.0f);
        ASSERT_LE(std::fabs(Camera()->GetPositionY() - 700.0f), 3.0f);
        furthest = std::max(furthest, Camera()->GetPositionX());
    }
    EXPECT_FLOAT_EQ(furthest, 4723.0f);
}

TEST_F(Camera0Test, WhileTheGameIsPausedTheCameraNeitherMovesShakesNorSetsVolumes) {
    StageOptions options;
    options.fire = true;
    options.fireX = 0.0f;
    options.bull = true;
    Start(options);
    auto* fire = Kelvane::FindObject<Kelvane::Sound>(Core::String("firesound"));
    auto* bull = Kelvane::FindObject<BullClass>(Core::String("bull"));
    bull->calm = false;
    bull->SetPositionX(300.0f);
    Sprite("yesno")->SetPositionY(200.0f);
    Step();
    ASSERT_TRUE(Game().pause);
    const float x = Camera()->GetPositionX();
    const float y = Camera()->GetPositionY();
    fire->SetVolume(0.3f);
    Character()->SetPositionX(200.0f);
    Step(20);
    EXPECT_FLOAT_EQ(Camera()->GetPositionX(), x);
    EXPECT_FLOAT_EQ(Camera()->GetPositionY(), y);
    EXPECT_FLOAT_EQ(fire->GetVolume(), 0.3f);
    Sprite("yesno")->SetPositionY(660.0f);
    Step();
    EXPECT_FLOAT_EQ(fire->GetVolume(), 0.5f);
    EXPECT_NE(Camera()->followX, 0.0f);
}

// Saved while the character stood beyond the right limit and read back, the camera goes
// on as the saved one does when the character walks back: the view stays at the limit
// until the follow point has eased back past it. A camera that took the view's place as
// its follow point would leave the limit at once.
TEST_F(Camera0Test, ACameraReadMidFollowGoesOnAsTheSavedOneDoes) {
    Start();
    Character()->SetPositionXY(6000.0f, 200.0f);
    Step(60);
    ASSERT_FLOAT_EQ(Camera()->GetPositionX(), 4720.0f);
    ASSERT_GT(Camera()->followX, 5000.0f) << "the point eased beyond the limit";
    Core::MemoryFile out;
    out.WriteObject(Camera());
    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<Camera0Class> loaded;
    in >> loaded;
    ASSERT_FALSE(in.HasFailed());
    ASSERT_TRUE(loaded);

    // The running camera takes its frame in the level; the read one, outside it, the same
    // frame's update after it.
    Character()->SetPositionXY(4000.0f, 200.0f);
    int framesAtTheLimit = 0;
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        loaded->Update(1.0f / 60.0f);
        ASSERT_FLOAT_EQ(loaded->GetPositionX(), Camera()->GetPositionX()) << frame;
        ASSERT_FLOAT_EQ(loaded->GetPositionY(), Camera()->GetPositionY()) << frame;
        ASSERT_FLOAT_EQ(loaded->followX, Camera()->followX) << frame;
        if (Camera()->GetPositionX() == 4720.0f) ++framesAtTheLimit;
    }
    EXPECT_GT(framesAtTheLimit, 5);
    EXPECT_LT(Camera()->GetPositionX(), 4720.0f) << "and it came back in";
}

} // namespace

} // namespace Camera0ClassTestFile
