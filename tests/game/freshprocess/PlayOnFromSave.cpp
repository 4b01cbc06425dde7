// A fresh game process that loads a saved game, as a player's next session would, and
// plays on with the keys the saving test pressed after its save, writing what every frame
// left. Usage: play_on_from_save <save folder> <save name> <records file>
#include "tests/game/freshprocess/PlayScript.h"

#include <cstdio>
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
    const std::vector<FreshProcess::FrameRecord> records =
        FreshProcess::PlayOnAfterSave(harness, FreshProcess::kFramesAfterSave);
    if (!FreshProcess::WriteRecordsFile(argv[3], records)) return 1;
    harness.Release();
    return 0;
}
