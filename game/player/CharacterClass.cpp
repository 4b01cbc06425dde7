#include "game/player/CharacterClass.h"
#include "game/player/CharacterAnimationSteps.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "framework/Sound.h"
#include "framework/StateHash.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterNeighbours.h"
#include "game/player/CharacterUpdateSteps.h"
#include "game/world/WorldObject.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"
#include "physics/Forces.h"

CORE_IMPLEMENT_CLASS(CharacterClass, "CharacterClass")

bool CharacterClass::asleep = true;
bool CharacterClass::levelFinished = false;

namespace {

using CharacterNeighbours::FindSprite;
using namespace CharacterSteps;

constexpr std::int32_t kJumpForce = 1710;
constexpr std::int32_t kPowerOneJumpForce = 2900;
// Below this the character has fallen out of the level.
constexpr float kDeathDepth = -500.0f;
// Single precision, as the damping has always been computed.
constexpr std::int32_t kFearEndFrame = 7;

} // namespace

CharacterClass::CharacterClass() { BuildMachines(); }

// Deep copies of the machines in their current states, each handed to the copy as its owner.
CharacterClass::CharacterClass(const CharacterClass& source)
    : Kelvane::Sprite(source),
      PlatformSM(WorldObject::CloneMachine(source.PlatformSM, this)),
      AnimationSM(WorldObject::CloneMachine(source.AnimationSM, this)),
      GameSM(WorldObject::CloneMachine(source.GameSM, this)) {}

// The game machine goes first, then the animation and platform machines.
CharacterClass::~CharacterClass() {
    GameSM = nullptr;
    AnimationSM = nullptr;
    PlatformSM = nullptr;
}

void CharacterClass::BuildMachines() {
    PlatformSM = BuildCharacterPlatformSM(this);
    AnimationSM = BuildCharacterAnimationSM(this);
    GameSM = BuildCharacterGameSM(this);
}

Core::Object* CharacterClass::Clone() { return ENGINE_NEW CharacterClass(*this); }

void CharacterClass::Save(Core::File& file) {
    Kelvane::Sprite::Save(file);
    WorldObject::SaveMachines(file, PlatformSM, AnimationSM, GameSM);
}

void CharacterClass::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    // A damaged sprite part leaves all three machines as they were.
    WorldObject::LoadMachines(file, PlatformSM, AnimationSM, GameSM);
    if (!file.HasFailed()) ResumeFromRecord();
}

void CharacterClass::ResumeFromRecord() {
    const std::int32_t state = AnimationSM->GetCurrentIndex();
    const std::int32_t animation = GetCurrentAnimationIndex();
    // The dead state is also where a character falls asleep; the dying animation tells them apart.
    const bool dying = state == kDead && animation == kDieAnimation;
    dead = dying || state == kRespawn;
    m_AsleepInRecord = state == kAwaken || state == kRespawn || (state == kDead && !dying);
    facingLeft = GetFlipHorizontal();
    walkDirection = facingLeft;
    inAir = PlatformSM->GetCurrentIndex() == kInTheAir;
    jumpsDone = state == kJump ? 1 : 0;
    squatRequested = state == kSquat || state == kEat;
    const bool playing = GameSM->GetCurrentIndex() == kPlay;
    won = !playing;
    morphDone = animation != kMorphAnimation;
    controlsEnabled = playing && morphDone;
    GetVelocity(savedVelocity);
    m_ReadFromRecord = true;
}

void CharacterClass::AddToStateHash(Kelvane::StateHash& hash) {
    hash.AddRecord(*PlatformSM);
    hash.AddRecord(*AnimationSM);
    hash.AddRecord(*GameSM);
    for (std::int32_t value : {forceX, forceY, walkForce, jumpForce, jumpsDone, powerLevel, chargeCounter})
        hash.AddInt32(value);
    for (bool flag : {moving, facingLeft, inAir, jumpStarted, squatRequested, striking, ate, canJump, dead,
                      throwRequested, sliding, controlsEnabled, walkDirection, morphDone, asleep, levelFinished})
        hash.AddBool(flag);
}

void CharacterClass::OnStart() {
    if (m_ReadFromRecord) {
        m_ReadFromRecord = false;
        asleep = m_AsleepInRecord;
        levelFinished = false;
        // The power indicator shows the level the record was saved at; the jump and walk
        // forces follow from it and from a charge under way.
        if (const Kelvane::Sprite* power = FindSprite("power")) powerLevel = power->GetCurrentFrameIndex();
        ApplyPowerLevel();
        if (AnimationSM->GetCurrentIndex() == kCharge) {
            walkForce = CharacterSteps::kChargeWalkForce;
            jumpForce = CharacterSteps::kChargeJumpForce;
        }
        CharacterSteps::MountMorpher(*this);
        return;
    }
    CharacterSteps::ResetMembers(*this, 0, walkDirection);
    morphDone = true;

    ApplyPowerLevel();
    CharacterSteps::MountMorpher(*this);
}

