// The waterfall stage's camera: following inside a moving left limit, the waterfall's
// volume, and the charge and monkey shakes.
#include "game/app/Camera0Class_S1.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "game/player/CharacterClass_S1.h"
#include "game/world/RecordBounds.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(Camera0Class_S1, "Camera0Class_S1")

namespace {

using Kelvane::FindObject;

constexpr float kEase = 1.0f / 16.0f;
constexpr float kWaterfallRange = 1000.0f;
constexpr float kMaxX = 2668.0f;
constexpr float kMaxY = 720.0f;
constexpr float kMinY = -40.0f;
constexpr std::int32_t kChargeForce = 480;
// The left limit: at rest, and how it moves on once the character is far enough right.
constexpr std::int32_t kRestingLeftBound = -624;
constexpr float kMoveOnFromX = 410.0f;
constexpr std::int32_t kFollowUpTo = 400;
constexpr std::int32_t kClimbUpTo = 700;
constexpr std::int32_t kClimbStep = 4;
// The monkey's stomp: its attack animation's first frames.
constexpr std::int32_t kMonkeyStompAnimation = 1;
constexpr std::int32_t kMonkeyStompLastFrame = 3;

template <class T>
T* Find(const char* name) {
    return FindObject<T>(Core::String(name));
}

} // namespace

Core::Object* Camera0Class_S1::Clone() { return ENGINE_NEW Camera0Class_S1(*this); }

// The record's checked values, for its writer and its reader alike. The limit rests at the
// left end, or has taken the view's place, which may trail the character anywhere in the
// stage; it then climbs by a step at most to its top.
static void CheckWaterfallCameraRecord(Core::File& file, const Camera0Class_S1Fields& fields) {
    using RecordBounds::kLargestWholeCoordinate;
    Core::RecordCheck(file, "the waterfall's camera")
        .Within("left bound", fields.leftBound, -kLargestWholeCoordinate, kLargestWholeCoordinate);
}

void Camera0Class_S1::Save(Core::File& file) {
    Camera0Class::Save(file);
    CheckWaterfallCameraRecord(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<Camera0Class_S1Fields&>(*this));
}

void Camera0Class_S1::Load(Core::File& file) {
    Camera0Class::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<Camera0Class_S1Fields&>(*this));
    CheckWaterfallCameraRecord(file, *this);
}

void Camera0Class_S1::AddToStateHash(Kelvane::StateHash& hash) {
    Camera0Class::AddToStateHash(hash);
    WorldObject::HashOwnState(hash, static_cast<const Camera0Class_S1Fields&>(*this));
}

void Camera0Class_S1::OnStart() {
    Camera0Class::OnStart();
    static_cast<Camera0Class_S1Fields&>(*this) = Camera0Class_S1Fields();
}

void Camera0Class_S1::Update(float dt) {
    (void)dt;
    if (IsGamePaused()) return;
    CharacterClass_S1* character = Find<CharacterClass_S1>("character");
    if (character != nullptr) {
        Ease(character->GetPositionX(), character->GetPositionY(), kEase, kEase);
        SetPositionXY(followX, followY);
        // The limit only ever pushes right while the character is past the mark, and
        // drops back at once when it returns.
        const float cx = character->GetPositionX();
        if (cx >= kMoveOnFromX && leftBound < kFollowUpTo) leftBound = static_cast<std::int32_t>(followX);
        if (cx >= kMoveOnFromX && leftBound < kClimbUpTo)
            leftBound += kClimbStep;
        else if (cx < kMoveOnFromX && leftBound > kRestingLeftBound)
            leftBound = kRestingLeftBound;
    }
    Kelvane::Sound* waterfall = Find<Kelvane::Sound>("waterfall");
    if (waterfall != nullptr && character != nullptr)
        waterfall->SetVolume(DistanceVolume(waterfall->GetPositionX(), character->GetPositionX(), kWaterfallRange));
    Clamp(kMaxX, static_cast<float>(leftBound), kMaxY, kMinY);

    const std::int32_t baseX = static_cast<std::int32_t>(GetPositionX());
    const std::int32_t baseY = static_cast<std::int32_t>(GetPositionY());
    if (character != nullptr && character->walkForce == kChargeForce) Shake(baseX, baseY, 3, 3);
    const Kelvane::Sprite* monkey = Find<Kelvane::Sprite>("monkey0");
    if (monkey != nullptr && monkey->GetCurrentAnimationIndex() == kMonkeyStompAnimation &&
        monkey->GetCurrentFrameIndex() <= kMonkeyStompLastFrame) {
        Shake(baseX, baseY, 7, 7);
        if (character != nullptr) character->controlsEnabled = false;
    }
}
