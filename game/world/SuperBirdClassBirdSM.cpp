// The golden bird's BirdSM: it flies its patrol, attacks the awake character that comes
// close (glows, then a volley of droppings from it and its companions), falls when the
// spear hits it and lies as meat for good.
#include "collision/DynamicObject.h"
#include "framework/FindObject.h"
#include "framework/GameRandom.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_S2.h"
#include "game/world/BirdBuddyClass.h"
#include "game/world/SuperBirdClass.h"
#include "game/world/WorldObject.h"

#include <algorithm>
#include <cmath>

namespace {

using G = SuperBirdClass;

constexpr std::uint32_t kGroundLine = 0;
constexpr std::uint8_t kFallingZ = 3;
constexpr std::uint8_t kSpearZ = 2;
constexpr std::uint8_t kCompanionZ = 1;
constexpr float kFlightSpeed = 12.0f;
constexpr float kAttackFlap = 3.0f;
// A flight lasts at least this many frames before an attack.
constexpr std::int32_t kFlightFrames = 300;
// The character is attacked inside this horizontal distance.
constexpr float kAttackReach = 160.0f;
constexpr float kPatrolRange = 400.0f;
// The attack glows every this many frames and drops its volley at kVolleyFrame.
constexpr std::int32_t kGlowEvery = 30;
constexpr std::int32_t kVolleyFrame = 120;
constexpr float kGlowScale = 2.0f;
constexpr float kGlowOpacity = 0.5f;
constexpr float kDropBelow = 40.0f;

const StateRow<G> kStates[] = {
    {"DROP", 0.0f, &G::DropEnter, &G::DropUpdate, nullptr},
    {"MEAT", 0.0f, &G::MeatEnter, nullptr, nullptr},
    {"FLY", 0.0f, &G::FlyEnter, &G::FlyUpdate, nullptr},
    {"SHIT", 0.0f, &G::ShitEnter, &G::ShitUpdate, nullptr},
};

const TransitionRow<G> kTransitions[] = {
    {G::kDrop, G::kMeat, &G::OnGround, 0.0f},
    {G::kFly, G::kDrop, &G::HitBySpear, 0.0f},
    {G::kFly, G::kShit, &G::ReadyToAttack, 0.0f},
    {G::kShit, G::kDrop, &G::HitBySpear, 0.0f},
    {G::kShit, G::kFly, &G::VolleyDone, 0.0f},
};

Kelvane::Sound* FindSound(const char* name) { return Kelvane::FindObject<Kelvane::Sound>(Core::String(name)); }

} // namespace

Core::SmartPointer<G::Machine> SuperBirdClass::BuildGoldenSM(SuperBirdClass* owner) {
    return BuildStateMachine(kStates, kTransitions, G::kFly, 0.0f, owner, "BirdSM");
}

void SuperBirdClass::SetDownCollision(Collision2D::DynamicObject& collision) {
    collision.SetZCollision(kFallingZ);
    collision.SetCanCollid(kSpearZ, false);
}

void SuperBirdClass::DropEnter(float) {
    SetCurrentAnimationIndex(kFalling, false);
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) SetDownCollision(*collision);
    WorldObject::PlaySound("birdDie");
    WorldObject::StopSound("golden_bird");
    WorldObject::StopSound("birdFly");
}

void SuperBirdClass::DropUpdate(float) { WorldObject::ApplyFallForces(*this); }

void SuperBirdClass::MeatEnter(float) {
    SetCurrentAnimationIndex(kLying, false);
    Play(true);
    edible = true;
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
}

void SuperBirdClass::FlyEnter(float) {
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    SetCurrentAnimationIndex(kFlying, false);
    SetVisible(true);
    Play(true);
    SetAnimationSpeed(1.0f);
    counter = 0;
    SetVelocity(Math::Vector2D(GetFlipHorizontal() ? kFlightSpeed : -kFlightSpeed, 0.0f));
    for (std::int32_t i = 0; i < kSatelliteCount; ++i) {
        if (BirdBuddyClass* companion = FlyingCompanion(i)) companion->SetAnimationSpeed(1.0f);
    }
    FlySoundOnEnter();
}

// The flight sound as a new flight begins; the flight step of the same frame may start
// it again from its beginning.
void SuperBirdClass::FlySoundOnEnter() {
    Kelvane::Sound* sound = FindSound("birdFly");
    if (sound == nullptr) return;
    const bool inView = IsInViewport(0);
    if (!inView && sound->IsPlaying()) {
        sound->Pause();
        return;
    }
    if (!sound->IsPlaying() && inView && GetCurrentAnimationIndex() == kFlying) sound->Play(true);
    if (sound->IsPlaying() && inView) sound->Pause();
}

void SuperBirdClass::FlyUpdate(float) { FlightStep(); }

