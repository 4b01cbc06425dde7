// The last stage's character: construction, records, the start, the per-frame step and
// the operations its machines call, all on this class's own members.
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
#include "game/player/CharacterNeighbours.h"
#include "game/world/WorldObject.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"
#include "physics/Forces.h"

CORE_IMPLEMENT_CLASS(CharacterClass_S2, "CharacterClass_S2")

bool CharacterClass_S2::asleep = true;
bool CharacterClass_S2::levelFinished = false;

namespace {

using CharacterNeighbours::FindSprite;

constexpr std::int32_t kJumpForce = 1710;
constexpr std::int32_t kPowerOneJumpForce = 2900;
constexpr std::int32_t kWalkForce = 240;
constexpr std::int32_t kStartPower = 3;
constexpr std::int32_t kFullPower = 4;
constexpr float kDeathDepth = -500.0f;
constexpr float kDialogShownY = 400.0f;
constexpr float kHorizontalDamping = 1.41f;
constexpr float kMoveForceLife = 1.0f / 85.0f;
constexpr float kMorpherRise = 26.0f;
constexpr float kMorpherLead = 14.0f;
constexpr float kEmotionAboveAwake = 32.0f;
constexpr float kEmotionBelowAsleep = -10.0f;
constexpr std::int32_t kMorphEndFrame = 8;
constexpr float kPowerCopyLife = 0.8f;
constexpr float kPowerCopyGrowth = 0.125f;
constexpr float kPowerCopyFade = 0.025f;
constexpr float kGlowScale = 0.75f;
constexpr float kGlowOpacity = 0.4f;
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

bool KeyHeld(int code) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsPressed(code);
}

bool KeyStruck(int code) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsTriggered(code);
}

} // namespace

CharacterClass_S2::CharacterClass_S2() { BuildMachines(); }

CharacterClass_S2::CharacterClass_S2(const CharacterClass_S2& source)
    : CharacterClass(source),
      PlatformSM(WorldObject::CloneMachine(source.PlatformSM, this)),
      AnimationSM(WorldObject::CloneMachine(source.AnimationSM, this)),
      GameSM(WorldObject::CloneMachine(source.GameSM, this)) {}

CharacterClass_S2::~CharacterClass_S2() {
    GameSM = nullptr;
    AnimationSM = nullptr;
    PlatformSM = nullptr;
}

void CharacterClass_S2::BuildMachines() {
    PlatformSM = BuildCharacterPlatformSM_S2(this);
    AnimationSM = BuildCharacterAnimationSM_S2(this);
    GameSM = BuildCharacterGameSM_S2(this);
}

Core::Object* CharacterClass_S2::Clone() { return ENGINE_NEW CharacterClass_S2(*this); }

void CharacterClass_S2::Save(Core::File& file) {
    CharacterClass::Save(file);
    WorldObject::SaveMachines(file, PlatformSM, AnimationSM, GameSM);
}

void CharacterClass_S2::Load(Core::File& file) {
    CharacterClass::Load(file);
    WorldObject::LoadMachines(file, PlatformSM, AnimationSM, GameSM);
}

void CharacterClass_S2::AddToStateHash(Kelvane::StateHash& hash) {
    CharacterClass::AddToStateHash(hash);
    hash.AddRecord(*PlatformSM);
    hash.AddRecord(*AnimationSM);
    hash.AddRecord(*GameSM);
    for (std::int32_t value :
         {forceX, forceY, walkForce, jumpForce, jumpsDone, powerLevel, chargeCounter, fallSpeed, creditPage, endingFrames})
        hash.AddInt32(value);
    for (bool flag : {moving, facingLeft, inAir, jumpStarted, squatRequested, striking, ate, canJump, dead,
                      throwRequested, sliding, controlsEnabled, tookOff, morphDone, won, asleep, levelFinished})
        hash.AddBool(flag);
}

