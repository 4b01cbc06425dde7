// The monkey's object: construction, records, and the per-frame step around AtkSM: the
// rest on its branch, the fall, the knocks and the eating of its body.
#include "game/world/MonkeyClass.h"

#include "collision/DynamicObject.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "framework/GameRandom.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass_S1.h"
#include "game/player/SpearClass_S1.h"
#include "game/world/RecordBounds.h"
#include "game/world/WorldObject.h"

#include <cmath>
#include <string>

CORE_IMPLEMENT_CLASS(MonkeyClass, "MonkeyClass")

namespace {

// A spear lying left of here is out of the character's way back; it is returned.
constexpr double kSpearReturnX = 400.0;
constexpr float kProjectileLife = 10.0f;  // seconds
// Thrown from this far below the monkey.
constexpr float kThrowDrop = 50.0f;
constexpr float kSmallestScale = 0.7f;

} // namespace

MonkeyClass::MonkeyClass() : atkSM(BuildAtkSM(this)) {}

MonkeyClass::MonkeyClass(const MonkeyClass& source)
    : Kelvane::Sprite(source), atkSM(WorldObject::CloneMachine(source.atkSM, this)) {}

Core::Object* MonkeyClass::Clone() { return ENGINE_NEW MonkeyClass(*this); }

// The record's checked values, for its writer and its reader alike. Outside input: counts
// that play never gives (a negative one, one too near the top of its type to count on, more
// knocks answered than received, a wait beyond its draw) and a velocity that is no number
// are refused. Knocks on a falling monkey still count, so they are bounded as a count.
static void CheckMonkeyRecord(Core::File& file, const MonkeyFields& fields) {
    Core::RecordCheck check(file, "the monkey");
    check.Within("count", fields.counter, 0, RecordBounds::kLargestCount)
        .Within("hits", fields.hits, 0, RecordBounds::kLargestCount)
        .Within("hits handled", fields.hitsHandled, 0, fields.hits)
        .Within("attack delay", fields.attackDelay, 0, MonkeyClass::kMaximumAttackDelay);
    RecordBounds::CheckSavedVelocity(check, fields.savedVelocity);
}

void MonkeyClass::Save(Core::File& file) {
    Kelvane::Sprite::Save(file);
    CheckMonkeyRecord(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<MonkeyFields&>(*this), atkSM);
}

void MonkeyClass::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<MonkeyFields&>(*this), atkSM);
    CheckMonkeyRecord(file, *this);
}

void MonkeyClass::AddToStateHash(Kelvane::StateHash& hash) {
    WorldObject::HashOwnState(hash, static_cast<const MonkeyFields&>(*this), atkSM);
}

// Every field but the pause's velocity, which the next unpaused frame takes anew.
void MonkeyClass::OnStart() {
    const Math::Vector2D velocity = savedVelocity;
    static_cast<MonkeyFields&>(*this) = MonkeyFields();
    savedVelocity = velocity;
}

// What START's entry gave the collision object, where the state tells it: from START
// through DELAY, ATK and a STUN short of the fall the monkey meets the character. A STUN
// that brings it down gives the opposite in each of its updates; IDLE and DEAD keep what
// the steps before them gave; a machine that has not yet entered its state gave nothing.
void MonkeyClass::RebuildAfterLoad() {
    Collision2D::DynamicObject* collision = GetCollisionObject();
    if (collision == nullptr || !atkSM || atkSM->IsEntering()) return;
    const std::int32_t state = atkSM->GetCurrentIndex();
    const bool meetsCharacter = state == kStart || state == kDelay || state == kAttack ||
                                (state == kStun && hits < kHitsToFall);
    if (meetsCharacter) collision->SetCanCollid(kCharacterZ, true);
}

