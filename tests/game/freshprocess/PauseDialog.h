// The pause dialog as a player answers it, through the game's own devices: Escape opens it
// (a game saved with it open has it already), the cursor goes to a button, which lights,
// and the left button clicks it.
#pragma once

#include "tests/game/GameTestSupport.h"

#include <string>

namespace FreshProcess {

// Escape, then "no": the dialog closes and play goes on (the hunger clock runs again);
// then Escape and "yes": the game goes back to the menu. Empty when all of it happened,
// otherwise what did not.
std::string NoThenYes(GameTest::GameHarness& harness);

} // namespace FreshProcess
