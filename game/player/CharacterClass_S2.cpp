// The last stage's character: construction, records, the start, the per-frame step and
// the operations its machines call.
#include "game/player/CharacterClass_S2.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "core/Memory.h"
#include "framework/CurrentLevel.h"
#include "framework/FindObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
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

CORE_IMPLEMENT_CLASS(CharacterClass_S2, "CharacterClass_S2")

namespace {

using CharacterNeighbours::FindSprite;
using namespace CharacterSteps;

constexpr std::int32_t kJumpForce = 1710;
constexpr std::int32_t kPowerOneJumpForce = 2900;
constexpr std::int32_t kStartPower = CharacterClass_S2::kStartPowerLevel;
constexpr std::int32_t kFullPower = CharacterClass_S2::kFullPowerLevel;
constexpr float kDeathDepth = -500.0f;
// Collision Z values: the goal's own layer, the ground the character walks, the layer
// the golden bird's power opens and the one it closes.
constexpr std::uint8_t kGoalZ = 10;
constexpr std::uint8_t kWalkZ = 1;
constexpr std::uint8_t kPoweredZ = 3;
constexpr std::uint8_t kUnpoweredZ = 5;
// The stage's bounds and the cliff.
constexpr float kRightmostX = 2950.0f;
constexpr float kCliffTopBelowY = -500.0f;
constexpr float kCliffWallX = 1500.0f;
constexpr float kCliffEdgeX = 1660.0f;
constexpr float kDeepFallY = -600.0f;
constexpr float kFastestFall = -56.0f;
constexpr float kCappedFall = -55.0f;
const Math::Point2D kRespawnPoint(-702.0f, -365.0f);
// The ending's counts stay in the hundreds; far beyond that a record is damaged.
constexpr std::int32_t kEndingCountBound = 1 << 20;

} // namespace

void CharacterClass_S2Fields::CheckRecord(Core::RecordCheck& check) const {
    check.Within("fall speed", fallSpeed, -kEndingCountBound, kEndingCountBound)
        .Within("credit page", creditPage, -kEndingCountBound, kEndingCountBound)
        .Within("ending frames", endingFrames, -kEndingCountBound, kEndingCountBound);
}

CharacterClass_S2::CharacterClass_S2() {
    BuildMachines();
    powerLevel = kStartPowerLevel;
}

CharacterClass_S2::CharacterClass_S2(const CharacterClass_S2& source) : CharacterClass(source) {
    powerLevel = kStartPowerLevel;
}

CharacterClass_S2::~CharacterClass_S2() = default;

// In the places of the base's machines, which go.
void CharacterClass_S2::BuildMachines() {
    PlatformSM = BuildCharacterPlatformSM_S2(this);
    AnimationSM = BuildCharacterAnimationSM_S2(this);
    GameSM = BuildCharacterGameSM_S2(this);
}

Core::Object* CharacterClass_S2::Clone() { return ENGINE_NEW CharacterClass_S2(*this); }

void CharacterClass_S2::Save(Core::File& file) {
    SaveVariantBasePart(file);
    // The reader's list: a value play or a script carried past it is refused when written.
    Core::RecordCheck check(file, "the hero");
    CharacterClass_S2Fields::CheckRecord(check);
    WorldObject::SaveOwnRecord(file, static_cast<CharacterClass_S2Fields&>(*this), PlatformSM, AnimationSM, GameSM);
}

void CharacterClass_S2::Load(Core::File& file) {
    LoadVariantBasePart(file);
    CharacterClass_S2Fields read = *this;
    WorldObject::LoadOwnRecord(file, read, PlatformSM, AnimationSM, GameSM);
    if (file.HasFailed()) return;
    Core::RecordCheck check(file, "the hero");
    read.CheckRecord(check);
    if (!check.Passed()) return;
    static_cast<CharacterClass_S2Fields&>(*this) = read;
}

void CharacterClass_S2::AddToStateHash(Kelvane::StateHash& hash) {
    CharacterClass::AddToStateHash(hash);
    // The machines are in the CharacterClass part's.
    WorldObject::HashOwnState(hash, static_cast<const CharacterClass_S2Fields&>(*this));
}

void CharacterClass_S2::OnStart() {
    StartFields(kStartPower);
    morphDone = true;
    won = false;
    static_cast<CharacterClass_S2Fields&>(*this) = CharacterClass_S2Fields();

    if (auto* named = Kelvane::FindObject<CharacterClass_S2>(Core::String("character"))) {
        if (Collision2D::DynamicObject* collision = named->GetCollisionObject()) collision->SetCanCollid(kGoalZ, false);
    }
    if (Collision2D::DynamicObject* own = GetCollisionObject()) {
        own->SetCanCollid(kWalkZ, true);
        own->SetCanCollid(kUnpoweredZ, true);
        own->SetCanCollid(kPoweredZ, false);
    }
    ApplyPowerLevel();
    // The level's first power frame is no transformation.
    morphDone = true;
    CharacterSteps::MountMorpher(*this);
}

