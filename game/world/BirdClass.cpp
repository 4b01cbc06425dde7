// The bird's object: construction, records, the per-frame step around BirdSM, the flight
// and its sound.
#include "game/world/BirdClass.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "framework/Sound.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass.h"
#include "game/world/BirdSteps.h"
#include "game/world/CritterSteps.h"
#include "game/world/RecordBounds.h"
#include "game/world/WorldObject.h"
#include "physics/Forces.h"

#include <cmath>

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

// A record is outside input: a value that play never gives (a negative frame count, a
// velocity or opacity that is no number) is refused rather than played with. The writer
// holds the record to the same list, so no save is written that its load refuses.
void CheckRecord(Core::File& file, const BirdFields& fields) {
    using namespace RecordBounds;
    Core::RecordCheck check(file, "the bird");
    check.Within("count", fields.counter, 0, kLargestCount)
        .Within("opacity", fields.opacity, kLowestOpacity, kHighestOpacity);
    CheckPlace(check, "start", fields.startX, fields.startY);
    CheckReachWindow(check, fields.reach, fields.biasLeft, fields.biasRight);
    CheckSavedVelocity(check, fields.savedVelocity);
}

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
    CheckRecord(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<BirdFields&>(*this), birdSM);
}

void BirdClass::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<BirdFields&>(*this), birdSM);
    CheckRecord(file, *this);
}

void BirdClass::AddToStateHash(Kelvane::StateHash& hash) {
    WorldObject::HashOwnState(hash, static_cast<const BirdFields&>(*this), birdSM);
}

void BirdClass::OnStart() {
    BirdSteps::Start(*this);
    paused = false;
    wasPlaying = false;
}

void BirdClass::Update(float dt) {
    if (CritterSteps::HoldWhilePaused(*this, savedVelocity, paused, wasPlaying)) return;
    WorldObject::UpdateMachine(birdSM, dt);
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    if (!edible) return;
    auto* character = CritterSteps::EatingCharacter<CharacterClass>(*this, false);
    if (character == nullptr) return;
    // The meat feeds but leaves the spear's power as it is. The machine takes the hidden
    // bird on at its next update.
    character->ate = true;
    edible = false;
    CritterSteps::FeedAndHide(*this, kFood);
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
