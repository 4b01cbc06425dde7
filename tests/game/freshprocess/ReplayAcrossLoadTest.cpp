// A replay recorded on the meadow with a load inside it, played in a fresh game process:
// the load ends the recording there with its data written, and the fresh game reproduces
// the frames before it, frame for frame, to the recorded hash; also where an older
// recording of the same name was on the disk, whose input is never played from the new
// starting point.
#include "tests/game/freshprocess/FreshProcessTestSupport.h"
#include "tests/game/freshprocess/PlayScript.h"

#include "framework/SaveDirectory.h"
#include "game/player/CharacterClass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Named, as the test sources of this folder are built as one.
namespace ReplayAcrossLoadTestFile {
namespace {

namespace fs = std::filesystem;

// Frames recorded before the load (fewer under the sanitizers, as after a save).
constexpr int kFramesBeforeLoad = FreshProcess::kFramesAfterSave / 2;

class ReplayAcrossLoad : public FreshProcess::AtSavePoint<bool> {
protected:
    void SetUp() override {
        const FreshProcess::PlayLevel* meadow = FreshProcess::FindPlayLevel("meadow");
        ASSERT_NE(meadow, nullptr);
        StartAtSavePoint(*meadow, GetParam() ? "replay-across-load-older" : "replay-across-load");
    }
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
    const std::vector<FreshProcess::FrameRecord> recorded =
        FreshProcess::PlayOnAfterSave(*m_Harness, kFramesBeforeLoad);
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
    FreshProcess::PlayOnAfterSave(*m_Harness, 60, kFramesBeforeLoad);
    game.StopReplayRecording();
    m_Harness->Step();
    m_Harness.reset();

    const std::string records = m_Directory + "/records.txt";
    const FreshProcess::ProcessEnd child =
        FreshProcess::RunGameProcess("play_replay", {m_Directory, "rep5", records}, m_Directory + "/child.log");
    ASSERT_EQ(child.failure, "");

    std::ifstream in(records);
    std::string outcome;
    std::uint64_t playedHash = 0;
    ASSERT_TRUE(in >> outcome >> playedHash);
    std::vector<FreshProcess::FrameRecord> played;
    ASSERT_TRUE(FreshProcess::ReadRecords(in, played));
    EXPECT_EQ(outcome, "matched") << child.said;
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
