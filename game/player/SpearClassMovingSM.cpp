// The spear's MovingSM: held, thrown, landing and lying free, with the aim that drives the
// cursor, the flight, the wall, the landing burst and the pick-up. The steps shared with
// the stage variants are in SpearSteps.h; the bull stage's landing places are here.
#include "game/player/SpearClass.h"

#include "game/app/Camera0Class.h"
#include "game/player/CharacterClass.h"
#include "game/player/SpearSteps.h"

namespace {

// Landing places of the bull stage: while the character has no power, a spear landing
// beyond the bull's stretch or behind the start is put back near the start.
constexpr float kBeyondBullX = 1230.0f;
constexpr float kBullEdgeX = 1200.0f;
constexpr float kBullEdgeLowestY = -200.0f;
constexpr float kBehindStartX = -560.0f;
constexpr std::int32_t kNearStartX = 128;
constexpr std::int32_t kNearStartY = -234;
// Without a bull, a spear landing left of this goes back to the default point.
constexpr float kNoBullReturnX = 1435.0f;

} // namespace

// A click is seen in one frame only, so the aim's hold is met only by a frame of at least
// 0.01 s.
Core::SmartPointer<SpearClass::Machine> BuildSpearMovingSM(SpearClass* owner) {
    return SpearSteps::BuildMachine(owner, 0.01f);
}

// ---------------------------------------------------------------------------------------
// Conditions

bool SpearClass::AimCondition(float) { return SpearSteps::Aim<CharacterClass, Camera0Class>(*this); }

bool SpearClass::TouchCondition(float) { return SpearSteps::Touches(*this); }

bool SpearClass::CancelCondition(float) { return SpearSteps::Cancel<CharacterClass>(*this); }

bool SpearClass::PickUpCondition(float) {
    const Sprite* character = SpearSteps::FindSprite("character");
    return character != nullptr && character->GetCurrentAnimationIndex() == kCharacterPickUp;
}

bool SpearClass::Always(float) { return true; }

// ---------------------------------------------------------------------------------------
// States

void SpearClass::HoldingEnter(float) { SpearSteps::HoldingEnter(*this); }

void SpearClass::ThrowingEnter(float) { SpearSteps::ThrowingEnter<CharacterClass>(*this); }

void SpearClass::ThrowingUpdate(float) {
    SpearSteps::Fly<Camera0Class>(*this);
    if (SpearSteps::OutOfPlay(*this)) {
        throwFrames = 0;
        // The machine stays in THROWING: the spear falls from the respawn point and lands.
        Respawn(0, 0);
    }
}

void SpearClass::ParticleEffectEnter(float) {
    SpearSteps::LetGoWhereItLanded(*this);
    const float x = GetPositionX();
    const float y = GetPositionY();
    if (SpearSteps::FindSprite("bull") != nullptr) {
        const CharacterClass* character = SpearSteps::FindCharacter<CharacterClass>();
        const bool farOff = x > kBeyondBullX || (x > kBullEdgeX && x <= kBeyondBullX && y >= kBullEdgeLowestY) ||
                            x < kBehindStartX;
        if (character != nullptr && character->powerLevel < 1 && farOff) Respawn(kNearStartX, kNearStartY);
    } else if (x < kNoBullReturnX) {
        Respawn(0, 0);
    }
    SpearSteps::Land(*this);
}

void SpearClass::NotHoldingEnter(float) { SpearSteps::LieFree(*this); }

void SpearClass::NotHoldingUpdate(float) { Stop(); }
