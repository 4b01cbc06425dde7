// The screens' buttons as a player uses them, through the game's own devices: the cursor
// goes to a button, which lights under it where the screen lights its buttons, and the left
// button clicks it. Escape opens the pause dialog (a game saved with it open has it already).
#pragma once

#include "tests/game/GameTestSupport.h"

#include <string>

namespace FreshProcess {

// Escape, then "no": the dialog closes and play goes on (the hunger clock runs again);
// then Escape and "yes": the game goes back to the menu. Empty when all of it happened,
// otherwise what did not.
std::string NoThenYes(GameTest::GameHarness& harness);

// On the menu, "credits" leads to the about screen; there (or on the about screen to begin
// with), "back" leads to the menu. Empty when it all happened, otherwise what did not.
std::string CreditsAndBack(GameTest::GameHarness& harness);

} // namespace FreshProcess
