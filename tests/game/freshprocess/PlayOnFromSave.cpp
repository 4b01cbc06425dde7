// A fresh game process that loads a saved game, as a player's next session would, and
// plays on with the keys the saving test pressed after its save, writing what every frame
// left. Usage: play_on_from_save <save folder> <save name> <records file>
#include "tests/game/freshprocess/PlayScript.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: play_on_from_save <save folder> <save name> <records file>\n");
        return 2;
    }
    GameTest::GameHarness harness;
    const std::string unloaded = FreshProcess::LoadAsANextSession(harness, argv[1], argv[2]);
    if (!unloaded.empty()) {
        std::fprintf(stderr, "%s\n", unloaded.c_str());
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
