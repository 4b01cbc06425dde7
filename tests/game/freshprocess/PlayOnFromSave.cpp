// A fresh game process that loads a saved game, as a player's next session would, and
// plays on with the keys the saving test pressed after its save, writing what every frame
// left. Usage: play_on_from_save <save folder> <save name> <records file>
#include "tests/game/freshprocess/PlayScript.h"

#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: play_on_from_save <save folder> <save name> <records file>\n");
        return 2;
    }
    Kelvane::SetSaveDirectory(argv[1]);
    // The game as a player starts it: the executable's own levels, on the logo.
    GameTest::GameHarness harness;
    harness.Step();
    std::vector<std::uint8_t> bytes;
    const Kelvane::SaveReadResult read =
        Kelvane::ReadSaveFile(Kelvane::GetSavePath(argv[2]), Kelvane::kMaximumSaveFileSize, bytes);
    std::string reason = read.failure;
    if (!read.read || !Kelvane::LoadGameFromFileBytes(harness.Game(), bytes.data(), bytes.size(), reason)) {
        std::fprintf(stderr, "the save did not load: %s\n", reason.c_str());
        return 1;
    }
    std::vector<FreshProcess::FrameRecord> records;
    for (int frame = 0; frame < FreshProcess::kFramesAfterSave; ++frame) {
        FreshProcess::SetKeysAfterSave(harness, frame);
        harness.Step();
        records.push_back(FreshProcess::RecordFrame(harness.Game()));
    }
    std::ofstream out(argv[3]);
    FreshProcess::WriteRecords(out, records);
    out.close();
    if (!out) {
        std::fprintf(stderr, "the records could not be written to %s\n", argv[3]);
        return 1;
    }
    harness.Release();
    return 0;
}