bool CharacterClass::HoldForPause() {
    const MyGame* game = GetMyGame();
    if (game != nullptr && game->pause) {
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
        RemoveAllForces();
        if (!paused) {
            wasPlaying = IsPlaying();
            Pause();
        }
        paused = true;
        return true;
    }
    if (paused) {
        if (wasPlaying) Play(true);
        SetVelocity(savedVelocity);
        paused = false;
    }
    return false;
}

void CharacterClass::Update(float dt) {
    if (HoldForPause()) return;

    CharacterSteps::RunMachines(*this, dt);

    SetFlipHorizontal(facingLeft);
    CheckDeath();
    UpdateSlide();
    UpdateFallenTree();
    UpdatePowerCopy();
    UpdateEmotion();
    UpdateFearEnd();
    UpdateTransformation();
    UpdateMorpher();
}

void CharacterClass::UpdateSlide() {
    const Kelvane::CollisionData data = GetCollisionData();
    sliding = data.IsCollidedWithLineSegment(kSlideSegment) && !data.IsCollidedWithLineSegment(kGroundSegment);
}

// Once the big tree lies across the way, the character (and its spear) walk on its trunk,
// which collides at Z 1.
void CharacterClass::UpdateFallenTree() {
    if (!CharacterNeighbours::TreeHasLanded()) return;
    constexpr std::int32_t kTrunkZ = 1;
    if (Collision2D::DynamicObject* own = GetCollisionObject()) {
        own->SetZCollision(kTrunkZ);
        own->SetCanCollid(kTrunkZ, true);
    }
    if (Kelvane::GameObject* spear = CharacterNeighbours::FindSpearObject()) {
        if (Collision2D::DynamicObject* collision = spear->GetCollisionObject()) collision->SetCanCollid(kTrunkZ, true);
    }
}

void CharacterClass::UpdatePowerCopy() { CharacterSteps::GrowPowerCopy(); }

void CharacterClass::UpdateEmotion() { CharacterSteps::UpdateEmotion(*this, true); }

void CharacterClass::UpdateFearEnd() {
    if (GetCurrentAnimationIndex() == kFearAnimation && GetCurrentFrameIndex() >= kFearEndFrame) {
        SetCurrentAnimationIndex(kStandAnimation, false);
        controlsEnabled = true;
    }
}

void CharacterClass::UpdateTransformation() {
    CharacterSteps::Transform(*this, [this] { CharacterSteps::AddGlowCopy(GetPositionRef()); }, false);
}

void CharacterClass::UpdateMorpher() { CharacterSteps::UpdateMorpher(*this); }

void CharacterClass::HandleInput() {
    CharacterSteps::HandleInputAnyKeyWakes(*this, &CharacterNeighbours::TreeIsFalling, true);
}

void CharacterClass::CheckDeath() {
    const Kelvane::CollisionData data = GetCollisionData();
    if (data.IsCollidedWithLineSegment(kDeadlySegment) || GetPositionY() <= kDeathDepth) {
        dead = true;
        return;
    }
    if (data.IsCollidedWithSprite("bull", true) && !CharacterNeighbours::BullIsStopped()) dead = true;
}

void CharacterClass::MoveToRespawnPoint() {
    if (FindSprite("bull") != nullptr) {
        if (powerLevel >= 1)
            SetOldPositionXY(400.0f, -271.0f);
        else
            SetOldPositionXY(-820.0f, -112.0f);
        facingLeft = false;
    } else {
        SetOldPositionXY(2770.0f, -253.0f);
        facingLeft = true;
    }
}

void CharacterClass::Jump() { CharacterSteps::Jump(*this); }

void CharacterClass::ApplyGravity() { CharacterSteps::ApplyGravity(*this); }

void CharacterClass::ApplyMoveForce() {
    if (levelFinished) return;
    CharacterSteps::PushMoveForce(*this);
}

void CharacterClass::ApplyPowerLevel() {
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

    // A new level: the transformation follows in the next updates, and a copy of the
    // indicator grows and fades out over it.
    morphDone = false;
    controlsEnabled = false;
    if (Kelvane::Sprite* morpher = FindSprite("morpher")) morpher->SetCurrentFrameIndex(powerLevel, false);
    CharacterSteps::AddPowerCopy(*power);
}
