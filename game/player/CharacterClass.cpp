#include "game/player/CharacterClass.h"
#include "game/player/CharacterAnimationSteps.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "framework/Sound.h"
#include "framework/StateFields.h"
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

CORE_IMPLEMENT_CLASS(CharacterClass, "CharacterClass")

namespace {

using CharacterNeighbours::FindSprite;
using namespace CharacterSteps;

constexpr std::int32_t kJumpForce = 1710;
constexpr std::int32_t kPowerOneJumpForce = 2900;
// Below this the character has fallen out of the level.
constexpr float kDeathDepth = -500.0f;
// Single precision, as the damping has always been computed.
constexpr std::int32_t kFearEndFrame = 7;
// The highest power level of the bull's stage (and of the tutorial, whose hero keeps it).
constexpr std::int32_t kHighestPowerLevel = 2;
// What a record may hold: forces beyond the game's own (the strongest, a slide's jump, is
// 3000 with gravity), a walk force beyond a charge's, a pull beyond the game's 100 and
// more jumps than a landing allows are no values of play.
constexpr std::int32_t kLargestForce = 4000;
constexpr std::int32_t kLargestWalkForce = 1000;
constexpr std::int32_t kLargestGravity = 1000;
constexpr std::int32_t kMostJumps = 16;

} // namespace

void CharacterClassFields::CheckRecord(Core::RecordCheck& check, std::int32_t highestPowerLevel) const {
    check.Within("horizontal force", forceX, -kLargestForce, kLargestForce)
        .Within("vertical force", forceY, -kLargestForce, kLargestForce)
        .Within("walk force", walkForce, 0, kLargestWalkForce)
        .Within("gravity", gravity, 0, kLargestGravity)
        .Within("jump force", jumpForce, 0, kLargestForce)
        .Within("jumps done", jumpsDone, 0, kMostJumps)
        .Within("most jumps", maxJumps, 0, kMostJumps)
        .Within("power level", powerLevel, 0, highestPowerLevel)
        .Within("charge count", chargeCounter, 0, RecordBounds::kLargestCount);
    RecordBounds::CheckSavedVelocity(check, savedVelocity);
}

std::int32_t CharacterClass::GetHighestPowerLevel() const { return kHighestPowerLevel; }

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

void CharacterClass::Save(Core::File& file) { SavePart(file, PlatformSM, AnimationSM, GameSM); }

void CharacterClass::Load(Core::File& file) { LoadPart(file, PlatformSM, AnimationSM, GameSM); }

void CharacterClass::SaveVariantBasePart(Core::File& file) {
    SavePart(file, BuildCharacterPlatformSM(this), BuildCharacterAnimationSM(this), BuildCharacterGameSM(this));
}

void CharacterClass::LoadVariantBasePart(Core::File& file) {
    LoadPart(file, BuildCharacterPlatformSM(this), BuildCharacterAnimationSM(this), BuildCharacterGameSM(this));
}

void CharacterClass::SavePart(Core::File& file, const Core::SmartPointer<Machine>& platform,
                              const Core::SmartPointer<Machine>& animation, const Core::SmartPointer<Machine>& game) {
    Kelvane::Sprite::Save(file);
    // The reader's list: a value play or a script carried past it is refused when written.
    Core::RecordCheck check(file, "the hero");
    CheckRecord(check, GetHighestPowerLevel());
    WorldObject::SaveOwnRecord(file, static_cast<CharacterClassFields&>(*this), platform, animation, game);
}

void CharacterClass::LoadPart(Core::File& file, const Core::SmartPointer<Machine>& platform,
                              const Core::SmartPointer<Machine>& animation, const Core::SmartPointer<Machine>& game) {
    Kelvane::Sprite::Load(file);
    m_FirstVersionRecord = !Kelvane::RecordsCarryGameState(file);
    // A damaged sprite part leaves all three machines as they were; the fields are read
    // aside and taken only whole and sound.
    CharacterClassFields read = *this;
    WorldObject::LoadOwnRecord(file, read, platform, animation, game);
    if (file.HasFailed()) return;
    Core::RecordCheck check(file, "the hero");
    read.CheckRecord(check, GetHighestPowerLevel());
    if (!check.Passed()) return;
    static_cast<CharacterClassFields&>(*this) = read;
}

void CharacterClass::AddToStateHash(Kelvane::StateHash& hash) {
    WorldObject::HashOwnState(hash, static_cast<const CharacterClassFields&>(*this), PlatformSM, AnimationSM, GameSM);
}

void CharacterClass::StartFields(std::int32_t startPower) {
    CharacterClassFields start;
    start.powerLevel = startPower;
    start.savedVelocity = savedVelocity;
    start.won = won;
    start.morphDone = morphDone;
    static_cast<CharacterClassFields&>(*this) = start;
}

void CharacterClass::OnStart() {
    StartFields(0);
    morphDone = true;
    ApplyPowerLevel();
    CharacterSteps::MountMorpher(*this);
}

void CharacterClass::ResumeFirstVersionRecord(const CharacterFirstVersion::States& states) {
    if (!m_FirstVersionRecord) return;
    m_FirstVersionRecord = false;
    CharacterFirstVersion::Resume(*this, states);
}

void CharacterClass::RebuildAfterLoad() {
    ResumeFirstVersionRecord({kRespawn, kDead, kAwaken, kJump, kSquat, kEat, kCharge, kInTheAir, kPlay});
    CharacterSteps::ShowPowerLevel(powerLevel, kHighestPowerLevel);
    CharacterSteps::RemountMorpher(*this);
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
