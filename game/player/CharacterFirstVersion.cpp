// The hero's fields worked out from a saved game of the first record version.
#include "game/player/CharacterFirstVersion.h"

#include "framework/FindObject.h"
#include "framework/Sprite.h"
#include "game/player/CharacterAnimationSteps.h"
#include "game/player/CharacterClass.h"
#include "math/Vector2D.h"

namespace CharacterFirstVersion {

namespace {

// The power level the "power" badge shows, or `otherwise` when there is none or
// it shows a level the class does not know.
std::int32_t PowerOnTheBadge(std::int32_t highest, std::int32_t otherwise) {
  const Kelvane::Sprite *badge =
      Kelvane::FindObject<Kelvane::Sprite>(Core::String("power"));
  if (badge == nullptr)
    return otherwise;
  const std::int32_t shown = badge->GetCurrentFrameIndex();
  return shown >= 0 && shown <= highest ? shown : otherwise;
}

} // namespace

void Resume(CharacterClass &hero, const States &states) {
  const std::int32_t state = hero.AnimationSM->GetCurrentIndex();
  const std::int32_t animation = hero.GetCurrentAnimationIndex();
  // The dead state is also where the hero falls asleep; the dying animation
  // tells them apart.
  const bool dying =
      state == states.dead && animation == CharacterClass::kDieAnimation;
  hero.dead = dying || state == states.respawn;
  hero.asleep = state == states.awaken || state == states.respawn ||
                (state == states.dead && !dying);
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
  hero.powerLevel =
      PowerOnTheBadge(hero.GetHighestPowerLevel(), hero.powerLevel);
  hero.ApplyPowerLevel();
  if (state == states.charge) {
    hero.walkForce = CharacterSteps::kChargeWalkForce;
    hero.jumpForce = CharacterSteps::kChargeJumpForce;
  }
}

} // namespace CharacterFirstVersion
