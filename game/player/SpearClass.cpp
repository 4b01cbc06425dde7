// The spear's construction, records, per-frame logic, respawn and the helpers its stage
// variants share: the pause, the aim through the camera, the hints, the arrow, the flight
// and the touch burst.
#include "game/player/SpearClass.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "core/Memory.h"
#include "framework/CurrentLevel.h"
#include "framework/FindObject.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/ParticleSystem.h"
#include "game/app/Camera0Class.h"
#include "game/app/MyGame.h"
#include "game/player/SpearSteps.h"
#include "game/world/BullClass.h"
#include "game/world/RecordBounds.h"
#include "game/world/WorldObject.h"
#include "input/Mouse.h"
#include "physics/Forces.h"

#include <cmath>

CORE_IMPLEMENT_CLASS(SpearClass, "SpearClass")

namespace {

using Kelvane::FindObject;
using Kelvane::Sprite;

constexpr float kRespawnRotation = 230.0f;
constexpr float kArrowAbove = 40.0f;
// Default respawn points: by the bull while it still stands, else at the far end.
const Math::Point2D kRespawnByTheBull(1325.0f, -128.0f);
const Math::Point2D kRespawnFarEnd(3066.0f, -187.0f);
// A spear this far to either side of the camera's x is out of view.
constexpr float kHintDistance = 400.0f;
constexpr float kThrowSpeed = 48.0f;
constexpr float kGravity = 32.0f;
constexpr float kDrag = 0.04f;
constexpr float kDegreesPerRadian = 57.29578f;
// The wall's push lives one short moment (1/85 s).
constexpr float kWallPushLife = 0.0117647f;
constexpr float kSlowSideways = 20.0f;
constexpr float kBurstLife = 0.4f;
constexpr std::uint32_t kBurstLayer = 1;
// Collision Z of a spear that has hit the bull: it passes through what stands on Z 1.
constexpr std::uint8_t kPastTheBullZ = 1;

Sprite* FindSprite(const char* name) { return FindObject<Sprite>(Core::String(name)); }

void SetHint(const char* name, bool visible) {
    if (Sprite* hint = FindSprite(name)) hint->SetVisible(visible);
}

// What a record may hold: the flight angle is an arc tangent in degrees, the offset 0 or
// -180 by the facing, and the pick-up box is the character's size (48), not a stage's.
constexpr float kRightAngle = 90.0f;
constexpr float kFacingLeftOffset = -180.0f;
constexpr std::int32_t kLargestPickUpReach = 1000;

} // namespace

SpearClass::SpearClass() : MovingSM(BuildSpearMovingSM(this)) {}

SpearClass::SpearClass(lua_State* state) : Kelvane::Sprite(state), MovingSM(BuildSpearMovingSM(this)) {}

SpearClass::SpearClass(const SpearClass& source)
    : Kelvane::Sprite(source), SpearClassFields(), MovingSM(WorldObject::CloneMachine(source.MovingSM, this)) {}

SpearClass::~SpearClass() { MovingSM = nullptr; }

Core::Object* SpearClass::Clone() { return ENGINE_NEW SpearClass(*this); }

void SpearClass::Save(Core::File& file) { SavePart(file, MovingSM); }

void SpearClass::Load(Core::File& file) { LoadPart(file, MovingSM); }

void SpearClass::SaveVariantBasePart(Core::File& file) { SavePart(file, BuildSpearMovingSM(this)); }

void SpearClass::LoadVariantBasePart(Core::File& file) { LoadPart(file, BuildSpearMovingSM(this)); }

// The record's checked values, for its writer and its reader alike. The throw count goes up
// each frame and a throw ends at the longest (a frame's count may pass it before the end is
// seen). The angle is an arc tangent's, the offset one of the two facings'; they and the
// velocity reach the sprite's rotation and the body.
static void CheckSpearRecord(Core::File& file, const SpearClassFields& fields, std::int32_t longestThrowFrames) {
    Core::RecordCheck check(file, "the spear");
    check.Within("throw count", fields.throwFrames, 0, longestThrowFrames + 1)
        .Within("flight angle", fields.flightAngle, -kRightAngle, kRightAngle)
        .Within("angle offset", fields.angleOffset, kFacingLeftOffset, 0.0f)
        .Within("pick-up reach", fields.pickUpReach, 0, kLargestPickUpReach);
    RecordBounds::CheckSavedVelocity(check, fields.savedVelocity);
}

void SpearClass::SavePart(Core::File& file, const Core::SmartPointer<Machine>& machine) {
    Kelvane::Sprite::Save(file);
    CheckSpearRecord(file, *this, kLongestThrowFrames);
    WorldObject::SaveOwnRecord(file, static_cast<SpearClassFields&>(*this), machine);
}

