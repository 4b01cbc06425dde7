// The tutorial camera: follows the tutorial character inside the tutorial's bounds.
#include "game/app/Camera0Class_T.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "framework/Sprite.h"
#include "game/player/CharacterClass_T.h"

CORE_IMPLEMENT_CLASS(Camera0Class_T, "Camera0Class_T")

namespace {

constexpr float kEase = 1.0f / 16.0f;
// The tutorial is one screen high: the view barely moves vertically.
constexpr float kMaxX = 2668.0f;
constexpr float kMinX = -620.0f;
constexpr float kMaxY = 4.0f;
constexpr float kMinY = -4.0f;

} // namespace

Core::Object* Camera0Class_T::Clone() { return ENGINE_NEW Camera0Class_T(*this); }

void Camera0Class_T::Update(float dt) {
    (void)dt;
    if (IsGamePaused()) return;
    if (const auto* character = Kelvane::FindObject<CharacterClass_T>(Core::String("character"))) {
        Ease(character->GetPositionX(), character->GetPositionY(), kEase, kEase);
        SetPositionXY(followX, followY);
    }
    Clamp(kMaxX, kMinX, kMaxY, kMinY);
}
