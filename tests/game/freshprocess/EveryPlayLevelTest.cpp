// Every play level saved mid-play goes on, loaded in a fresh process, exactly as the game
// that saved it went on: the same state hash after every one of 600 frames of the same
// keys (200 under the sanitizers). And a replay recorded mid-play on every level
// reproduces its recording.
#include "tests/game/freshprocess/FreshProcessTestSupport.h"
#include "tests/game/freshprocess/PlayScript.h"

#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"
#include "game/player/CharacterClass.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using FreshProcess::PlayLevel;

// Frames of a replay recorded mid-play (fewer under the sanitizers, as after a save).
constexpr int kRecordedFrames = FreshProcess::kFramesAfterSave / 2;

} // namespace

namespace FreshProcess {
// The level's name where a case names its parameter.
void PrintTo(const PlayLevel& level, std::ostream* out) { *out << level.name; }
} // namespace FreshProcess

namespace {

class EveryPlayLevel : public FreshProcess::AtSavePoint<PlayLevel> {
protected:
    void SetUp() override { StartAtSavePoint(GetParam(), std::string("fresh-saves-") + GetParam().name); }
};

TEST_P(EveryPlayLevel, LoadedInAFreshProcessItGoesOnFrameForFrame) {
    ASSERT_TRUE(Kelvane::SaveGameToFile(m_Harness->Game(), Kelvane::GetSavePath("mid-play")));
    const std::vector<FreshProcess::FrameRecord> wentOn =
        FreshProcess::PlayOnAfterSave(*m_Harness, FreshProcess::kFramesAfterSave);
    // Something happened in those frames: the hero and the state moved.
    ASSERT_NE(wentOn.front().hash, wentOn.back().hash);
    ASSERT_NE(wentOn.front().seen, wentOn.back().seen);

    const std::string records = m_Directory + "/records.txt";
    ASSERT_EQ(FreshProcess::RunGameProcess("play_on_from_save", {m_Directory, "mid-play", records},
                                           m_Directory + "/child.log")
                  .failure,
              "");

    std::ifstream in(records);
    std::vector<FreshProcess::FrameRecord> loaded;
    ASSERT_TRUE(FreshProcess::ReadRecords(in, loaded));
    EXPECT_EQ(FreshProcess::FirstDifference(wentOn, loaded), "");
}

TEST_P(EveryPlayLevel, AReplayRecordedMidPlayReproducesItsRecording) {
    MyGame& game = m_Harness->Game();
    ASSERT_TRUE(game.StartReplayRecording("mid-play"));
    const std::vector<FreshProcess::FrameRecord> recorded =
        FreshProcess::PlayOnAfterSave(*m_Harness, kRecordedFrames);
    game.StopReplayRecording();
    m_Harness->Step();
    ASSERT_FALSE(game.IsRecordingReplay());

    // The game runs on elsewhere before the playback.
    m_Harness->SetKey(CharacterClass::kLeftKey, true);
    m_Harness->Step(30);
    m_Harness->SetKey(CharacterClass::kLeftKey, false);

    ASSERT_TRUE(game.StartReplay("mid-play"));
    std::vector<FreshProcess::FrameRecord> played;
    const int frames = m_Harness->StepUntil(
        [&] {
            if (!game.IsPlayingReplay()) return true;
            if (game.GetReplayCursor() > 0) played.push_back(FreshProcess::RecordFrame(game));
            return false;
        },
        kRecordedFrames + 10);
    ASSERT_GE(frames, 0);
    m_Harness->Step();  // judges the playback
    EXPECT_EQ(game.GetReplayOutcome(), Kelvane::Game::ReplayOutcome::kMatched);
    // Frame for frame, but for the frame in which the recording stopped.
    played.resize(std::min(played.size(), recorded.size() - 1));
    std::vector<FreshProcess::FrameRecord> expected(recorded.begin(), recorded.begin() + played.size());
    EXPECT_EQ(FreshProcess::FirstDifference(expected, played), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryPlayLevel, ::testing::ValuesIn(FreshProcess::PlayLevels()),
                         [](const ::testing::TestParamInfo<PlayLevel>& info) { return std::string(info.param.name); });

} // namespace
