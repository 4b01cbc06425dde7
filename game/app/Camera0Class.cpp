// The bull stage's camera: following, bounds, shakes and the fire's volume, and the
// helpers the other stages' cameras share.
#include "game/app/Camera0Class.h"

#include "core/File.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "framework/GameRandom.h"
#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterClass.h"
#include "game/world/BullClass.h"
#include "game/world/BullTreeClass.h"
#include "game/world/TreeClass.h"
#include "game/world/RecordBounds.h"
#include "game/world/WorldObject.h"

#include <cmath>

CORE_IMPLEMENT_CLASS(Camera0Class, "Camera0Class")

namespace {

using Kelvane::FindObject;

constexpr float kEase = 1.0f / 16.0f;
constexpr float kFireRange = 400.0f;
constexpr float kMaxX = 4720.0f;
constexpr float kMinX = -624.0f;
constexpr float kMaxY = 720.0f;
constexpr float kMinY = -46.0f;
// The character's walk force while it charges.
constexpr std::int32_t kChargeForce = 480;
// A bull further right of the camera than this is not felt.
constexpr float kBullReach = 800.0f;
// The walking bull's animations and the frame its hoof comes down on.
constexpr std::int32_t kBullRunAnimation = 1;
constexpr std::int32_t kBullAngryAnimation = 4;
constexpr std::int32_t kStompFrame = 2;

template <class T>
T* Find(const char* name) {
    return FindObject<T>(Core::String(name));
}

} // namespace

Camera0Class::Camera0Class() : Kelvane::Camera(kDefaultFieldOfView) {}

Core::Object* Camera0Class::Clone() { return ENGINE_NEW Camera0Class(*this); }

// The record's checked values, for its writer and its reader alike: the follow point comes
// from the hero's place, which a script may set far out, and a save of one no load takes is
// refused when written. The shakes and the moving limits truncate the point to a 32-bit
// whole number.
static void CheckCameraRecord(Core::File& file, const Camera0ClassFields& fields) {
    using RecordBounds::kLargestCoordinate;
    Core::RecordCheck(file, "the camera")
        .Within("follow point's x", fields.followX, -kLargestCoordinate, kLargestCoordinate)
        .Within("follow point's y", fields.followY, -kLargestCoordinate, kLargestCoordinate);
}

void Camera0Class::Save(Core::File& file) {
    Kelvane::Camera::Save(file);
    CheckCameraRecord(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<Camera0ClassFields&>(*this));
}

void Camera0Class::Load(Core::File& file) {
    Kelvane::Camera::Load(file);
    if (file.HasFailed()) return;
    if (!Kelvane::RecordsCarryGameState(file)) {
        // A save from before the follow point was kept: where the camera stood is the
        // nearest there is to it.
        followX = GetPositionX();
        followY = GetPositionY();
        return;
    }
    WorldObject::LoadOwnRecord(file, static_cast<Camera0ClassFields&>(*this));
    CheckCameraRecord(file, *this);
}

void Camera0Class::AddToStateHash(Kelvane::StateHash& hash) {
    WorldObject::HashOwnState(hash, static_cast<const Camera0ClassFields&>(*this));
}

void Camera0Class::OnStart() {
    static_cast<Camera0ClassFields&>(*this) = Camera0ClassFields();
    StartFollowOnCharacter();
}

void Camera0Class::Update(float dt) {
    (void)dt;
    if (IsGamePaused()) return;
    const CharacterClass* character = Find<CharacterClass>("character");
    if (character != nullptr) {
        Ease(character->GetPositionX(), character->GetPositionY(), kEase, kEase);
        SetPositionXY(followX, followY);
    }
    Kelvane::Sound* fire = Find<Kelvane::Sound>("firesound");
    const Kelvane::ParticleSystem* fireSource = Find<Kelvane::ParticleSystem>("fire0");
    if (fire != nullptr && fireSource != nullptr && character != nullptr)
        fire->SetVolume(DistanceVolume(fireSource->GetPositionX(), character->GetPositionX(), kFireRange));
    Clamp(kMaxX, kMinX, kMaxY, kMinY);

    const std::int32_t baseX = static_cast<std::int32_t>(GetPositionX());
    const std::int32_t baseY = static_cast<std::int32_t>(GetPositionY());
    if (character != nullptr && character->walkForce == kChargeForce) Shake(baseX, baseY, 3, 3);

    // A bull left of the camera always counts.
    const BullClass* bull = Find<BullClass>("bull");
    if (bull != nullptr && bull->GetPositionX() - GetPositionX() <= kBullReach) {
        const char* stomp = nullptr;
        const std::int32_t animation = bull->GetCurrentAnimationIndex();
        if (!bull->calm) {
            Shake(baseX, baseY, 4, 5);
            stomp = "stompFast";
        } else if ((animation == kBullRunAnimation || animation == kBullAngryAnimation) &&
                   bull->GetCurrentFrameIndex() == kStompFrame) {
            Shake(baseX, baseY, 3, 3);
            stomp = "stompWalk";
        }
        if (stomp != nullptr) {
            // Restarted in every frame the stomp lasts.
            if (Kelvane::Sound* sound = Find<Kelvane::Sound>(stomp)) sound->Play(true);
        }
    }

    if (const TreeClass* tree = Find<TreeClass>("tree")) {
        if (tree->falling) {
            Shake(baseX, baseY, 1, 1);
            if (tree->landed) Shake(baseX, baseY, 7, 7);
        }
    }
    for (const char* name : {"tree0", "tree1"}) {
        const BullTreeClass* tree = Find<BullTreeClass>(name);
        if (tree != nullptr && tree->falling && tree->landed) Shake(baseX, baseY, 7, 7);
    }
}

// ---------------------------------------------------------------------------------------
// Helpers shared with the stage cameras

void Camera0Class::Ease(float x, float y, float fractionX, float fractionY) {
    followX = followX + (x - followX) * fractionX;
    followY = followY + (y - followY) * fractionY;
}

void Camera0Class::Clamp(float maxX, float minX, float maxY, float minY) {
    if (GetPositionX() > maxX) SetPositionX(maxX);
    if (GetPositionX() < minX) SetPositionX(minX);
    if (GetPositionY() > maxY) SetPositionY(maxY);
    if (GetPositionY() < minY) SetPositionY(minY);
}

void Camera0Class::Shake(std::int32_t baseX, std::int32_t baseY, std::int32_t kx, std::int32_t ky) {
    const std::int32_t offsetY = Kelvane::RandomIntegerInRange(-ky, ky);
    const std::int32_t offsetX = Kelvane::RandomIntegerInRange(-kx, kx);
    SetPositionXY(static_cast<float>(baseX + offsetX), static_cast<float>(baseY + offsetY));
}

float Camera0Class::DistanceVolume(float sourceX, float listenerX, float range) {
    const float distance = sourceX - listenerX;
    if (distance < -range || distance > range) return 0.0f;
    return 1.0f - std::fabs(distance) / range;
}

void Camera0Class::StartFollowOnCharacter() {
    // Without a character the camera starts where it stands.
    const Kelvane::Sprite* character = Find<Kelvane::Sprite>("character");
    followX = character != nullptr ? character->GetPositionX() : GetPositionX();
    followY = character != nullptr ? character->GetPositionY() : GetPositionY();
}

bool Camera0Class::IsGamePaused() {
    const MyGame* game = GetMyGame();
    return game != nullptr && game->pause;
}
