// The last stage's camera: following, the sun, the moving limits and the golden bird's
// call.
#include "game/app/Camera0Class_S2.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "framework/Sound.h"
#include "framework/Sprite.h"
#include "game/player/CharacterClass_S2.h"
#include "game/world/RecordBounds.h"
#include "game/world/WorldObject.h"

#include <cmath>

CORE_IMPLEMENT_CLASS(Camera0Class_S2, "Camera0Class_S2")

namespace {

using Kelvane::FindObject;

constexpr float kEaseX = 1.0f / 16.0f;
constexpr float kEaseY = 1.0f / 8.0f;
// The view stands this far above the follow point.
constexpr float kViewRise = 200.0f;
constexpr float kMaxX = 2672.0f;
constexpr float kLeftmostX = -624.0f;
// The stage's width from the leftmost view to the rightmost: the sun's parallax runs
// over it.
constexpr float kStageWidth = 3296.0f;
constexpr float kSunAhead = 200.0f;
constexpr float kSunTravel = 400.0f;
// The sun rests this far below the view's centre: the ground the hunter stands on (some
// 230 below) hides the whole of it (glow included, about 55 from its centre) with room
// for the view's rise in a jump, and its climb of 400 brings it whole above that horizon.
constexpr float kSunAbove = -450.0f;
constexpr float kSunClimbStep = 0.125f;
constexpr float kSunClimbHeight = 400.0f;
// The left limit follows the view once the character, at full power, stands here.
constexpr float kCliffEdgeX = 1640.0f;
constexpr float kBackFromCliffX = 1400.0f;
constexpr std::int32_t kLimitTakesViewBelow = 800;
constexpr std::int32_t kLimitClimbsBelow = 1760;
constexpr std::int32_t kLimitClimb = 4;
constexpr std::int32_t kFullPower = 4;
constexpr std::int32_t kStartPower = 3;
constexpr std::int32_t kFloorBeforeTheEnd = -200;
constexpr std::int32_t kFloorAtTheEnd = -1500;
constexpr float kCallRange = 1000.0f;
// The golden bird's call is this much quieter than the distance gives.
constexpr float kCallDamping = 0.2f;
constexpr const char* kCallName = "golden_bird";

} // namespace

Core::Object* Camera0Class_S2::Clone() { return ENGINE_NEW Camera0Class_S2(*this); }

// The record's checked values, for its writer and its reader alike. The limits are the
// stage's or have followed the view, the ceiling above the floor; the sun stands at the view
// plus its offset, which climbs to its height and no further.
static void CheckSummitCameraRecord(Core::File& file, const Camera0Class_S2Fields& fields) {
    using RecordBounds::kLargestWholeCoordinate;
    Core::RecordCheck(file, "the summit's camera")
        .Within("left bound", fields.minX, -kLargestWholeCoordinate, kLargestWholeCoordinate)
        .Within("floor", fields.minY, kFloorAtTheEnd, kFloorBeforeTheEnd)
        .Within("ceiling", fields.maxY, fields.minY, kLargestWholeCoordinate)
        .Within("sun's climb", fields.sunOffset, 0.0f, kSunClimbHeight + kSunClimbStep);
}

void Camera0Class_S2::Save(Core::File& file) {
    Camera0Class::Save(file);
    CheckSummitCameraRecord(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<Camera0Class_S2Fields&>(*this));
}

void Camera0Class_S2::Load(Core::File& file) {
    Camera0Class::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<Camera0Class_S2Fields&>(*this));
    CheckSummitCameraRecord(file, *this);
}

void Camera0Class_S2::AddToStateHash(Kelvane::StateHash& hash) {
    Camera0Class::AddToStateHash(hash);
    WorldObject::HashOwnState(hash, static_cast<const Camera0Class_S2Fields&>(*this));
}

void Camera0Class_S2::OnStart() {
    Camera0Class::OnStart();
    static_cast<Camera0Class_S2Fields&>(*this) = Camera0Class_S2Fields();
    if (Kelvane::Sound* call = FindObject<Kelvane::Sound>(Core::String(kCallName))) call->Play(true);
}

void Camera0Class_S2::Update(float dt) {
    (void)dt;
    if (IsGamePaused()) return;
    const float viewX = GetPositionX();
    const float viewY = GetPositionY();
    const float progress = (viewX - kLeftmostX) / kStageWidth;
    CharacterClass_S2* character = FindObject<CharacterClass_S2>(Core::String("character"));
    // While the character lies on the goal the sun climbs: the offset adds to y, which
    // grows upwards, and the ending is a sunrise.
    if (character != nullptr && character->GetCollisionData().IsCollidedWithLineSegment(CharacterClass::kGoalSegment) &&
        sunOffset < kSunClimbHeight)
        sunOffset += kSunClimbStep;
    if (Kelvane::Sprite* sun = FindObject<Kelvane::Sprite>(Core::String("sun")))
        sun->SetPositionXY(viewX + kSunAhead - kSunTravel * progress, viewY + kSunAbove + sunOffset);

    if (character != nullptr) {
        Ease(character->GetPositionX(), character->GetPositionY(), kEaseX, kEaseY);
        SetPositionXY(followX, followY + kViewRise);
        const float cx = character->GetPositionX();
        const bool pushing = cx >= kCliffEdgeX && character->powerLevel == kFullPower;
        if (pushing && minX < kLimitTakesViewBelow) minX = static_cast<std::int32_t>(followX);
        if (pushing && minX < kLimitClimbsBelow)
            minX += kLimitClimb;
        else if (cx < kBackFromCliffX && minX > static_cast<std::int32_t>(kLeftmostX))
            minX = static_cast<std::int32_t>(kLeftmostX);
        minY = character->powerLevel == kStartPower ? kFloorBeforeTheEnd : kFloorAtTheEnd;
    }
    Clamp(kMaxX, static_cast<float>(minX), static_cast<float>(maxY), static_cast<float>(minY));

    Kelvane::Sound* call = FindObject<Kelvane::Sound>(Core::String(kCallName));
    if (call != nullptr && character != nullptr) {
        const float distance = call->GetPositionX() - character->GetPositionX();
        // Far off the value is negative, which the sound ignores: it keeps its volume.
        const float volume = distance < -kCallRange || distance > kCallRange
                                 ? 0.0f
                                 : (1.0f - std::fabs(distance) / kCallRange) - kCallDamping;
        call->SetVolume(volume);
    }
}
