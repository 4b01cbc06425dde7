// The golden bird: construction, records, the per-frame step around its own BirdSM, the
// companions' ellipse and scatter, and the eating of its meat.
#include "game/world/SuperBirdClass.h"

#include "collision/DynamicObject.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "framework/GameRandom.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass_S2.h"
#include "game/world/BirdBuddyClass.h"
#include "game/world/CritterSteps.h"
#include "game/world/RecordBounds.h"
#include "game/world/WorldObject.h"
#include "physics/Forces.h"

#include <cmath>
#include <string>

CORE_IMPLEMENT_CLASS(SuperBirdClass, "SuperBirdClass")

namespace {

constexpr std::uint8_t kCompanionZ = 1;
constexpr std::uint8_t kSpearZ = 2;
constexpr float kPatrolRange = 400.0f;
constexpr float kMaximumSpeed = 12.0f;
// The ellipse's phase swings between these, by this step per frame (degrees).
constexpr float kOrbitEnd = 360.0f;
constexpr float kOrbitStep = 0.6f;
constexpr float kFastOrbit = 6.0f;
constexpr float kOrbitWidth = 1.2f;
constexpr float kRadiansPerDegree = 0.017453292f;
// Scattering companions: the push of one physics step, and the height above which they
// are left alone.
constexpr float kScatterRise = 8.0f;
constexpr float kScatterPushLife = 0.011764706f;
constexpr float kScatterTop = 3000.0f;

// The largest sideways push factor of a scattering companion, either way.
constexpr std::int32_t kLargestScatter = 6;

} // namespace

SuperBirdClass::SuperBirdClass() : goldenSM(BuildGoldenSM(this)) { reach = WorldObject::kReach; }

SuperBirdClass::SuperBirdClass(const SuperBirdClass& source)
    : BirdClass(source), goldenSM(WorldObject::CloneMachine(source.goldenSM, this)) {
    reach = WorldObject::kReach;
}

Core::Object* SuperBirdClass::Clone() { return ENGINE_NEW SuperBirdClass(*this); }

// The record's checked values, for its writer and its reader alike. Outside input: the
// scatter is a factor of the companions' push; the phase swings between 0 and 360 degrees,
// passing an end by at most one fast step.
static void CheckGoldenBirdRecord(Core::File& file, const SuperBirdFields& fields) {
    Core::RecordCheck(file, "the golden bird")
        .Within("orbit angle", fields.orbitAngle, -kFastOrbit, kOrbitEnd + kFastOrbit)
        .Within("orbit step", fields.orbitStep, -kOrbitStep, kOrbitStep)
        .Within("scatter", fields.scatter, -kLargestScatter, kLargestScatter);
}

void SuperBirdClass::Save(Core::File& file) {
    BirdClass::Save(file);
    CheckGoldenBirdRecord(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<SuperBirdFields&>(*this), goldenSM);
}

void SuperBirdClass::Load(Core::File& file) {
    BirdClass::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<SuperBirdFields&>(*this), goldenSM);
    CheckGoldenBirdRecord(file, *this);
}

void SuperBirdClass::AddToStateHash(Kelvane::StateHash& hash) {
    BirdClass::AddToStateHash(hash);
    WorldObject::HashOwnState(hash, static_cast<const SuperBirdFields&>(*this), goldenSM);
}

// The bird's part of the start is given field by field: its start height, fade-in and
// pause fields keep what they hold, as they always have.
void SuperBirdClass::OnStart() {
    edible = false;
    startX = static_cast<std::int32_t>(GetPositionX());
    reach = WorldObject::kReach;
    biasLeft = 0;
    biasRight = 0;
    counter = 0;
    static_cast<SuperBirdFields&>(*this) = SuperBirdFields();
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) {
        collision->SetCanCollid(kCompanionZ, false);
        collision->SetCanCollid(kSpearZ, true);
    }
}

