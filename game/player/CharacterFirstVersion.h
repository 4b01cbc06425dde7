// The hero of a saved game of the first record version, which holds his sprite and his
// machines but none of his fields: they are worked out from what it does hold, as the
// build that wrote it did, so that he goes on as he was rather than as a new object.
#pragma once

#include "framework/FindObject.h"
#include "framework/Sprite.h"
#include "game/player/CharacterAnimationSteps.h"
#include "game/player/CharacterClass.h"
#include "math/Vector2D.h"

#include <cstdint>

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

// The power level the "power" badge shows, or `otherwise` when there is none or it shows
// a level the class does not know.
inline std::int32_t PowerOnTheBadge(std::int32_t highest, std::int32_t otherwise) {
    const Kelvane::Sprite* badge = Kelvane::FindObject<Kelvane::Sprite>(Core::String("power"));
    if (badge == nullptr) return otherwise;
    const std::int32_t shown = badge->GetCurrentFrameIndex();
    return shown >= 0 && shown <= highest ? shown : otherwise;
}

// After the whole game was read (the badge is another object): the fields from the
// machines' states, the animation shown, the flip, the body's velocity and the badge, the
// power level applied by the class's own step. What leaves no trace (a charge's frame
// count, the jumps of a double jump) is as a landing leaves it.
template <class Character>
void Resume(Character& hero, const States& states, std::int32_t highestPower) {
    const std::int32_t state = hero.AnimationSM->GetCurrentIndex();
    const std::int32_t animation = hero.GetCurrentAnimationIndex();
    // The dead state is also where the hero falls asleep; the dying animation tells them
    // apart.
    const bool dying = state == states.dead && animation == CharacterClass::kDieAnimation;
    hero.dead = dying || state == states.respawn;
    hero.asleep = state == states.awaken || state == states.respawn || (state == states.dead && !dying);
    hero.facingLeft = hero.GetFlipHorizontal();
    hero.walkDirection = hero.facingLeft;
    hero.inAir = hero.PlatformSM->GetCurrentIndex() == states.inTheAir;
    hero.jumpsDone = state == states.jump ? 1 : 0;
    hero.squatRequested = state == states.squat || state == states.eat;
    const bool playing = hero.GameSM->GetCurrentIndex() == states.play;
    hero.won = !playing;
    hero.levelFinished = false;
    hero.morphDone = animation != CharacterClass::kMorphAnimation;
    hero.controlsEnabled = playing && hero.morphDone;
    hero.GetVelocity(hero.savedVelocity);
    hero.powerLevel = PowerOnTheBadge(highestPower, hero.powerLevel);
    hero.ApplyPowerLevel();
    if (state == states.charge) {
        hero.walkForce = CharacterSteps::kChargeWalkForce;
        hero.jumpForce = CharacterSteps::kChargeJumpForce;
    }
}

} // namespace CharacterFirstVersion