void SpearClass::LoadPart(Core::File& file, const Core::SmartPointer<Machine>& machine) {
    Kelvane::Sprite::Load(file);
    // A damaged sprite part leaves the machine and the fields as they were.
    WorldObject::LoadOwnRecord(file, static_cast<SpearClassFields&>(*this), machine);
    if (file.HasFailed()) return;
    CheckSpearRecord(file, *this, kLongestThrowFrames);
}

void SpearClass::AddToStateHash(Kelvane::StateHash& hash) {
    WorldObject::HashOwnState(hash, static_cast<const SpearClassFields&>(*this), MovingSM);
}

void SpearClass::OnStart() {
    // The flight angle, the throw count and the pause's velocity go on from what they were.
    const float angle = flightAngle;
    const std::int32_t frames = throwFrames;
    const Math::Vector2D velocity = savedVelocity;
    static_cast<SpearClassFields&>(*this) = SpearClassFields();
    flightAngle = angle;
    throwFrames = frames;
    savedVelocity = velocity;
}

void SpearClass::Update(float dt) {
    if (HoldForPause()) return;
    MovingSM->UpdateWithOwner(dt);
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) {
        // A spear that has hit the bull passes through it from then on.
        const BullClass* bull = FindObject<BullClass>(Core::String("bull"));
        if (bull != nullptr && bull->hitBySpear) {
            collision->SetZCollision(kPastTheBullZ);
            collision->SetCanCollid(kPastTheBullZ, false);
        } else {
            collision->SetZCollision(0);
        }
    }
    ShowHints(FindObject<Camera0Class>(Core::String("camera0")), !inHand && !flying, kNoHintLimit);
}

void SpearClass::Respawn(std::int32_t x, std::int32_t y) {
    RemoveAllForces();
    throwFrames = 0;
    Math::Point2D place(static_cast<float>(x), static_cast<float>(y));
    if (x == 0 && y == 0) {
        const BullClass* bull = FindObject<BullClass>(Core::String("bull"));
        const bool bullStands = FindSprite("bull") != nullptr && bull != nullptr && !bull->dead;
        place = bullStands ? kRespawnByTheBull : kRespawnFarEnd;
    }
    PlaceAt(place);
}

// ---------------------------------------------------------------------------------------
// Helpers shared with the stage variants

bool SpearClass::HoldForPause() {
    const MyGame* game = GetMyGame();
    if (game != nullptr && game->pause) {
        SetVelocity(Math::Vector2D(0.0f, 0.0f));
        RemoveAllForces();
        paused = true;
        return true;
    }
    // Forces removed by the pause are not given back: the machine adds them again.
    if (paused) {
        SetVelocity(savedVelocity);
        paused = false;
    }
    GetVelocity(savedVelocity);
    return false;
}

void SpearClass::AimVector(const Kelvane::GameObject* camera, const Kelvane::GameObject& reference,
                           std::int32_t& dx, std::int32_t& dy) {
    const MyGame* game = GetMyGame();
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    const float cx = camera != nullptr ? camera->GetPositionX() : 0.0f;
    const float cy = camera != nullptr ? camera->GetPositionY() : 0.0f;
    const std::int32_t halfWidth = game != nullptr ? game->GetResolutionWidth() / 2 : 0;
    const std::int32_t halfHeight = game != nullptr ? game->GetResolutionHeight() / 2 : 0;
    // Window pixels with the origin at the bottom left, as the camera's view shows them.
    const std::int32_t mx = mouse != nullptr ? mouse->GetPositionX() : halfWidth;
    const std::int32_t my = mouse != nullptr ? mouse->GetPositionY() : halfHeight;
    dx = static_cast<std::int32_t>(cx - static_cast<float>(halfWidth) + static_cast<float>(mx) - reference.GetPositionX());
    dy = static_cast<std::int32_t>(cy - static_cast<float>(halfHeight) + static_cast<float>(my) - reference.GetPositionY());
}

bool SpearClass::Aim(Sprite& character, const AimInputs& inputs, Sprite& cursor, const Sprite& dialog,
                     std::int32_t dx, bool spearFlying) {
    if (dialog.GetPositionY() <= kDialogClosedAbove) {
        cursor.Play(false);
        cursor.SetCurrentFrameIndex(kCursorNoThrow, false);
        return false;
    }
    const bool ahead = character.GetFlipHorizontal() ? dx < 0 : dx > 0;
    if (!inputs.asleep && !inputs.squatRequested && !inputs.dead && inputs.controlsEnabled && !inputs.inAir &&
        !inputs.moving && ahead) {
        if (!cursor.IsPlaying()) cursor.SetCurrentFrameIndex(kCursorAimStart, false);
        cursor.Play(true);
        Input::Mouse* mouse = Input::Mouse::GetInstance();
        return mouse != nullptr && mouse->IsTriggered(0) && !spearFlying &&
               character.GetCurrentAnimationIndex() == kCharacterStand && !inputs.moving;
    }
    cursor.SetCurrentFrameIndex(kCursorIdle, false);
    cursor.Play(false);
    return false;
}

