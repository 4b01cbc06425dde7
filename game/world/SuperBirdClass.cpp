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

} // namespace

SuperBirdClass::SuperBirdClass() : birdSM(BuildGoldenSM(this)) {}

SuperBirdClass::SuperBirdClass(const SuperBirdClass& source)
    : BirdClass(source), birdSM(WorldObject::CloneMachine(source.birdSM, this)) {}

Core::Object* SuperBirdClass::Clone() { return ENGINE_NEW SuperBirdClass(*this); }

void SuperBirdClass::Save(Core::File& file) {
    BirdClass::Save(file);
    WorldObject::SaveMachines(file, birdSM);
}

void SuperBirdClass::Load(Core::File& file) {
    BirdClass::Load(file);
    WorldObject::LoadMachines(file, birdSM);
}

void SuperBirdClass::OnStart() {
    edible = false;
    startX = static_cast<std::int32_t>(GetPositionX());
    reach = WorldObject::kReach;
    biasLeft = 0;
    biasRight = 0;
    counter = 0;
    satelliteCount = 9;
    orbitRadius = 120;
    orbitAngle = 0.0f;
    orbitSpeedFactor = 1.0f;
    orbitStep = 0.0f;
    scatter = 0;
    attacking = false;
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) {
        collision->SetCanCollid(kCompanionZ, false);
        collision->SetCanCollid(kSpearZ, true);
    }
}

BirdBuddyClass* SuperBirdClass::FlyingCompanion(std::int32_t index) {
    const std::string name = "bird" + std::to_string(index);
    BirdBuddyClass* companion = Kelvane::FindObject<BirdBuddyClass>(Core::String(name.c_str()));
    if (companion == nullptr) return nullptr;
    const std::int32_t animation = companion->GetCurrentAnimationIndex();
    return animation == kFlying || animation == kTurning ? companion : nullptr;
}

void SuperBirdClass::Update(float dt) {
    if (WorldObject::HoldAndFreezeWhilePaused(*this, savedVelocity, paused, wasPlaying)) return;
    savedVelocity = WorldObject::CurrentVelocity(*this);
    WorldObject::UpdateMachine(birdSM, dt);

    orbitSpeedFactor = GetAnimationSpeed() > 1.0f ? kFastOrbit : 1.0f;
    if (orbitAngle >= kOrbitEnd)
        orbitStep = -kOrbitStep;
    else if (orbitAngle <= 0.0f)
        orbitStep = kOrbitStep;
    orbitAngle += orbitStep * orbitSpeedFactor;
    MoveCompanions();

    WorldObject::UpdateReachBias(biasLeft, biasRight);
    if (!edible) return;
    auto* character = Kelvane::FindObject<CharacterClass_S2>(Core::String(WorldObject::kCharacterName));
    if (character == nullptr) return;
    if (!WorldObject::IsCharacterWithinReach(*this, reach, biasLeft, biasRight, false)) return;
    if (!GetVisible() || !WorldObject::IsCharacterSquatting() || !character->squatRequested) return;
    // The level is set before the character re-applies it.
    character->ate = true;
    character->powerLevel = 4;
    edible = false;
    character->ApplyPowerLevel();
    if (MyGame* game = GetMyGame()) game->food += kFood;
    SetVisible(false);
}

void SuperBirdClass::MoveCompanions() {
    const std::int32_t animation = GetCurrentAnimationIndex();
    const bool leading = animation == kFlying || animation == kTurning;
    const float x = GetPositionX();
    const float y = GetPositionY();
    const std::int32_t spacing = satelliteCount > 0 ? 360 / satelliteCount : 0;
    for (std::int32_t i = 0; i < satelliteCount; ++i) {
        BirdBuddyClass* companion = FlyingCompanion(i);
        if (companion == nullptr) continue;
        if (leading) {
            companion->SetFlipHorizontal(GetFlipHorizontal());
            const float a = (static_cast<float>(i * spacing) + orbitAngle) * kRadiansPerDegree;
            const float radius = static_cast<float>(orbitRadius);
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
