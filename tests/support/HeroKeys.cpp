/*
 * Works out which of the hero's six keys are down at a frame, from fixed windows in a repeating
 * round.
 */
#include "tests/support/HeroKeys.h"

#include "game/player/CharacterClass.h"

namespace HeroKeys {

// At writes to these entries by index, so their order is part of the script.
std::array<Key, 6> NoneDown() {
    return {{{CharacterClass::kLeftKey, false},
             {CharacterClass::kRightKey, false},
             {CharacterClass::kJumpKey, false},
             {CharacterClass::kActionKey, false},
             {CharacterClass::kSquatKey, false},
             {CharacterClass::kSleepKey, false}}};
}

std::array<Key, 6> At(int frame) {
    std::array<Key, 6> keys = NoneDown();
    if (frame == 0) return keys;
    // Frame 230 gives phase 30, which holds right and jump together.
    const int phase = frame % 200;
    keys[0].down = phase >= 100 && phase < 115;
    keys[1].down = (phase >= 1 && phase < 80) || (phase >= 180 && phase < 190);
    // A jump from the ground, and one more pressed while in the air.
    keys[2].down = phase == 30 || phase == 31 || phase == 38 || phase == 120;
    keys[3].down = phase == 60 || phase == 175;
    keys[4].down = phase >= 150 && phase < 170;
    return keys;
}

} // namespace HeroKeys
