// A fresh game process that loads saved games as a player's next session would: each save
// named in the list file into a game of its own, on the executable's own levels, writing
// per save whether it loaded and the state hash the loaded game has.
// Usage: load_each_save <save folder> <list file> <results file>
// The list holds one save name a line; each result line is "<name> <hash>" for a save that
// loaded and "<name> refused <why>" for one that did not.
#include "tests/game/freshprocess/PlayScript.h"

#include "renderer/PreparedImageCache.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: load_each_save <save folder> <list file> <results file>\n");
        return 2;
    }
    // Every save starts a game of its own, which loads its level's pictures again: decoding
    // and resampling them was most of this program's time in every build. The first game
    // prepares them the whole way, and every later load still reads each file and compares
    // it with what was prepared, so a picture the game cannot load still fails its load.
    Renderer::PreparedImageCache::SetEnabled(true);
    std::ifstream list(argv[2]);
    std::ofstream out(argv[3]);
    std::string name;
    while (std::getline(list, name)) {
        if (name.empty()) continue;
        GameTest::GameHarness harness;
        std::string refused = FreshProcess::LoadAsANextSession(harness, argv[1], name.c_str());
        // One line a save, whatever the reason says.
        for (char& c : refused)
            if (c == '\n') c = ' ';
        if (refused.empty())
            out << name << ' ' << harness.Game().ComputeStateHash() << '\n';
        else
            out << name << " refused " << refused << '\n';
        out.flush();
        harness.Release();
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "the results could not be written to %s\n", argv[3]);
        return 1;
    }
    return 0;
}
