// The creature world of CritterTestSupport with the stage's own character and spear in
// its cast (neither ever stepped: the tests set their members by hand), and a look at
// the pieces that a burst or a throw puts into the world layer.
#pragma once

#include "tests/game/CritterTestSupport.h"

#include "game/player/CharacterClass_S1.h"
#include "game/player/SpearClass_S1.h"

#include <string>
#include <vector>

namespace StageWorldTest {

class StageWorld : public CritterTest::CritterWorld {
public:
    // The stage character "character" at (x, y), standing, alive, facing right, with the
    // sprites its power display reads; and the stage spear "spear" lying at (x, y).
    CharacterClass_S1& MakeStageCharacter(float x, float y);
    SpearClass_S1& MakeStageSpear(float x, float y);
    // The stage character squats (animation 3, squat asked) or stands.
    void SquatStage(bool squatting);

    // The character steps onto (x, y) from 40 px to the left: the next collision step
    // sweeps it into whatever stands there.
    void StepInto(float x, float y);

    // Objects of the world layer, placed or about to be, whose names are `prefix`
    // followed by digits only; in the order they were added.
    std::vector<Kelvane::GameObject*> Numbered(const std::string& prefix);

    CharacterClass_S1* stageCharacter = nullptr;
    SpearClass_S1* stageSpear = nullptr;
};

} // namespace StageWorldTest
