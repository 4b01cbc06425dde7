// Fixtures of the last stage's tests. The creature world of the first wave with the
// stage's own character in its cast (the golden bird and its companions read and write
// that class's members), and the counting of the copies that the golden bird's attack
// leaves in the world.
#pragma once

#include "tests/game/CritterTestSupport.h"

#include "game/player/CharacterClass_S2.h"

#include <cstddef>

namespace Stage2Test {

class GoldenBirdWorld : public CritterTest::CritterWorld {
public:
    // The stage's character "character" at (x, y), standing, awake and alive, with the
    // sprites its power display reads; the lying spear "spear" far away.
    CharacterClass_S2& MakeStage2Character(float x, float y);
    // Squatting (animation 3 and the character's own squat request) or standing.
    void SquatStage2(bool squatting);

    // Copies named `name` in the world layer, those still waiting to enter included.
    std::size_t CountInWorld(const char* name);

    CharacterClass_S2* stage2 = nullptr;
};

} // namespace Stage2Test
