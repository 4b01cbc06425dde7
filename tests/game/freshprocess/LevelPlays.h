// Each play level as a player plays it, with its creatures doing what they do: the hero
// wakes, walks, jumps, squats, picks the spear up and throws it, opens the pause dialog and
// closes it, dies and comes back; the meadow's bull charges and its birds and bunnies run,
// the waterfall's monkeys throw, the summit's flock circles its golden bird, and the ending
// plays to the menu. Every frame goes through a SavingPlay, which saves as it goes.
#pragma once

#include "tests/game/freshprocess/PlayScript.h"
#include "tests/game/freshprocess/SavingPlay.h"

#include <string>
#include <vector>

namespace FreshProcess {

// What the play of a level did, for the test to hold it to: each thing a player or a
// creature was to do, and whether it happened.
struct PlayedDeed {
    std::string what;
    bool done = false;
};

// While one lives, every start of a level (the first, and the one after each death) seeds
// the creatures' whims from a fixed sequence instead of the clock: the scripted play meets
// the same throws and flights every run, so a play that fails fails again.
class ScriptedWhims {
public:
    ScriptedWhims();
    ~ScriptedWhims();
    ScriptedWhims(const ScriptedWhims&) = delete;
    ScriptedWhims& operator=(const ScriptedWhims&) = delete;
};

// Plays `level` (started by StartLevel) through `play`: empty when the script could run to
// its end, otherwise what stopped it. `deeds` takes what the creatures and the hero did.
std::string PlayWithCreatures(SavingPlay& play, const PlayLevel& level, std::vector<PlayedDeed>& deeds);

} // namespace FreshProcess
