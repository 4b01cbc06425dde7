/*
 * Casts the stage's character and spear into the creature world and points that world's
 * `character` and `spear` at them, so its helpers act on the same objects. MakeStageCharacter has
 * to run before SquatStage and StepInto, which use `stageCharacter` unchecked.
 */
#include "tests/game/StageWorldTestSupport.h"

#include <algorithm>
#include <cctype>

namespace StageWorldTest {

CharacterClass_S1& StageWorld::MakeStageCharacter(float x, float y) {
    Shape shape;
    shape.animations = 14;
    shape.body = false;
    stageCharacter = AddToCast<CharacterClass_S1>("character", x, y, shape);
    for (const char* name : {"power", "morpher", "emotion"}) AddToCast<Kelvane::Sprite>(name, -5000.0f, -5000.0f, shape);
    stageCharacter->SetCurrentAnimationIndex(0, false);
    stageCharacter->dead = false;
    // The helpers of the creature world move and pose it as its character.
    character = stageCharacter;
    return *stageCharacter;
}

SpearClass_S1& StageWorld::MakeStageSpear(float x, float y) {
    Shape shape;
    shape.animations = 2;
    shape.body = false;
    stageSpear = AddToCast<SpearClass_S1>("spear", x, y, shape);
    // The creature world moves it; the stage spear's own flags are the test's to set.
    spear = stageSpear;
    return *stageSpear;
}

void StageWorld::SquatStage(bool squatting) {
    stageCharacter->SetCurrentAnimationIndex(squatting ? 3 : 0, false);
    stageCharacter->squatRequested = squatting;
}

void StageWorld::StepInto(float x, float y) {
    PlaceCharacter(x - 40.0f, y, stageCharacter->GetFlipHorizontal());
    // Sets the new position alone, so the old one stays 40 px back: for x 100 the sweep runs from
    // 60 to 100.
    stageCharacter->SetPositionXY(x, y);
}

std::vector<Kelvane::GameObject*> StageWorld::Numbered(const std::string& prefix) {
    std::vector<Kelvane::GameObject*> all;
    World().CollectGameObjects(all);
    for (const auto& pending : World().GetPendingAdditions()) {
        // An object can stand in both lists, and the search keeps it from being listed twice.
        if (std::find(all.begin(), all.end(), pending.Get()) == all.end()) all.push_back(pending.Get());
    }
    std::vector<Kelvane::GameObject*> numbered;
    for (Kelvane::GameObject* object : all) {
        const std::string name = object->GetName().c_str();
        // The bare prefix has to be refused here, because all_of is true for an empty range. With
        // the prefix "rock", "rock12" passes, while "rock" and "rockCopy" do not.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const bool digits = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
        if (digits) numbered.push_back(object);
    }
    return numbered;
}

} // namespace StageWorldTest
