// A stage saved mid-walk and loaded into a fresh game goes on as the saved game would
// have: the hero, the hunger gauge and the camera that follows it continue where they
// were, frame for frame under the same keys, and the game is not over. A replay of the
// stage, which starts from such a load, ends in the state its recording ended in.
#include "tests/game/StagePixelSupport.h"

#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"
#include "game/app/Camera0Class.h"
#include "game/player/CharacterClass.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace StagePixels;

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kMeadowStage = 0;
// Frames walked once the camera has left the stage's left bound: the camera eases a
// sixteenth of the way each frame and trails the walking hero, so a jump of it shows.
constexpr int kWalkBeforeSave = 45;
// The meadow camera's left limit; the hero starts left of it.
constexpr float kCameraLeftBound = -624.0f;
// A recording of a few seconds of play.
constexpr int kRecordedFrames = 180;
// Frames the hero coasts after the walk key is let go; the camera still trails it.
constexpr int kCoastBeforeSave = 4;
// Past the frames after which the hero used to vanish and the game-over fade began.
constexpr int kFramesAfterLoad = 200;
// The physics engine starts again from its record; what it rebuilds (its contact cache)
// may shift a body by a rounding. A jump of the camera or the gauge is tens of units.
constexpr float kPositionTolerance = 0.5f;

// What a player sees of the stage's state.
struct Seen {
    float heroX = 0, heroY = 0;
    bool heroVisible = false, heroDead = false;
    float food = 0;
    float cameraX = 0, cameraY = 0;
    float gaugeX = 0, gaugeScale = 0, gaugeFrameX = 0;
    bool gameOver = false;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "hero (" << s.heroX << ", " << s.heroY << ")" << (s.heroVisible ? "" : " hidden")
               << (s.heroDead ? " dead" : "") << ", food " << s.food << ", camera (" << s.cameraX << ", "
               << s.cameraY << "), gauge x " << s.gaugeX << " scale " << s.gaugeScale << " frame x "
               << s.gaugeFrameX << (s.gameOver ? ", game over" : "");
}

class LoadedStage : public StageWithOwnSaves {
protected:
    CharacterClass* Hero() { return Kelvane::FindObject<CharacterClass>("character"); }

    // The meadow stage with its hero woken and walking right, the camera trailing it.
    void WalkOnTheMeadow() {
        ASSERT_NO_FATAL_FAILURE(StartOn(kMeadowStage));
        ASSERT_NE(Hero(), nullptr);
        // Lying down, then asleep on frame 0; a walk key wakes it.
        ASSERT_GE(m_Harness->StepUntil([&] { return Hero()->GetCurrentFrameIndex() == 0 && !Hero()->IsPlaying(); },
                                       300),
                  0);
        m_Harness->PressKey(CharacterClass::kRightKey);
        ASSERT_GE(m_Harness->StepUntil([&] { return !Hero()->asleep && !Hero()->dead; }, 300), 0);
        m_Harness->SetKey(CharacterClass::kRightKey, true);
        // Off the stage's left bound, where the camera stands on its follow point.
        ASSERT_GE(m_Harness->StepUntil([&] { return Look().cameraX > kCameraLeftBound + 1.0f; }, 600), 0);
        m_Harness->Step(kWalkBeforeSave);
        // A load, as a level switch, ignores the keys until every one is up: the player
        // lets go of the walk key, and the game is saved as the hero slows down.
        m_Harness->SetKey(CharacterClass::kRightKey, false);
        m_Harness->Step(kCoastBeforeSave);
    }

    Seen Look() {
        Seen seen;
        if (CharacterClass* hero = Hero()) {
            seen.heroX = hero->GetPositionX();
            seen.heroY = hero->GetPositionY();
            seen.heroVisible = hero->GetVisible();
            seen.heroDead = hero->dead;
        }
        seen.food = Game().food;
        if (const Camera0Class* camera = Kelvane::FindObject<Camera0Class>("camera0")) {
            seen.cameraX = camera->GetPositionX();
            seen.cameraY = camera->GetPositionY();
        }
        if (const Kelvane::Sprite* gauge = GameTest::Find("innerbar")) {
            seen.gaugeX = gauge->GetPositionX();
            seen.gaugeScale = gauge->GetScaleX();
        }
        if (const Kelvane::Sprite* frame = GameTest::Find("hungerbar")) seen.gaugeFrameX = frame->GetPositionX();
        const Kelvane::Sprite* gameOver = GameTest::Find("gameover");
        seen.gameOver = gameOver != nullptr && gameOver->GetVisible();
        return seen;
    }

