// The per-frame steps that the critters and the food share: the pause hold, the eating test
// and the feeding. The classes that use them share no base, so these are templates over
// the owning class or take the members by reference: each class's call reaches its own
// fields.
#pragma once

#include "framework/FindObject.h"
#include "framework/Sprite.h"
#include "game/app/MyGame.h"
#include "game/world/WorldObject.h"

namespace CritterSteps {

// The pause hold with the frozen animation; otherwise takes this frame's velocity for the
// next pause. True while paused: Update returns at once.
inline bool HoldWhilePaused(Kelvane::Sprite& self, Math::Vector2D& savedVelocity, bool& paused, bool& wasPlaying) {
    if (WorldObject::HoldAndFreezeWhilePaused(self, savedVelocity, paused, wasPlaying)) return true;
    savedVelocity = WorldObject::CurrentVelocity(self);
    return false;
}

// The character (of the level's own variant) that eats `food` this frame: it stands within
// the food's reach (`testHeight`: also vertically), squats on its own request, and the food
// is shown. Null when nobody eats.
template <class Character, class Food>
Character* EatingCharacter(Food& food, bool testHeight) {
    auto* character = Kelvane::FindObject<Character>(WorldObject::kCharacterName);
    if (character == nullptr) return nullptr;
    if (!WorldObject::IsCharacterWithinReach(food, food.reach, food.biasLeft, food.biasRight, testHeight))
        return nullptr;
    if (!food.GetVisible() || !WorldObject::IsCharacterSquatting() || !character->squatRequested) return nullptr;
    return character;
}

// The roast food's hold: the character (of the level's own variant) within the food's
// reach stops it, whatever pushes it, and the food waits for it. The character returned eats
// it this frame (it squats on its own request); null otherwise.
template <class Character, class Food>
Character* CharacterHoldingFood(Food& food, bool testHeight) {
    auto* character = Kelvane::FindObject<Character>(WorldObject::kCharacterName);
    // A level without its character has nobody to feed.
    if (character == nullptr) return nullptr;
    if (!WorldObject::IsCharacterWithinReach(food, food.reach, food.biasLeft, food.biasRight, testHeight))
        return nullptr;
    food.SetVelocity(Math::Vector2D(0.0f, 0.0f));
    food.RemoveAllForces();
    if (!WorldObject::IsCharacterSquatting() || !character->squatRequested) return nullptr;
    return character;
}

// A meal that refreshes the spear's power at its level: the character has eaten and the
// game's food grows by `food`.
template <class Character>
void FeedWithPower(Character& character, float food) {
    character.ate = true;
    character.ApplyPowerLevel();
    if (MyGame* game = GetMyGame()) game->food += food;
}

// The end of every meal of a critter that stays in the level: the game's food grows by
// `food` and the eaten critter is hidden.
inline void FeedAndHide(Kelvane::GameObject& eaten, float food) {
    if (MyGame* game = GetMyGame()) game->food += food;
    eaten.SetVisible(false);
}

// A mushroom eaten: it feeds and refreshes the spear's power, sinks out of sight to grow
// back, and a poisonous one takes its poison from the food and kills the character.
template <class Mushroom, class Character>
void EatMushroom(Mushroom& mushroom, Character& character, bool poisonous) {
    FeedWithPower(character, Mushroom::kFood);
    mushroom.SetVisible(false);
    mushroom.SetPositionY(mushroom.GetPositionY() - Mushroom::kSink);
    if (!poisonous) return;
    if (MyGame* game = GetMyGame()) game->food -= Mushroom::kPoison;
    character.dead = true;
}

} // namespace CritterSteps
