// The glow's object: shrinks every frame in view and goes when it is too small to see.
#include "game/world/BirdGlowClass.h"

#include "core/Memory.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(BirdGlowClass, "BirdGlowClass")

namespace {

// The template waits at or left of this x, where it never shrinks.
constexpr double kTemplateShelfX = -500.0;
constexpr float kShrinkPerFrame = 0.04f;
constexpr float kSmallestScale = 0.04f;

} // namespace

Core::Object* BirdGlowClass::Clone() { return ENGINE_NEW BirdGlowClass(*this); }

void BirdGlowClass::Update(float dt) {
    (void)dt;
    if (WorldObject::SkipWhilePaused()) return;
    if (GetPositionX() > kTemplateShelfX) SetScale(GetScaleX() - kShrinkPerFrame, GetScaleY() - kShrinkPerFrame);
    if (GetScaleX() <= kSmallestScale) Destroy();
}