void SuperBirdClass::ShitEnter(float) {
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    if (!attacking) counter = 0;
    SetAnimationSpeed(kAttackFlap);
    attacking = true;
    for (std::int32_t i = 0; i < kSatelliteCount; ++i) {
        BirdBuddyClass* companion = FlyingCompanion(i);
        if (companion == nullptr) continue;
        companion->SetAnimationSpeed(kAttackFlap);
        if (Kelvane::Sound* fly = FindSound("birdFly")) fly->Pause();
        if (Kelvane::Sound* flapping = FindSound("allFlapping")) flapping->Play(false);
    }
}

void SuperBirdClass::ShitUpdate(float) {
    if (counter % kGlowEvery == 0) {
        const Math::Point2D place(GetPositionX(), GetPositionY());
        WorldObject::CloneTemplate(Core::String("birdcharge"), Core::String("birdchargeCopy"),
                                   [&place](Kelvane::GameObject& glow) {
                                       glow.SetPosition(place);
                                       glow.SetScale(kGlowScale, kGlowScale);
                                       glow.SetOpacity(kGlowOpacity);
                                   });
    }
    if (counter < kVolleyFrame || !attacking) {
        ++counter;
        return;
    }
    if (Kelvane::Sound* flapping = FindSound("allFlapping")) flapping->Play(false);
    DropOne(GetPositionX(), GetPositionY(), 32, false);
    bool anyCompanion = false;
    for (std::int32_t i = 0; i < kSatelliteCount; ++i) {
        BirdBuddyClass* companion = FlyingCompanion(i);
        if (companion == nullptr) continue;
        DropOne(companion->GetPositionX(), companion->GetPositionY(), 64, true);
        anyCompanion = true;
    }
    // Without a flying companion the attack goes on: one more dropping of its own in every
    // frame until a companion flies again or the spear brings it down.
    if (anyCompanion) attacking = false;
}

void SuperBirdClass::DropOne(float x, float y, std::int32_t spread, bool fromCompanion) {
    const Kelvane::Sprite* target = WorldObject::FindCharacterSprite();
    // The volley falls where the bird attacked: a character that has gone out of the
    // attack's reach since (back to the camp after a death) is aimed at from the nearest
    // place within it, so no dropping follows it across the stage.
    const float birdX = GetPositionX();
    const float cx =
        target != nullptr ? std::clamp(target->GetPositionX(), birdX - kAttackReach, birdX + kAttackReach) : x;
    const float cy = target != nullptr ? target->GetPositionY() : y;
    WorldObject::CloneTemplate(Core::String("birdshit"), Core::String("birdshitCopy"), [&](Kelvane::GameObject& copy) {
        auto* dropping = dynamic_cast<Kelvane::Sprite*>(&copy);
        if (fromCompanion) {
            if (Collision2D::DynamicObject* collision = copy.GetCollisionObject())
                collision->SetCanCollid(kCompanionZ, false);
        }
        const std::int32_t frame = Kelvane::RandomInteger(2);
        if (dropping != nullptr) dropping->SetCurrentFrameIndex(frame, false);
        copy.SetPosition(Math::Point2D(x, y - kDropBelow));
        if (fromCompanion) {
            const float scaleY = static_cast<float>(Kelvane::RandomInteger(30)) / 100.0f + 0.7f;
            const float scaleX = static_cast<float>(Kelvane::RandomInteger(30)) / 100.0f + 0.7f;
            copy.SetScale(scaleX, scaleY);
        }
        const float dx = cx - x + static_cast<float>(Kelvane::RandomInteger(spread * 2) - spread);
        const float dy = cy - y;
        const float length = std::sqrt(dx * dx + dy * dy);
        copy.SetVelocity(length > 0.0f ? Math::Vector2D(dx / length, dy / length) : Math::Vector2D(0.0f, 0.0f));
        copy.SetSpeed(static_cast<float>(Kelvane::RandomInteger(8) + 24));
    });
}

bool SuperBirdClass::OnGround(float) { return WorldObject::IsOnLine(*this, kGroundLine); }

bool SuperBirdClass::HitBySpear(float) { return WorldObject::IsHitBySpear(*this); }

bool SuperBirdClass::ReadyToAttack(float) {
    if (counter < kFlightFrames) return false;
    const CharacterClass_S2* character =
        Kelvane::FindObject<CharacterClass_S2>(Core::String(WorldObject::kCharacterName));
    if (character == nullptr || character->asleep) return false;
    const float x = GetPositionX();
    const float distance = x - character->GetPositionX();
    const float left = static_cast<float>(startX) - kPatrolRange;
    const float right = static_cast<float>(startX) + kPatrolRange;
    return -kAttackReach < distance && distance < kAttackReach && left < x && x < right;
}

bool SuperBirdClass::VolleyDone(float) { return !attacking; }
