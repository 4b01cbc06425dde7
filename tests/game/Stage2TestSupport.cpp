/*
 * Builds the last stage's character and a far-off spear into the creature world.
 * MakeStage2Character has to run first: it sets `stage2`, which SquatStage2 uses unchecked, and
 * the inherited `character`, so both name one object.
 */
#include "tests/game/Stage2TestSupport.h"

#include "collision/DynamicObject.h"

namespace Stage2Test {

CharacterClass_S2& GoldenBirdWorld::MakeStage2Character(float x, float y) {
    Shape shape;
    shape.animations = 15;
    shape.body = false;
    stage2 = AddToCast<CharacterClass_S2>("character", x, y, shape);
    character = stage2;
    for (const char* name : {"power", "morpher", "emotion"}) AddToCast<Kelvane::Sprite>(name, -5000.0f, -5000.0f, shape);
    stage2->SetCurrentAnimationIndex(0, false);
    stage2->dead = false;
    stage2->asleep = false;
    // The stage's spear flies on Z 2, where the companions (on Z 1) meet it.
    MakeSpear(2500.0f, 2500.0f).GetCollisionObject()->SetZCollision(2);
    spear->GetCollisionObject()->SetCanCollid(1, true);
    return *stage2;
}

void GoldenBirdWorld::SquatStage2(bool squatting) {
    stage2->SetCurrentAnimationIndex(squatting ? 3 : 0, false);
    stage2->squatRequested = squatting;
}

std::size_t GoldenBirdWorld::CountInWorld(const char* name) {
    // A name without a list in the layer counts as 0, so callers need no check of their own.
    const auto* list = World().FindNameList(Core::String(name));
    return list != nullptr ? list->size() : 0;
}

} // namespace Stage2Test
