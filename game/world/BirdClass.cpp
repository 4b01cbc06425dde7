// The bird's object: construction, records, the per-frame step around BirdSM, the flight
// and its sound.
#include "game/world/BirdClass.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "framework/Sound.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass.h"
#include "game/world/WorldObject.h"
#include "physics/Forces.h"

CORE_IMPLEMENT_CLASS(BirdClass, "BirdClass")

namespace {

// Pixels the bird flies to either side of its start before it is pushed back.
constexpr double kPatrolRange = 600.0;
constexpr float kMaximumSpeed = 14.0f;
// The push back at a patrol bound: strength and a life of about one physics step.
constexpr float kTurnPush = 3.0f;
constexpr float kTurnPushLife = 0.011764706f;
// Horizontal speed below which a bird at a bound shows its turning animation.
constexpr float kTurningSpeed = 20.0f;
constexpr const char* kFlySound = "birdFly";

void Push(Kelvane::GameObject& object, float x) {
    std::uint32_t index = 0;
    object.AddForce(Core::SmartPointer<Physics2D::Force>(
                        ENGINE_NEW Physics2D::ConstantForce(Math::Vector2D(x, 0.0f), kTurnPushLife)),
                    index);
}

} // namespace

BirdClass::BirdClass() : birdSM(BuildBirdSM(this)) {}

BirdClass::BirdClass(const BirdClass& source)
    : Kelvane::Sprite(source), birdSM(WorldObject::CloneMachine(source.birdSM, this)) {}

Core::Object* BirdClass::Clone() { return ENGINE_NEW BirdClass(*this); }

void BirdClass::Save(Core::File& file) {
    Kelvane::Sprite::Save(file);
    WorldObject::SaveMachines(file, birdSM);
}

void BirdClass::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    WorldObject::LoadMachines(file, birdSM);
}

void BirdClass::OnStart() {
    edible = false;
    startX = static_cast<std::int32_t>(GetPositionX());
    startY = static_cast<std::int32_t>(GetPositionY());
    reach = WorldObject::kReach;
    biasLeft = 0;
    biasRight = 0;
    paused = false;
    wasPlaying = false;
}

void BirdClass::Update(float dt) {
    if (WorldObject::HoldAndFreezeWhilePaused(*this, savedVelocity, paused, wasPlaying)) return;
    savedVelocity = WorldObject::CurrentVelocity(*this);
    WorldObject::UpdateMachine(birdSM, dt);
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    if (!edible) return;
    auto* character = Kelvane::FindObject<CharacterClass>(WorldObject::kCharacterName);
    if (character == nullptr) return;
    if (!WorldObject::IsCharacterWithinReach(*this, reach, biasLeft, biasRight, false)) return;
    if (!GetVisible() || !WorldObject::IsCharacterSquatting() || !character->squatRequested) return;
    // The meat feeds but leaves the spear's power as it is. The machine takes the hidden
    // bird on at its next update.
    character->ate = true;
    edible = false;
    if (MyGame* game = GetMyGame()) game->food += kFood;
    SetVisible(false);
}

void BirdClass::FlightStep() {
    WorldObject::FadeIn(*this, opacity);
    PatrolStep(startX, kPatrolRange, kMaximumSpeed);
}

void BirdClass::PatrolStep(std::int32_t centreX, double range, float maximumSpeed) {
    const Math::Vector2D velocity = WorldObject::CurrentVelocity(*this);
    float speed = 0.0f;
    if (GetSpeed(speed) && speed > maximumSpeed) SetSpeed(maximumSpeed);
    const double x = GetPositionX();
    if (x < static_cast<double>(centreX) - range) {
        Push(*this, kTurnPush);
        const bool turning = !GetFlipHorizontal() && velocity.x > -kTurningSpeed;
        SetCurrentAnimationIndex(turning ? kTurning : kFlying, false);
    } else if (x > static_cast<double>(centreX) + range) {
        Push(*this, -kTurnPush);
        const bool turning = GetFlipHorizontal() && velocity.x < kTurningSpeed;
        SetCurrentAnimationIndex(turning ? kTurning : kFlying, false);
    }
    FlySoundRule();
    SetFlipHorizontal(velocity.x >= 0.0f);
}

void BirdClass::FlySoundRule() {
    Kelvane::Sound* sound = Kelvane::FindObject<Kelvane::Sound>(kFlySound);
    if (sound == nullptr) return;
    const bool inView = IsInViewport(0);
    if (!inView && sound->IsPlaying()) {
        sound->Pause();
        return;
    }
    const std::int32_t animation = GetCurrentAnimationIndex();
    if (!sound->IsPlaying() && inView && animation == kFlying) sound->Play(true);
    if (sound->IsPlaying() && inView && animation == kTurning) sound->Pause();
}
