// One plan a stage: what a player does to finish it, seen from where things are and done
// with PlayerHands. Each starts with the stage as the game entered it and returns when
// the game has switched to the next level, or with what stopped it. A death sends the plan back to look where things are and go on.
#pragma once

#include "tests/game/byplay/PlayerHands.h"

#include <cstdint>
#include <string>

namespace ByPlay {

// The factory's level indices.
constexpr std::uint32_t kMeadowLevel = 0;
constexpr std::uint32_t kWaterfallLevel = 1;
constexpr std::uint32_t kSummitLevel = 2;
constexpr std::uint32_t kMenuLevel = 3;
constexpr std::uint32_t kTutorialLevel = 5;

// Each: empty when the stage was finished, otherwise what the player could not do.
std::string PlayTutorial(PlayerHands& hands);
std::string PlayMeadow(PlayerHands& hands);
// The waterfall until the summit begins: the rock broken, a monkey knocked off its tree and
// eaten for the climbing power, the first vine, the leaning log, the second vine, the high
// ledge and the far meadow to the goal.
std::string PlayWaterfall(PlayerHands& hands);
// The summit until the hero, with the golden bird's power, has leapt into the gorge and
// reached the goal below; the ending from there until the game is back on the menu.
std::string PlaySummit(PlayerHands& hands);
std::string PlayEnding(PlayerHands& hands);

} // namespace ByPlay