// The start's collision settings, or, once its fall has begun (DROP entered, or MEAT),
// the fall's. A machine that has not yet entered its state has not fallen.
void SuperBirdClass::RebuildAfterLoad() {
    Collision2D::DynamicObject* collision = GetCollisionObject();
    if (collision == nullptr) return;
    collision->SetCanCollid(kCompanionZ, false);
    const std::int32_t state = goldenSM ? goldenSM->GetCurrentIndex() : kFly;
    const bool down = goldenSM && !goldenSM->IsEntering() && (state == kDrop || state == kMeat);
    if (down)
        SetDownCollision(*collision);
    else
        collision->SetCanCollid(kSpearZ, true);
}

BirdBuddyClass* SuperBirdClass::FlyingCompanion(std::int32_t index) {
    const std::string name = "bird" + std::to_string(index);
    BirdBuddyClass* companion = Kelvane::FindObject<BirdBuddyClass>(Core::String(name.c_str()));
    if (companion == nullptr) return nullptr;
    const std::int32_t animation = companion->GetCurrentAnimationIndex();
    return animation == kFlying || animation == kTurning ? companion : nullptr;
}

void SuperBirdClass::Update(float dt) {
    if (CritterSteps::HoldWhilePaused(*this, savedVelocity, paused, wasPlaying)) return;
    WorldObject::UpdateMachine(goldenSM, dt);

    // The ellipse turns six times as fast while the bird flaps fast (the attack).
    const float speedFactor = GetAnimationSpeed() > 1.0f ? kFastOrbit : 1.0f;
    if (orbitAngle >= kOrbitEnd)
        orbitStep = -kOrbitStep;
    else if (orbitAngle <= 0.0f)
        orbitStep = kOrbitStep;
    orbitAngle += orbitStep * speedFactor;
    MoveCompanions();

    WorldObject::UpdateReachBias(biasLeft, biasRight);
    if (!edible) return;
    auto* character = CritterSteps::EatingCharacter<CharacterClass_S2>(*this, false);
    if (character == nullptr) return;
    // The level is set before the character re-applies it.
    character->ate = true;
    character->powerLevel = 4;
    edible = false;
    character->ApplyPowerLevel();
    CritterSteps::FeedAndHide(*this, kFood);
}

void SuperBirdClass::MoveCompanions() {
    const std::int32_t animation = GetCurrentAnimationIndex();
    const bool leading = animation == kFlying || animation == kTurning;
    const float x = GetPositionX();
    const float y = GetPositionY();
    constexpr std::int32_t kSpacing = 360 / kSatelliteCount;
    for (std::int32_t i = 0; i < kSatelliteCount; ++i) {
        BirdBuddyClass* companion = FlyingCompanion(i);
        if (companion == nullptr) continue;
        if (leading) {
            companion->SetFlipHorizontal(GetFlipHorizontal());
            const float a = (static_cast<float>(i * kSpacing) + orbitAngle) * kRadiansPerDegree;
            const float radius = static_cast<float>(kOrbitRadius);
            companion->SetPosition(
                Math::Point2D(x + radius * std::cos(a) * kOrbitWidth, y + radius * std::sin(a)));
            continue;
        }
        // Down: the companions scatter upwards, each to its side.
        if (scatter == 0) scatter = Kelvane::RandomInteger(12) - 6;
        companion->SetFlipHorizontal(scatter >= 0);
        std::uint32_t index = 0;
        companion->AddForce(Core::SmartPointer<Physics2D::Force>(ENGINE_NEW Physics2D::ConstantForce(
                                Math::Vector2D(static_cast<float>(i * scatter), kScatterRise), kScatterPushLife)),
                            index);
        if (companion->GetPositionY() > kScatterTop) companion->RemoveAllForces();
    }
}

void SuperBirdClass::FlightStep() {
    ++counter;
    PatrolStep(startX, kPatrolRange, kMaximumSpeed);
}
