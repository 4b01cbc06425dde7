/*
 * Runs the stage-2 level inside the real game flow, as level 0 or level 2. StartStage gives the
 * harness a factory that fills the stage with a standard set of objects and then with the test's
 * own. The stage is built twice, first under the logo's state and then under its own, and tests
 * play the second build. WakeUp and PutCharacter then bring the character to a known state.
 */
#include "tests/game/Stage2LevelSupport.h"

#include "collision/DynamicObject.h"
#include "game/app/MyGameLevelsManagementSM.h"
#include "physics/MassProperties.h"

namespace Stage2Test {

namespace {

using WorldTest::Body;
using WorldTest::Stage;

constexpr float kDialogClosedY = 660.0f;

// Level 0 is the stage, of the stage's own level class; the others are empty.
class Stage2Factory : public Kelvane::LevelFactory {
public:
    Stage2Factory(std::function<void(Stage&)> fill, std::uint32_t stageIndex)
        : m_Fill(std::move(fill)), m_StageIndex(stageIndex) {}
    std::uint32_t GetLevelsCount() override { return 7; }
    void Reload() override {}
    bool GetLevelIndexFromName(const Core::String&, std::uint32_t&) override { return false; }
    Kelvane::Level* CreateLevel(std::uint32_t index) override {
        // StartStage watches this count to learn that the second build has happened.
        if (index == m_StageIndex) ++stagesBuilt;
        Kelvane::Level* level = index == m_StageIndex ? new GameLevelClass_S2() : new Kelvane::Level();
        Core::SmartPointer<Kelvane::Layer> first(new Kelvane::Layer(0.0f, true));
        Core::SmartPointer<Kelvane::Layer> second(new Kelvane::Layer(1.0f, true));
        level->AppendLayer(*first);
        level->AppendLayer(*second);
        // The stage reaches far down: the ending falls below y -1500.
        for (Kelvane::Layer* layer : {first.Get(), second.Get()})
            layer->SetCollisionProperties(Math::Point2D(-1000.0f, -2500.0f), 4500, 3500);
        // Other levels end here, with two layers and their collision grids but no objects.
        if (index != m_StageIndex) return level;
        Stage stage(*first, *second);
        stage.Add("yesno", 0.0f, kDialogClosedY, {1}, Body{0.0f, 0.0f, false, false});
        m_Fill(stage);
        return level;
    }

    int stagesBuilt = 0;

private:
    std::function<void(Stage&)> m_Fill;
    std::uint32_t m_StageIndex;
};

// The two differ only in the last flag; both have a zero size.
const Body kPicture{0.0f, 0.0f, false, false};
const Body kMoving{0.0f, 0.0f, false, true};

void FillStandard(Stage& stage) {
    stage.AddLine(Math::Point2D(-1000.0f, kFloorY), Math::Point2D(1600.0f, kFloorY), CharacterClass::kGroundSegment);
    Body characterBody{16.0f, kHalfHeight, true, false};
    // The centre is half the body's height above the floor line, so the character starts with its
    // feet on it.
    auto* character = stage.Add<CharacterClass_S2>("character", 0.0f, kFloorY + kHalfHeight,
                                                   WorldTest::Animations(15, kCharacterFrames), characterBody);
    // A heavy turn keeps the character upright on its corners.
    character->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0e6f, Math::Point2D()), 0);
    stage.Add<SpearClass_S2>("spear", 300.0f, kFloorY + 6.0f, {4, 4}, Body{20.0f, 4.0f, true, true});
    auto* camera = new Camera0Class_S2();
    camera->SetName("camera0");
    EXPECT_TRUE(stage.GetLayer(0).AddGameObject(camera));
    // Fully transparent at the start, so that it hides nothing until its opacity is raised.
    stage.Add("fade", 0.0f, 0.0f, {1, 1}, kPicture)->SetOpacity(0.0f);
    // The objects from here on wait at y -2000 or 2000, away from the floor where the play begins;
    // the credit is also paused.
    stage.Add("credit", 0.0f, -2000.0f, {10}, kMoving)->Pause();
    for (const char* name : {"rcliff0", "rcliff1", "lcliff0", "lcliff1", "fruit", "dancer", "msg"})
        stage.Add(name, 0.0f, -2000.0f, {1}, kMoving);
    for (const char* name : {"cursor", "power", "morpher", "sun", "spearArrow", "leftHint", "leftArrow", "rightHint",
                             "rightArrow"}) stage.Add(name, 0.0f, 2000.0f, {5}, kPicture)->Pause();
    stage.Add("innerbar", -300.0f, 280.0f, {1}, kPicture);
    stage.Add("hungerbar", -300.0f, 280.0f, {1}, kPicture);
}

} // namespace

void Stage2Level::StartStage(const std::function<void(WorldTest::Stage&)>& extra, bool asLevelTwo) {
    // The harness gets the factory, but the pointer is kept to read stagesBuilt later. `extra` is
    // captured by value because the factory can call it again at any later build of the stage.
    auto* factory = new Stage2Factory(
        [extra](Stage& stage) {
            // The standard objects come first, so `extra` finds them in place. It runs once for
            // each build, so at least twice here: a pointer a test keeps from it must come from
            // the latest run.
            FillStandard(stage);
            if (extra) extra(stage);
        },
        asLevelTwo ? 2u : 0u);
    m_Harness = std::make_unique<GameTest::GameHarness>(factory, asLevelTwo ? 2u : 0u);
    // The first frame builds the stage under the logo's state; the stage's own state then
    // builds it again, and that is the level the test plays (the logo keeps food full).
    ASSERT_TRUE(m_Harness->Step());
    const LevelsManagementState state = asLevelTwo ? LevelsManagementState::Level2 : LevelsManagementState::Level0;
    Game().GetLevelsManagementSM()->RequestState(static_cast<std::int32_t>(state));
    // The first build counts 1, so 2 means that the requested state has built its own. More than
    // 10 frames without it fails the start.
    ASSERT_GE(m_Harness->StepUntil([&] { return factory->stagesBuilt >= 2; }, 10), 0);
    // One more frame runs on the new level before its state, index and class are checked.
    ASSERT_TRUE(m_Harness->Step());
    ASSERT_EQ(m_Harness->State(), static_cast<std::int32_t>(state));
    ASSERT_EQ(m_Harness->Level(), asLevelTwo ? 2u : 0u);
    ASSERT_NE(dynamic_cast<GameLevelClass_S2*>(Game().GetCurrentLevel()), nullptr);
}

// The jump key is tapped only after the character has come to rest on frame 0; each wait fails
// after 300 frames.
void Stage2Level::WakeUp() {
    ASSERT_GE(FrameUntil([&] { return Character().GetCurrentFrameIndex() == 0 && !Character().IsPlaying(); }, 300), 0);
    Tap(CharacterClass::kJumpKey);
    ASSERT_GE(FrameUntil([&] { return AnimationState() == CharacterClass_S2::kStand_S2; }, 300), 0);
    Frame();
}

void Stage2Level::PutCharacter(float x, float y) {
    // Both the present and the old position are set, so the jump doesn't look like a move from the
    // former place that could hit something on the way. The zero velocity stops earlier motion
    // from carrying on.
    Character().SetPositionXY(x, y);
    Character().SetOldPositionXY(x, y);
    Character().SetVelocity(Math::Vector2D(0.0f, 0.0f));
}

} // namespace Stage2Test
