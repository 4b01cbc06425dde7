// A replay recorded on the meadow with a load inside it, played in a fresh game process:
// the load ends the recording there with its data written, and the fresh game reproduces
// the frames before it, frame for frame, to the recorded hash; also where an older
// recording of the same name was on the disk, whose input is never played from the new
// starting point.
#include "tests/game/freshprocess/PlayScript.h"

#include "tests/game/EndToEnd/ChildProcess.h"

#include "framework/SaveDirectory.h"
#include "game/player/CharacterClass.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Named, as the test sources of this folder are built as one.
namespace ReplayAcrossLoadTestFile {
namespace {

namespace fs = std::filesystem;

// Starting a game and playing a few hundred frames: seconds, minutes under the sanitizers
// on a crowded machine. The bound only ends a child that hangs.
constexpr auto kChildBound = std::chrono::minutes(20);
// Frames recorded before the load (fewer under the sanitizers, as after a save).
constexpr int kFramesBeforeLoad = FreshProcess::kFramesAfterSave / 2;

class ReplayAcrossLoad : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        m_Directory = std::string(PAL::GetExecutableDirectory()) + "/replay-across-load-" +
                      std::to_string(::getpid()) + (GetParam() ? "-older" : "");
        fs::remove_all(m_Directory);
        Kelvane::SetSaveDirectory(m_Directory);
        const FreshProcess::PlayLevel* meadow = FreshProcess::FindPlayLevel("meadow");
        ASSERT_NE(meadow, nullptr);
        m_Harness = FreshProcess::StartLevel(*meadow);
        ASSERT_EQ(FreshProcess::PlayToSavePoint(*m_Harness, *meadow), "");
    }
    void TearDown() override {
        m_Harness.reset();
        Kelvane::SetSaveDirectory(std::string());
        std::error_code ignored;
        fs::remove_all(m_Directory, ignored);
    }

    // Frames of the scripted player's keys from `first` on, each frame's state kept.
    std::vector<FreshProcess::FrameRecord> PlayOn(int frames, int first) {
        std::vector<FreshProcess::FrameRecord> records;
        for (int frame = 0; frame < frames; ++frame) {
            FreshProcess::SetKeysAfterSave(*m_Harness, first + frame);
            m_Harness->Step();
            records.push_back(FreshProcess::RecordFrame(m_Harness->Game()));
        }
        return records;
    }

    std::unique_ptr<GameTest::GameHarness> m_Harness;
    std::string m_Directory;
};

TEST_P(ReplayAcrossLoad, PlaysInAFreshProcessWhatWasRecordedBeforeTheLoad) {
    MyGame& game = m_Harness->Game();
    ASSERT_TRUE(game.RequestSave("slot"));
    m_Harness->Step();
    ASSERT_EQ(game.GetLastSaveLoadResult(), Kelvane::Game::Saved);
    if (GetParam()) {
        // The older recording walks left, from elsewhere.
        ASSERT_TRUE(game.StartReplayRecording("rep5"));
        m_Harness->SetKey(CharacterClass::kLeftKey, true);
        m_Harness->Step(40);
        m_Harness->SetKey(CharacterClass::kLeftKey, false);
        game.StopReplayRecording();
        m_Harness->Step();
        ASSERT_TRUE(fs::exists(Kelvane::GetSavePath("rep5_replayData")));
    }

    ASSERT_TRUE(game.StartReplayRecording("rep5"));
    const std::vector<FreshProcess::FrameRecord> recorded = PlayOn(kFramesBeforeLoad, 0);
    ASSERT_NE(recorded.front().hash, recorded.back().hash) << "the walk changed the game";
    ASSERT_TRUE(game.RequestLoad("slot"));
    ::testing::internal::CaptureStderr();
    m_Harness->Step();
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(game.GetLastSaveLoadResult(), Kelvane::Game::Loaded);
    EXPECT_FALSE(game.IsRecordingReplay());
    EXPECT_NE(said.find("The replay rep5 stops recording here"), std::string::npos) << said;
    const std::uint64_t recordedHash = game.GetLastReplayHash();
    // Walking on after the load and stopping adds nothing to the replay.
    PlayOn(60, kFramesBeforeLoad);
    game.StopReplayRecording();
    m_Harness->Step();
    m_Harness.reset();

    const std::string records = m_Directory + "/records.txt";
    const std::string log = m_Directory + "/child.log";
    EndToEnd::ChildProcess child(
        {std::string(PAL::GetExecutableDirectory()) + "/play_replay", m_Directory, "rep5", records}, {}, {}, log);
    ASSERT_TRUE(child.Started());
    const std::optional<int> exit = child.WaitForExit(kChildBound);
    std::ifstream logged(log);
    const std::string childSaid((std::istreambuf_iterator<char>(logged)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(exit.has_value()) << "the playing process did not end";
    ASSERT_EQ(*exit, 0) << childSaid;

    std::ifstream in(records);
    std::string outcome;
    std::uint64_t playedHash = 0;
    ASSERT_TRUE(in >> outcome >> playedHash);
    std::vector<FreshProcess::FrameRecord> played;
    ASSERT_TRUE(FreshProcess::ReadRecords(in, played));
    EXPECT_EQ(outcome, "matched") << childSaid;
    EXPECT_EQ(playedHash, recordedHash);
    // Every frame but the one that asked for the load.
    ASSERT_EQ(played.size(), recorded.size() - 1);
    std::vector<FreshProcess::FrameRecord> expected(recorded.begin(), recorded.end() - 1);
    EXPECT_EQ(FreshProcess::FirstDifference(expected, played), "");
}

INSTANTIATE_TEST_SUITE_P(OlderRecording, ReplayAcrossLoad, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "olderOfTheSameName" : "none");
                         });

} // namespace
} // namespace ReplayAcrossLoadTestFile
