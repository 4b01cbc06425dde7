// The tutorial character's construction, records and per-frame logic.
#include "game/player/CharacterClass_T.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "core/Memory.h"
#include "framework/CurrentLevel.h"
#include "framework/FindObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "game/app/GameInput.h"
#include "game/player/CharacterFirstVersion.h"
#include "game/player/CharacterNeighbours.h"
#include "game/player/CharacterUpdateSteps.h"
#include "game/world/WorldObject.h"
#include "input/Keyboard.h"
#include "physics/Forces.h"

CORE_IMPLEMENT_CLASS(CharacterClass_T, "CharacterClass_T")

namespace {

using CharacterNeighbours::FindSprite;
using namespace CharacterSteps;

constexpr std::int32_t kJumpForce = 1710;
constexpr std::int32_t kPowerOneJumpForce = 2900;
constexpr std::int32_t kHighestPowerLevel = 2;
constexpr float kDeathDepth = -500.0f;
const Math::Point2D kRespawnPoint(-750.0f, -101.0f);

} // namespace

CharacterClass_T::CharacterClass_T() { BuildOwnMachines(); }

CharacterClass_T::CharacterClass_T(const CharacterClass_T& source) : CharacterClass(source) {}

CharacterClass_T::~CharacterClass_T() = default;

// In the places of the base's machines, which go.
void CharacterClass_T::BuildOwnMachines() {
    PlatformSM = BuildCharacterTPlatformSM(this);
    AnimationSM = BuildCharacterTAnimationSM(this);
    GameSM = BuildCharacterTGameSM(this);
}

Core::Object* CharacterClass_T::Clone() { return ENGINE_NEW CharacterClass_T(*this); }

void CharacterClass_T::Save(Core::File& file) {
    SaveVariantBasePart(file);
    WorldObject::SaveMachines(file, PlatformSM, AnimationSM, GameSM);
}

void CharacterClass_T::Load(Core::File& file) {
    LoadVariantBasePart(file);
    WorldObject::LoadMachines(file, PlatformSM, AnimationSM, GameSM);
}

void CharacterClass_T::OnStart() {
    StartFields(0);
    // The goal's objects stand at collision Z 10: out of reach until the pineapple is eaten.
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) collision->SetCanCollid(kGoalZ, false);
    ApplyPowerLevel();
}

void CharacterClass_T::RebuildAfterLoad() {
    ResumeFirstVersionRecord({AnimState::kRespawn, AnimState::kDead, AnimState::kAwaken, AnimState::kJump,
                              AnimState::kSquat, AnimState::kEat, AnimState::kCharge,
                              PlatformState::kInTheAir, GameState::kPlay});
    CharacterSteps::ShowPowerLevel(powerLevel, kHighestPowerLevel);
}

void CharacterClass_T::Update(float dt) {
    if (HoldForPause()) return;

    CharacterSteps::RunMachines(*this, dt);

    SetFlipHorizontal(facingLeft);
    CheckDeath();
    UpdatePowerCopy();
    UpdateEmotion();
}

void CharacterClass_T::CheckDeath() {
    if (GetCollisionData().IsCollidedWithLineSegment(kDeadlySegment) || GetPositionY() <= kDeathDepth) dead = true;
}

void CharacterClass_T::UpdatePowerCopy() { CharacterSteps::GrowPowerCopy(); }

// The emotion shows fear while the jump is refused, and the sleep bubble; the tutorial
// has nothing to fear, so the jump keys do not make the character flinch.
void CharacterClass_T::UpdateEmotion() { CharacterSteps::UpdateEmotion(*this, false); }

// As the stage character reads its keys, except that only W wakes a sleeper.
void CharacterClass_T::HandleInput() { CharacterSteps::HandleInputJumpWakes(*this, &GameInput::KeyWentDown); }

void CharacterClass_T::MoveToRespawnPoint() {
    SetOldPosition(kRespawnPoint);
    facingLeft = false;
}

// Not held back by the level's end: the tutorial lets the character walk on.
void CharacterClass_T::ApplyMoveForce() { CharacterSteps::PushMoveForce(*this); }

void CharacterClass_T::ApplyPowerLevel() {
    Kelvane::Sprite* power = FindSprite("power");
    const std::int32_t before = power != nullptr ? power->GetCurrentFrameIndex() : -1;
    switch (powerLevel) {
    case 0: jumpForce = kJumpForce; break;
    case 1: jumpForce = kPowerOneJumpForce; break;
    case 2: jumpForce = kJumpForce; break;
    default: return;
    }
    if (power == nullptr) return;
    power->SetCurrentFrameIndex(powerLevel, false);
    if (power->GetCurrentFrameIndex() == before) return;

    // A new level: only the indicator's copy grows and fades; nothing transforms.
    CharacterSteps::AddPowerCopy(*power);
}
