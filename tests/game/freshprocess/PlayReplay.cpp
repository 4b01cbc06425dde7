// A fresh game process that plays a replay, as a player's next session would: the game
// started on its own levels, the replay of that name started, every played frame's state
// written, then how the playback ended and the hash it reached.
// Usage: play_replay <save folder> <replay name> <records file>
// The records file's first line is "<outcome> <hash>", the outcome one of none, matched,
// diverged, unchecked or stopped; the frame records follow (PlayScript.h).
#include "tests/game/freshprocess/PlayScript.h"

#include "framework/SaveDirectory.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* OutcomeName(Kelvane::Game::ReplayOutcome outcome) {
    switch (outcome) {
    case Kelvane::Game::ReplayOutcome::kMatched: return "matched";
    case Kelvane::Game::ReplayOutcome::kDiverged: return "diverged";
    case Kelvane::Game::ReplayOutcome::kUnchecked: return "unchecked";
    case Kelvane::Game::ReplayOutcome::kStopped: return "stopped";
    case Kelvane::Game::ReplayOutcome::kNone: break;
    }
    return "none";
}

// Frames a playback may take before the child gives up on it.
constexpr int kMostFrames = 5000;

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: play_replay <save folder> <replay name> <records file>\n");
        return 2;
    }
    Kelvane::SetSaveDirectory(argv[1]);
    GameTest::GameHarness harness;
    harness.Step();
    MyGame& game = harness.Game();
    if (!game.StartReplay(argv[2])) {
        std::fprintf(stderr, "the replay %s was refused\n", argv[2]);
        return 1;
    }
    // What each frame that played a record left, the last one's too.
    std::vector<FreshProcess::FrameRecord> played;
    std::uint32_t cursor = 0;
    for (int frame = 0; game.IsPlayingReplay(); ++frame) {
        if (frame == kMostFrames) {
            std::fprintf(stderr, "the playback did not end within %d frames\n", kMostFrames);
            return 1;
        }
        harness.Step();
        if (game.GetReplayCursor() != cursor) played.push_back(FreshProcess::RecordFrame(game));
        cursor = game.GetReplayCursor();
    }
    harness.Step();  // judges the playback
    const std::string outcome =
        std::string(OutcomeName(game.GetReplayOutcome())) + ' ' + std::to_string(game.GetLastReplayHash());
    if (!FreshProcess::WriteRecordsFile(argv[3], played, outcome)) return 1;
    harness.Release();
    return 0;
}
