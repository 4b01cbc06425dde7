#include "game/player/CharacterClass_S1.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "framework/Sound.h"
#include "framework/StateHash.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterFirstVersion.h"
#include "game/player/CharacterNeighbours.h"
#include "game/player/CharacterUpdateSteps.h"
#include "game/world/RecordBounds.h"
#include "game/world/WorldObject.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"
#include "physics/Forces.h"

#include <cmath>

CORE_IMPLEMENT_CLASS(CharacterClass_S1, "CharacterClass_S1")

namespace {

using CharacterNeighbours::FindSprite;
using namespace CharacterSteps;

constexpr std::int32_t kJumpForce = 1710;
constexpr std::int32_t kPowerOneJumpForce = 2900;
constexpr float kDeathDepth = -500.0f;
// The vines hang on Z 1 and Z 2; the third is the base stage's fallen trunk.
constexpr std::uint8_t kVineZ = 1;
constexpr std::uint8_t kVineZHigh = 2;
constexpr std::uint8_t kTrunkZ = 3;

// Respawn points, by the x where the character died.
constexpr float kFarRespawnFromX = 1260.0f;
constexpr float kMiddleRespawnFromX = -300.0f;
constexpr std::int32_t kClimbingPowerLevel = 3;

// A climb index is -1 or a segment's number; far beyond any vine's length it is damage.
constexpr std::int32_t kHighestClimbIndex = 1 << 20;

} // namespace

void CharacterClass_S1Fields::CheckRecord(Core::RecordCheck& check) const {
    using RecordBounds::kLargestCoordinate;
    check.Within("climb distance's x", climbDistX, -kLargestCoordinate, kLargestCoordinate)
        .Within("climb distance's y", climbDistY, -kLargestCoordinate, kLargestCoordinate)
        .Within("climb offset", climbOffsetX, -kLargestCoordinate, kLargestCoordinate)
        .Within("climb index", climbIndex, -1, kHighestClimbIndex);
}

CharacterClass_S1::CharacterClass_S1() {
    BuildMachines_S1();
    powerLevel = kStartPowerLevel;
}

CharacterClass_S1::CharacterClass_S1(const CharacterClass_S1& source) : CharacterClass(source) {
    powerLevel = kStartPowerLevel;
}

CharacterClass_S1::~CharacterClass_S1() = default;

// In the places of the base's machines, which go.
void CharacterClass_S1::BuildMachines_S1() {
    PlatformSM = BuildCharacter_S1PlatformSM(this);
    AnimationSM = BuildCharacter_S1AnimationSM(this);
    GameSM = BuildCharacter_S1GameSM(this);
}

Core::Object* CharacterClass_S1::Clone() { return ENGINE_NEW CharacterClass_S1(*this); }

void CharacterClass_S1::Save(Core::File& file) {
    SaveVariantBasePart(file);
    // The reader's list: a value play or a script carried past it is refused when written.
    Core::RecordCheck check(file, "the hero");
    CharacterClass_S1Fields::CheckRecord(check);
    WorldObject::SaveOwnRecord(file, static_cast<CharacterClass_S1Fields&>(*this), PlatformSM, AnimationSM, GameSM);
}

void CharacterClass_S1::Load(Core::File& file) {
    LoadVariantBasePart(file);
    CharacterClass_S1Fields read = *this;
    WorldObject::LoadOwnRecord(file, read, PlatformSM, AnimationSM, GameSM);
    if (file.HasFailed()) return;
    Core::RecordCheck check(file, "the hero");
    read.CheckRecord(check);
    if (!check.Passed()) return;
    static_cast<CharacterClass_S1Fields&>(*this) = read;
}

void CharacterClass_S1::AddToStateHash(Kelvane::StateHash& hash) {
    CharacterClass::AddToStateHash(hash);
    // The machines are in the CharacterClass part's.
    WorldObject::HashOwnState(hash, static_cast<const CharacterClass_S1Fields&>(*this));
}