    // The frames after the save, the first with no key and then the walk key held, as
    // seen after each.
    std::vector<Seen> Continue() {
        std::vector<Seen> frames;
        for (int i = 0; i < kFramesAfterLoad; ++i) {
            m_Harness->SetKey(CharacterClass::kRightKey, i > 0);
            m_Harness->Step();
            frames.push_back(Look());
        }
        return frames;
    }

    static void ExpectSame(const std::vector<Seen>& expected, const std::vector<Seen>& got) {
        ASSERT_EQ(expected.size(), got.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const Seen& e = expected[i];
            const Seen& g = got[i];
            const bool same = std::fabs(e.heroX - g.heroX) <= kPositionTolerance &&
                              std::fabs(e.heroY - g.heroY) <= kPositionTolerance && e.heroVisible == g.heroVisible &&
                              e.heroDead == g.heroDead && std::fabs(e.food - g.food) <= 0.001f &&
                              std::fabs(e.cameraX - g.cameraX) <= kPositionTolerance &&
                              std::fabs(e.cameraY - g.cameraY) <= kPositionTolerance &&
                              std::fabs(e.gaugeX - g.gaugeX) <= kPositionTolerance &&
                              std::fabs(e.gaugeScale - g.gaugeScale) <= 0.0001f && e.gameOver == g.gameOver;
            ASSERT_TRUE(same) << "frame " << i + 1 << " after the load\n  saved game went on: " << e
                              << "\n  loaded game:        " << g;
        }
    }

};

TEST_F(LoadedStage, AStageLoadedInAFreshGameGoesOnAsTheSavedGameWould) {
    ASSERT_NO_FATAL_FAILURE(WalkOnTheMeadow());
    const Seen atSave = Look();
    // The camera trails the hero: a camera that took up the hero's place at once would jump.
    ASSERT_GT(std::fabs(atSave.heroX - atSave.cameraX), 20.0f) << atSave;
    ASSERT_LT(atSave.food, 100.0f) << "the hunger clock runs";
    ASSERT_TRUE(Kelvane::SaveGameToFile(Game(), Kelvane::GetSavePath("meadow-walk")));
    const std::vector<Seen> wentOn = Continue();
    ASSERT_FALSE(wentOn.back().gameOver) << wentOn.back();
    ASSERT_GT(wentOn.back().heroX, atSave.heroX + 20.0f) << "the hero walked on";

    m_Harness.reset();
    m_Harness = std::make_unique<GameTest::GameHarness>();
    ASSERT_TRUE(m_Harness->Step());
    ASSERT_TRUE(Load("meadow-walk"));
    ExpectSame(wentOn, Continue());
}

// The recording's keys: walk right, jump while walking, stop, walk again. The playback
// starts from the recording's snapshot, loaded as a saved game, and must show what the
// recording showed, frame for frame.
TEST_F(LoadedStage, AReplayOfTheStageShowsWhatItsRecordingShowed) {
    ASSERT_NO_FATAL_FAILURE(WalkOnTheMeadow());
    ASSERT_TRUE(Game().StartReplayRecording("meadow-run"));
    const float startX = Hero()->GetPositionX();
    std::vector<Seen> recorded;
    for (int frame = 0; frame < kRecordedFrames; ++frame) {
        m_Harness->SetKey(CharacterClass::kRightKey, frame < 100 || frame >= 130);
        m_Harness->SetKey(CharacterClass::kJumpKey, frame >= 40 && frame < 44);
        m_Harness->Step();
        recorded.push_back(Look());
    }
    m_Harness->SetKey(CharacterClass::kRightKey, false);
    ASSERT_FALSE(recorded.back().gameOver);
    ASSERT_GT(recorded.back().heroX, startX + 100.0f) << "the recording went somewhere";
    // The stop's frame is not recorded.
    Game().StopReplayRecording();
    m_Harness->Step();

    // The game runs on elsewhere before the playback.
    m_Harness->SetKey(CharacterClass::kLeftKey, true);
    m_Harness->Step(30);
    m_Harness->SetKey(CharacterClass::kLeftKey, false);

    ASSERT_TRUE(Game().StartReplay("meadow-run"));
    // The first frame loads the snapshot and plays the first recorded frame.
    std::vector<Seen> played;
    const int frames = m_Harness->StepUntil(
        [&] {
            if (!Game().IsPlayingReplay()) return true;
            if (Game().GetReplayCursor() > 0) played.push_back(Look());
            return false;
        },
        kRecordedFrames + 10);
    ASSERT_GE(frames, 0);
    // All but the frames at the recording's two ends, where the start and stop requests
    // take effect.
    ASSERT_GE(played.size() + 2, recorded.size());
    recorded.resize(played.size());
    ExpectSame(recorded, played);
}

} // namespace