void CharacterClass_S2::RebuildAfterLoad() {
    ResumeFirstVersionRecord({kRespawn_S2, kDead_S2, kAwaken_S2, kJump_S2, kSquat_S2, kEat_S2, kCharge_S2,
                              kInTheAir_S2, kPlay});
    CharacterSteps::ShowPowerLevel(powerLevel, kFullPower);
    if (powerLevel == kFullPower) OpenPoweredZ();
    CharacterSteps::RemountMorpher(*this);
}

void CharacterClass_S2::OpenPoweredZ() {
    if (Collision2D::DynamicObject* own = GetCollisionObject()) {
        own->SetCanCollid(kUnpoweredZ, false);
        own->SetCanCollid(kPoweredZ, true);
    }
}

void CharacterClass_S2::Update(float dt) {
    if (HoldForPause()) return;

    CharacterSteps::RunMachines(*this, dt);

    // In the ending the character keeps the facing it had.
    if (controlsEnabled) SetFlipHorizontal(facingLeft);
    CheckDeath();
    UpdatePowerCopy();
    UpdateEmotion();
    UpdateTransformation();
    UpdateMorpher();

    // The stage's bounds: the far right, and the cliff wall below the cliff's top.
    if (GetPositionX() > kRightmostX) SetPositionX(kRightmostX);
    if (GetPositionY() < kCliffTopBelowY && GetPositionX() < kCliffWallX) SetPositionX(kCliffWallX);
    if ((GetPositionX() >= kCliffEdgeX || GetPositionY() <= kDeepFallY) && powerLevel == kFullPower &&
        GetCurrentAnimationIndex() != kHoverFallAnimation)
        SetCurrentAnimationIndex(kHoverFallAnimation, false);
    Math::Vector2D velocity;
    if (GetVelocity(velocity) && velocity.y < kFastestFall) SetVelocity(Math::Vector2D(velocity.x, kCappedFall));
}

void CharacterClass_S2::UpdatePowerCopy() { CharacterSteps::GrowPowerCopy(); }

void CharacterClass_S2::UpdateEmotion() { CharacterSteps::UpdateEmotion(*this, false); }

void CharacterClass_S2::UpdateTransformation() {
    CharacterSteps::Transform(
        *this,
        [this] {
            if (CharacterNeighbours::FindGlowTemplate() == nullptr) return;
            const Math::Point2D place = GetPositionRef();
            WorldObject::CloneTemplate(Core::String("birdcharge"), Core::String("birdchargeCopy"),
                                       [&place](Kelvane::GameObject& copy) {
                                           copy.SetPosition(place);
                                           copy.SetScale(kGlowScale, kGlowScale);
                                           copy.SetOpacity(kGlowOpacity);
                                       });
        },
        true);
}

void CharacterClass_S2::UpdateMorpher() { CharacterSteps::UpdateMorpher(*this); }

// Only W wakes the sleeper here; the other keys do nothing while it sleeps.
void CharacterClass_S2::HandleInput() { CharacterSteps::HandleInputJumpWakes(*this, &CharacterSteps::IsKeyStruck); }

// Segment 9 kills at every power level; the fall out of the level only without the
// golden bird's power.
void CharacterClass_S2::CheckDeath() {
    const Kelvane::CollisionData data = GetCollisionData();
    if (data.IsCollidedWithLineSegment(kDeadlySegment) || data.IsCollidedWithLineSegment(kAlwaysDeadlySegment)) {
        dead = true;
        return;
    }
    if (!dead && GetPositionY() <= kDeathDepth && powerLevel <= kStartPower) dead = true;
}

void CharacterClass_S2::MoveToRespawnPoint() {
    SetOldPosition(kRespawnPoint);
    facingLeft = false;
}

void CharacterClass_S2::Jump() { CharacterSteps::Jump(*this); }

void CharacterClass_S2::ApplyGravity() { CharacterSteps::ApplyGravity(*this); }

void CharacterClass_S2::ApplyMoveForce() { CharacterSteps::PushMoveForce(*this); }

void CharacterClass_S2::ApplyPowerLevel() {
    Kelvane::Sprite* power = FindSprite("power");
    const std::int32_t before = power != nullptr ? power->GetCurrentFrameIndex() : -1;
    switch (powerLevel) {
    case 0:
    case 2:
    case 3: jumpForce = kJumpForce; break;
    case 1: jumpForce = kPowerOneJumpForce; break;
    case kFullPower:
        jumpForce = kJumpForce;
        OpenPoweredZ();
        break;
    default: return;
    }
    if (power == nullptr) return;
    power->SetCurrentFrameIndex(powerLevel, false);
    if (power->GetCurrentFrameIndex() == before) return;

    morphDone = false;
    controlsEnabled = false;
    CharacterSteps::AddPowerCopy(*power);
}