void CharacterClass_S1::OnStart() {
    StartFields(kStartPowerLevel);
    morphDone = true;
    static_cast<CharacterClass_S1Fields&>(*this) = CharacterClass_S1Fields();

    if (Collision2D::DynamicObject* collision = GetCollisionObject()) {
        collision->SetCanCollid(kVineZ, true);
        collision->SetCanCollid(kVineZHigh, true);
        collision->SetCanCollid(kTrunkZ, false);
    }
    ApplyPowerLevel();
    CharacterSteps::MountMorpher(*this);
}

void CharacterClass_S1::RebuildAfterLoad() {
    ResumeFirstVersionRecord({kRespawn_S1, kDead_S1, kAwaken_S1, kJump_S1, kSquat_S1, kEat_S1, kCharge_S1,
                              kInTheAir_S1, kPlay});
    CharacterSteps::ShowPowerLevel(powerLevel, kHighestPowerLevel);
    CharacterSteps::RemountMorpher(*this);
}

void CharacterClass_S1::Update(float dt) {
    if (HoldForPause()) return;

    CharacterSteps::RunMachines(*this, dt);

    // While climbing the platform machine sets the flip itself.
    if (controlsEnabled) SetFlipHorizontal(facingLeft);
    CheckDeath();
    UpdatePowerCopy();
    UpdateEmotion();
    UpdateTransformation();
    UpdateMorpher();
}

void CharacterClass_S1::UpdatePowerCopy() { CharacterSteps::GrowPowerCopy(); }

// The fear bubble only shows on this stage: the keys do not switch to the fear animation.
void CharacterClass_S1::UpdateEmotion() { CharacterSteps::UpdateEmotion(*this, false); }

void CharacterClass_S1::UpdateTransformation() {
    CharacterSteps::Transform(*this, [this] { CharacterSteps::AddGlowCopy(GetPositionRef()); }, false);
}

void CharacterClass_S1::UpdateMorpher() { CharacterSteps::UpdateMorpher(*this); }

void CharacterClass_S1::HandleInput() { CharacterSteps::HandleInputAnyKeyWakes(*this, nullptr, false); }

void CharacterClass_S1::CheckDeath() {
    const Kelvane::CollisionData data = GetCollisionData();
    if (data.IsCollidedWithSprite("water", true) || data.IsCollidedWithLineSegment(kDeadlySegment) ||
        GetPositionY() <= kDeathDepth)
        dead = true;
}

void CharacterClass_S1::MoveToRespawnPoint() {
    const float x = GetPositionX();
    // The terrace is where he goes on from once he has climbed to it. Before the climbing
    // power (drowned in the pool beyond the monkeys' tree) it stranded him there, above
    // the monkeys still on their tree, whose throws killed him within seconds.
    if (x > kFarRespawnFromX && powerLevel == kClimbingPowerLevel)
        SetOldPositionXY(1010.0f, 210.0f);
    else if (x > kMiddleRespawnFromX)
        SetOldPositionXY(-626.0f, -272.0f);
    else
        SetOldPositionXY(-946.0f, 428.0f);
    facingLeft = false;
}

void CharacterClass_S1::Jump() { CharacterSteps::Jump(*this); }

void CharacterClass_S1::ApplyGravity() { CharacterSteps::ApplyGravity(*this); }

void CharacterClass_S1::ApplyMoveForce() { CharacterSteps::PushMoveForce(*this); }

void CharacterClass_S1::ApplyPowerLevel() {
    Kelvane::Sprite* power = FindSprite("power");
    const std::int32_t before = power != nullptr ? power->GetCurrentFrameIndex() : -1;
    if (powerLevel < 0 || powerLevel > kHighestPowerLevel) return;
    jumpForce = powerLevel == 1 ? kPowerOneJumpForce : kJumpForce;
    if (power == nullptr) return;
    power->SetCurrentFrameIndex(powerLevel, false);
    if (power->GetCurrentFrameIndex() == before) return;

    // "morpher" takes the new level's frame during the transformation.
    morphDone = false;
    controlsEnabled = false;
    CharacterSteps::AddPowerCopy(*power);
}
