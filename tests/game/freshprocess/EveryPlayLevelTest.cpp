// Every play level saved mid-play goes on, loaded in a fresh process, exactly as the game
// that saved it went on: the same state hash after every one of 600 frames of the same
// keys (200 under the sanitizers). And a replay recorded mid-play on every level
// reproduces its recording.
#include "tests/game/freshprocess/PlayScript.h"

#include "tests/game/EndToEnd/ChildProcess.h"

#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"
#include "game/player/CharacterClass.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using FreshProcess::PlayLevel;

// The child loads and plays kFramesAfterSave frames: seconds at the game's pace, minutes
// under the sanitizers on a crowded machine. The bound only ends a child that hangs.
constexpr auto kChildBound = std::chrono::minutes(20);
// Frames of a replay recorded mid-play (fewer under the sanitizers, as after a save).
constexpr int kRecordedFrames = FreshProcess::kFramesAfterSave / 2;

} // namespace

namespace FreshProcess {
// The level's name where a case names its parameter.
void PrintTo(const PlayLevel& level, std::ostream* out) { *out << level.name; }
} // namespace FreshProcess

namespace {

class EveryPlayLevel : public ::testing::TestWithParam<PlayLevel> {
protected:
    void SetUp() override {
        m_Directory = std::string(PAL::GetExecutableDirectory()) + "/fresh-saves-" + std::to_string(::getpid()) +
                      "-" + GetParam().name;
        fs::remove_all(m_Directory);
        Kelvane::SetSaveDirectory(m_Directory);
        m_Harness = FreshProcess::StartLevel(GetParam());
        const std::string failure = FreshProcess::PlayToSavePoint(*m_Harness, GetParam());
        ASSERT_EQ(failure, "");
    }
    void TearDown() override {
        m_Harness.reset();
        Kelvane::SetSaveDirectory(std::string());
        std::error_code ignored;
        fs::remove_all(m_Directory, ignored);
    }

    std::vector<FreshProcess::FrameRecord> PlayOn(int frames) {
        std::vector<FreshProcess::FrameRecord> records;
        for (int frame = 0; frame < frames; ++frame) {
            FreshProcess::SetKeysAfterSave(*m_Harness, frame);
            m_Harness->Step();
            records.push_back(FreshProcess::RecordFrame(m_Harness->Game()));
        }
        return records;
    }

    std::unique_ptr<GameTest::GameHarness> m_Harness;
    std::string m_Directory;
};

TEST_P(EveryPlayLevel, LoadedInAFreshProcessItGoesOnFrameForFrame) {
    ASSERT_TRUE(Kelvane::SaveGameToFile(m_Harness->Game(), Kelvane::GetSavePath("mid-play")));
    const std::vector<FreshProcess::FrameRecord> wentOn = PlayOn(FreshProcess::kFramesAfterSave);
    // Something happened in those frames: the hero and the state moved.
    ASSERT_NE(wentOn.front().hash, wentOn.back().hash);
    ASSERT_NE(wentOn.front().seen, wentOn.back().seen);

    const std::string records = m_Directory + "/records.txt";
    const std::string log = m_Directory + "/child.log";
    EndToEnd::ChildProcess child(
        {std::string(PAL::GetExecutableDirectory()) + "/play_on_from_save", m_Directory, "mid-play", records}, {}, {},
        log);
    ASSERT_TRUE(child.Started());
    const std::optional<int> exit = child.WaitForExit(kChildBound);
    std::ifstream logged(log);
    const std::string said((std::istreambuf_iterator<char>(logged)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(exit.has_value()) << "the loading process did not end";
    ASSERT_EQ(*exit, 0) << said;

    std::ifstream in(records);
    std::vector<FreshProcess::FrameRecord> loaded;
    ASSERT_TRUE(FreshProcess::ReadRecords(in, loaded));
    EXPECT_EQ(FreshProcess::FirstDifference(wentOn, loaded), "");
}

TEST_P(EveryPlayLevel, AReplayRecordedMidPlayReproducesItsRecording) {
    MyGame& game = m_Harness->Game();
    ASSERT_TRUE(game.StartReplayRecording("mid-play"));
    const std::vector<FreshProcess::FrameRecord> recorded = PlayOn(kRecordedFrames);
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