void CharacterClass_S2::OnStart() {
    forceX = 0;
    forceY = 0;
    walkForce = kWalkForce;
    gravity = 100;
    jumpForce = kJumpForce;
    moving = false;
    facingLeft = false;
    inAir = false;
    jumpStarted = false;
    squatRequested = false;
    jumpsDone = 0;
    maxJumps = 1;
    striking = false;
    ate = false;
    canJump = true;
    powerLevel = kStartPower;
    chargeCounter = 0;
    dead = true;
    throwRequested = false;
    sliding = false;
    controlsEnabled = true;
    tookOff = false;
    morphDone = true;
    fallSpeed = 0;
    creditPage = 0;
    endingFrames = 0;
    paused = false;
    wasPlaying = false;
    won = false;
    levelFinished = false;
    asleep = true;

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
    if (Kelvane::Sprite* morpher = FindSprite("morpher")) {
        morpher->SetPositionXY(GetPositionX(), GetPositionY() + kMorpherRise);
        Mount(*morpher);
    }
}

void CharacterClass_S2::Update(float dt) {
    if (HoldForPause()) return;

    GetVelocity(savedVelocity);
    forceX = 0;
    forceY = 0;
    moving = false;
    jumpStarted = false;
    HandleInput();

    PlatformSM->UpdateWithOwner(dt);
    Math::Vector2D velocity;
    if (GetVelocity(velocity)) SetVelocity(Math::Vector2D(velocity.x / kHorizontalDamping, velocity.y));
    AnimationSM->UpdateWithOwner(dt);
    GameSM->UpdateWithOwner(dt);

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
    if (GetVelocity(velocity) && velocity.y < kFastestFall) SetVelocity(Math::Vector2D(velocity.x, kCappedFall));
}

void CharacterClass_S2::UpdatePowerCopy() {
    Kelvane::Sprite* copy = FindSprite("pCopy");
    if (copy == nullptr) return;
    copy->SetScale(copy->GetScaleX() + kPowerCopyGrowth, copy->GetScaleY() + kPowerCopyGrowth);
    copy->SetOpacity(copy->GetOpacity() - kPowerCopyFade);
}

void CharacterClass_S2::UpdateEmotion() {
    Kelvane::Sprite* emotion = FindSprite("emotion");
    Kelvane::Sprite* self = FindSprite("character");
    if (emotion == nullptr || self == nullptr) return;
    if (!canJump && !dead && !asleep) {
        emotion->SetPositionY(self->GetPositionY() + kEmotionAboveAwake);
        emotion->SetVisible(true);
        emotion->Play(true);
        emotion->SetCurrentAnimationIndex(1, false);
    } else if (asleep && self->GetCurrentFrameIndex() == 0) {
        emotion->SetPositionY(self->GetPositionY() + kEmotionBelowAsleep);
        emotion->SetVisible(true);
        emotion->Play(true);
        emotion->SetCurrentAnimationIndex(0, false);
    } else {
        emotion->SetVisible(false);
        emotion->Play(false);
    }
}

void CharacterClass_S2::UpdateTransformation() {
    if (!morphDone && GetCurrentAnimationIndex() != kSquatAnimation && GetCurrentAnimationIndex() != kEatAnimation) {
        Kelvane::Sound* sound = Kelvane::FindObject<Kelvane::Sound>("morp");
        if (sound != nullptr && !sound->IsPlaying()) {
            if (CharacterNeighbours::FindGlowTemplate() != nullptr) {
                const Math::Point2D place = GetPositionRef();
                WorldObject::CloneTemplate(Core::String("birdcharge"), Core::String("birdchargeCopy"),
                                           [&place](Kelvane::GameObject& copy) {
                                               copy.SetPosition(place);
                                               copy.SetScale(kGlowScale, kGlowScale);
                                               copy.SetOpacity(kGlowOpacity);
                                           });
            }
            sound->Play(true);
        }
        SetCurrentAnimationIndex(kMorphAnimation, false);
        if (Kelvane::Sprite* morpher = FindSprite("morpher")) morpher->SetCurrentFrameIndex(powerLevel, false);
        controlsEnabled = false;
    }
    if (GetCurrentAnimationIndex() == kMorphAnimation && GetCurrentFrameIndex() >= kMorphEndFrame) {
        controlsEnabled = true;
        SetCurrentAnimationIndex(kStandAnimation, false);
        morphDone = true;
    }
}