void MonkeyClass::Update(float dt) {
    if (WorldObject::HoldAndFreezeWhilePaused(*this, savedVelocity, paused, wasPlaying)) return;
    savedVelocity = WorldObject::CurrentVelocity(*this);
    WorldObject::UpdateMachine(atkSM, dt);
    Collision2D::DynamicObject* collision = GetCollisionObject();
    // Resting on its branch (or, reset after a fall, on the ground).
    if (WorldObject::IsOnLine(*this, kGroundLine) && hits < kHitsToFall) {
        RemoveAllForces();
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
    }
    // Knocked off: exactly one pull, renewed every frame.
    if (collision != nullptr && collision->GetZCollision() == kFallingZ) {
        RemoveAllForces();
        WorldObject::AddGravity(*this, kFallGravity);
    }
    auto* character = Kelvane::FindObject<CharacterClass_S1>(WorldObject::kCharacterName);
    if (character == nullptr) return;
    // A charge into the tree knocks the monkey, once it is fully there and its last knock
    // has been answered.
    if (WorldObject::IsOnLine(*character, kTreeLine) && character->walkForce == kChargeForce &&
        hitsHandled == hits && GetOpacity() >= 1.0f) {
        ++hits;
    }
    std::int32_t biasLeft = 0;
    std::int32_t biasRight = 0;
    WorldObject::UpdateReachBias(biasLeft, biasRight);
    if (GetCurrentAnimationIndex() != kBodyAnimation) return;
    if (!WorldObject::IsCharacterWithinReach(*this, WorldObject::kReach, biasLeft, biasRight, true)) return;
    if (!WorldObject::IsCharacterSquatting() || !character->squatRequested) return;
    character->ate = true;
    character->powerLevel = kEatenPowerLevel;
    character->ApplyPowerLevel();
    if (MyGame* game = GetMyGame()) game->food += kFood;
    Destroy();
}

void MonkeyClass::ResetProjectileSerial() {
    if (MyGame* game = GetMyGame()) game->logoPhase = 0;
}

std::int32_t MonkeyClass::ProjectileSerial() {
    const MyGame* game = GetMyGame();
    return game != nullptr ? game->logoPhase : 0;
}

void MonkeyClass::AdvanceProjectileSerial() {
    MyGame* game = GetMyGame();
    if (game == nullptr) return;
    game->logoPhase = game->logoPhase >= kLastProjectileSerial ? 0 : game->logoPhase + 1;
}

void MonkeyClass::Throw() {
    const Kelvane::Sprite* character = WorldObject::FindCharacterSprite();
    const double cx = character != nullptr ? character->GetPositionX() : 0.0;
    const double cy = character != nullptr ? character->GetPositionY() : 0.0;
    const float x = static_cast<float>(GetPositionX());
    const float y = static_cast<float>(GetPositionY());
    const Core::String name((std::string(kProjectilePrefix) + std::to_string(ProjectileSerial())).c_str());
    // The random values are drawn in this order: kind, frame, rotation, y scale, x scale,
    // spin, aim.
    WorldObject::CloneTemplate(kProjectileTemplate, name, [&](Kelvane::GameObject& object) {
        if (Collision2D::DynamicObject* collision = object.GetCollisionObject()) {
            collision->SetCanCollid(kCharacterZ, false);
            collision->SetCanCollid(kSpearZ, false);
        }
        auto* projectile = dynamic_cast<Kelvane::Sprite*>(&object);
        const std::int32_t kind = Kelvane::RandomInteger(1);
        const std::int32_t frame = Kelvane::RandomInteger(3);
        if (projectile != nullptr) {
            projectile->SetCurrentAnimationIndex(kind, false);
            projectile->SetCurrentFrameIndex(frame, false);
        }
        object.SetLifeTime(kProjectileLife);
        object.SetOldPositionXY(x, y - kThrowDrop);
        object.SetRotationAngle(static_cast<float>(Kelvane::RandomInteger(360)));
        const float scaleY = kSmallestScale + static_cast<float>(Kelvane::RandomInteger(30)) / 100.0f;
        const float scaleX = kSmallestScale + static_cast<float>(Kelvane::RandomInteger(30)) / 100.0f;
        object.SetScale(scaleX, scaleY);
        object.SetAngularVelocity(static_cast<float>(Kelvane::RandomInteger(720) - 360));
        const double aimX = cx - x + Kelvane::RandomInteger(64) - 32;
        const double aimY = cy - y;
        Math::Vector2D direction(static_cast<float>(aimX), static_cast<float>(aimY));
        direction.Normalize();
        object.SetVelocity(direction);
        object.SetSpeed(static_cast<float>(Kelvane::RandomInteger(12) + 20));
    });
}

void MonkeyClass::ReturnSpear() {
    auto* spear = Kelvane::FindObject<SpearClass_S1>(WorldObject::kSpearName);
    if (spear == nullptr || spear->inHand || spear->flying || spear->GetPositionX() >= kSpearReturnX) return;
    spear->Respawn(0, 0);
}

void MonkeyClass::GiveBackControls() {
    if (auto* character = Kelvane::FindObject<CharacterClass_S1>(WorldObject::kCharacterName)) {
        character->controlsEnabled = true;
    }
}