void SpearClass::ShowHints(const Kelvane::GameObject* camera, bool lying, float leftHintsBelowX) const {
    bool left = false;
    bool right = false;
    if (lying && camera != nullptr) {
        const float cx = camera->GetPositionX();
        const float sx = GetPositionX();
        if (cx - kHintDistance > sx)
            left = cx < leftHintsBelowX;
        else if (cx + kHintDistance < sx)
            right = true;
    }
    SetHint("leftHint", left);
    SetHint("leftArrow", left);
    SetHint("rightHint", right);
    SetHint("rightArrow", right);
}

void SpearClass::HideHints() {
    for (const char* name : {"leftHint", "leftArrow", "rightHint", "rightArrow"}) SetHint(name, false);
}

void SpearClass::ShowArrow() const {
    Sprite* arrow = FindSprite("spearArrow");
    if (arrow == nullptr) return;
    arrow->SetPositionXY(GetPositionX(), GetPositionY() + kArrowAbove);
    arrow->SetCurrentFrameIndex(0, false);
    arrow->SetVisible(true);
}

void SpearClass::MakeTouchBurst() {
    Kelvane::ParticleSystem* touch = FindObject<Kelvane::ParticleSystem>(Core::String("spearTouch"));
    if (touch == nullptr) return;
    Core::SmartPointer<Kelvane::ParticleSystem> burst(dynamic_cast<Kelvane::ParticleSystem*>(touch->Clone()));
    if (!burst) return;
    burst->SetVisible(true);
    burst->SetName(Core::String("spearTouchCopy"));
    burst->SetLifeTime(kBurstLife);
    burst->SetParticleLifeTime(kBurstLife, kBurstLife);
    burst->SetPosition(touch->GetPositionRef());
    burst->Reset();
    Kelvane::Level* level = Kelvane::GetCurrentLevel();
    Kelvane::Layer* layer = level != nullptr ? level->GetLayer(kBurstLayer) : nullptr;
    // The layer takes its own count; without the layer the copy goes with this reference.
    if (layer != nullptr) layer->AddGameObject(burst.Get());
}

void SpearClass::Launch(std::int32_t dx, std::int32_t dy) {
    Math::Vector2D direction(static_cast<float>(dx), static_cast<float>(dy));
    direction.Normalize();
    SetVelocity(direction);
    SetSpeed(kThrowSpeed);
}

void SpearClass::ApplyFlightForces() {
    RemoveAllForces();
    std::uint32_t index = 0;
    AddForce(Core::SmartPointer<Physics2D::Force>(ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), kGravity)),
             index);
    AddForce(Core::SmartPointer<Physics2D::Force>(ENGINE_NEW Physics2D::DragForce(kDrag, 0.0f)), index);
}

float SpearClass::TurnWithFlight(float previousAngle, float offset) {
    Math::Vector2D velocity;
    GetVelocity(velocity);
    // A spear at rest has no direction: it keeps the angle it had rather than turning to
    // an angle that is not a number.
    float angle = previousAngle;
    if (velocity.x != 0.0f || velocity.y != 0.0f) angle = std::atan(velocity.y / velocity.x) * kDegreesPerRadian;
    SetRotationAngle(angle + offset + kHoldRotation);
    return angle;
}

void SpearClass::PushBackFromWall() {
    Math::Vector2D velocity;
    GetVelocity(velocity);
    // A spear sliding slowly along the wall is pushed off it harder sideways.
    const bool slow = velocity.x > -kSlowSideways && velocity.x < kSlowSideways;
    const Math::Vector2D push = slow ? Math::Vector2D(-200.0f * velocity.x, -100.0f * velocity.y)
                                     : Math::Vector2D(-90.0f * velocity.x, -90.0f * velocity.y);
    std::uint32_t index = 0;
    AddForce(Core::SmartPointer<Physics2D::Force>(ENGINE_NEW Physics2D::ConstantForce(push, kWallPushLife)), index);
}

void SpearClass::PlaceAt(const Math::Point2D& place) {
    SetRotationAngle(kRespawnRotation);
    // No sweep from where the spear was: it is put there, it does not travel.
    SetOldPosition(place);
    ShowArrow();
}

void SpearClass::Stop() {
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
}
