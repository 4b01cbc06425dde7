// The hero of a saved game of the first record version, which holds his sprite and his
// machines but none of his fields: they are worked out from what it does hold, as the
// build that wrote it did, so that he goes on as he was rather than as a new object.
#pragma once

#include <cstdint>

class CharacterClass;

namespace CharacterFirstVersion {

// The states of one character class's machines that tell its fields (each class numbers
// its machines' states in its own order).
struct States {
    // AnimationSM's.
    std::int32_t respawn;
    std::int32_t dead;
    std::int32_t awaken;
    std::int32_t jump;
    std::int32_t squat;
    std::int32_t eat;
    std::int32_t charge;
    // PlatformSM's and GameSM's.
    std::int32_t inTheAir;
    std::int32_t play;
};

// After the whole game was read (the badge is another object): the fields from the
// machines' states, the animation shown, the flip, the body's velocity and the "power"
// badge (a level above the class's highest is not taken), the power level applied by the
// class's own step. What leaves no trace (a charge's frame count, the jumps of a double
// jump) is as a landing leaves it.
void Resume(CharacterClass& hero, const States& states);

} // namespace CharacterFirstVersion
