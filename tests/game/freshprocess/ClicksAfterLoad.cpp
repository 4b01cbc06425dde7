// A fresh game process that loads a saved game, as a player's next session would, and
// clicks the screen's buttons: on a play level, Escape and "no", play on, Escape and "yes"
// to the menu ("dialog"); on the menu, "credits" and "back" ("menu").
// Usage: clicks_after_load <save folder> <save name> dialog|menu; exits 0 when all of it
// happened.
#include "tests/game/freshprocess/PlayScript.h"
#include "tests/game/freshprocess/ScreenClicks.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const std::string what = argc == 4 ? argv[3] : std::string();
    if (what != "dialog" && what != "menu") {
        std::fprintf(stderr, "usage: clicks_after_load <save folder> <save name> dialog|menu\n");
        return 2;
    }
    GameTest::GameHarness harness;
    const std::string unloaded = FreshProcess::LoadAsANextSession(harness, argv[1], argv[2]);
    if (!unloaded.empty()) {
        std::fprintf(stderr, "%s\n", unloaded.c_str());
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
