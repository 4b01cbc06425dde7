// A fresh game process that loads a saved game, as a player's next session would, and
// clicks the screen's buttons: on a play level, Escape and "no", play on, Escape and "yes"
// to the menu ("dialog"); on the menu, "credits" and "back" ("menu").
// Usage: clicks_after_load <save folder> <save name> dialog|menu; exits 0 when all of it
// happened.
#include "tests/game/freshprocess/ScreenClicks.h"

#include "framework/SaveDirectory.h"
#include "framework/SavedGame.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::string what = argc == 4 ? argv[3] : std::string();
    if (what != "dialog" && what != "menu") {
        std::fprintf(stderr, "usage: clicks_after_load <save folder> <save name> dialog|menu\n");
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
    const std::string failed =
        what == "dialog" ? FreshProcess::NoThenYes(harness) : FreshProcess::CreditsAndBack(harness);
    harness.Release();
    if (!failed.empty()) {
        std::fprintf(stderr, "%s\n", failed.c_str());
        return 1;
    }
    return 0;
}