void CharacterClass_S2::UpdateMorpher() {
    Kelvane::Sprite* morpher = FindSprite("morpher");
    if (morpher == nullptr) return;
    morpher->SetFlipHorizontal(facingLeft);
    const float x = GetPositionX();
    const float y = GetPositionY() + kMorpherRise;
    switch (GetCurrentAnimationIndex()) {
    case kStandAnimation:
        morpher->SetPositionXY(x, y);
        morpher->SetVisible(true);
        break;
    case kWalkAnimation:
        morpher->SetPositionXY(facingLeft ? x - kMorpherLead : x + kMorpherLead, y);
        morpher->SetVisible(true);
        break;
    default: morpher->SetVisible(false); break;
    }
}

// Only W wakes the sleeper here; the other keys do nothing while it sleeps.
void CharacterClass_S2::HandleInput() {
    const Kelvane::Sprite* dialog = FindSprite("yesno");
    if (dialog != nullptr && dialog->GetPositionY() <= kDialogShownY) return;
    const bool left = KeyHeld(kLeftKey);
    const bool right = KeyHeld(kRightKey);
    if (!controlsEnabled || dead || striking || sliding || (left && right)) return;

    const bool jumpStruck = KeyStruck(kJumpKey);
    const bool free = !squatRequested && !striking && !sliding;
    if (asleep) {
        if (jumpStruck && free) {
            if (Kelvane::Sprite* self = FindSprite("character")) self->Play(true);
        }
        return;
    }
    if (left && free && !jumpStruck) {
        forceX -= walkForce;
        moving = true;
        facingLeft = true;
    }
    if (right && free && !jumpStruck) {
        forceX += walkForce;
        moving = true;
        facingLeft = false;
    }
    if (KeyHeld(kSquatKey) && !jumpStruck && free && !inAir) squatRequested = true;
    if (KeyStruck(kSleepKey) && !jumpStruck && free && !dead && !moving && !inAir) asleep = true;
}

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

void CharacterClass_S2::Jump() {
    if (jumpsDone < maxJumps && canJump && !jumpStarted && !inAir) {
        forceY = jumpForce + gravity;
        jumpStarted = true;
        ++jumpsDone;
    }
}

void CharacterClass_S2::ApplyGravity() {
    RemoveAllForces();
    std::uint32_t index = 0;
    AddForce(Core::SmartPointer<Physics2D::Force>(
                 ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), static_cast<float>(gravity))),
             index);
}

void CharacterClass_S2::ApplyMoveForce() {
    std::uint32_t index = 0;
    AddForce(Core::SmartPointer<Physics2D::Force>(ENGINE_NEW Physics2D::ConstantForce(
                 Math::Vector2D(static_cast<float>(forceX), static_cast<float>(forceY)), kMoveForceLife)),
             index);
}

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
        if (Collision2D::DynamicObject* own = GetCollisionObject()) {
            own->SetCanCollid(kUnpoweredZ, false);
            own->SetCanCollid(kPoweredZ, true);
        }
        break;
    default: return;
    }
    if (power == nullptr) return;
    power->SetCurrentFrameIndex(powerLevel, false);
    if (power->GetCurrentFrameIndex() == before) return;

    morphDone = false;
    controlsEnabled = false;
    Core::SmartPointer<Kelvane::GameObject> copy(dynamic_cast<Kelvane::GameObject*>(power->Clone()));
    if (copy.Get() == nullptr) return;
    copy->SetName("pCopy");
    copy->SetLifeTime(kPowerCopyLife);
    copy->SetPosition(power->GetPositionRef());
    Kelvane::Level* level = Kelvane::GetCurrentLevel();
    Kelvane::Layer* layer = level != nullptr ? level->GetLayer(0) : nullptr;
    if (layer != nullptr) layer->AddGameObject(copy.Get(), false, nullptr);
}
