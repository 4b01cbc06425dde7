// The fall shared by the two falling trees.
#include "game/world/FallingTree.h"

#include "core/RecordCheck.h"
#include "framework/FindObject.h"
#include "framework/Sprite.h"

#include <cmath>

namespace FallingTree {

namespace {

constexpr float kFarthestAngle = 100000.0f;         // degrees either way
constexpr std::int32_t kLargestFallStep = 1 << 20;  // thousandths of a degree per frame

} // namespace

void Step(FallingTreeFields& fall, const char* dustName) {
    constexpr double kThousandths = 0.001;
    // The step grows before it is used, so a tree starting at 0 turns 0.005 degrees in its first
    // frame and 0.010 in its second. After 189 frames it stands at about 89.8 and the 190th brings
    // it past 90.
    fall.fallStep += kStepGrowth;
    fall.angle = static_cast<float>(static_cast<double>(fall.angle) + fall.fallStep * kThousandths);
    if (fall.angle < kFallenAngle) return;
    // Cuts off the overshoot, about 90.7 in that example.
    fall.angle = kFallenAngle;
    fall.fallStep = 0;
    fall.landed = true;
    if (Kelvane::Sprite* dust = Kelvane::FindObject<Kelvane::Sprite>(dustName)) {
        dust->SetVisible(true);
        dust->Play(true);
    }
}

void SettleDust(const char* dustName) {
    Kelvane::Sprite* dust = Kelvane::FindObject<Kelvane::Sprite>(dustName);
    // Tests for exactly this frame, so it has to be called while that frame is showing.
    if (dust == nullptr || dust->GetCurrentFrameIndex() != kDustLastFrame) return;
    dust->SetVisible(false);
    // Stopping rewinds to frame 0.
    dust->Play(false);
}

void CheckRecord(Core::File& file, const FallingTreeFields& fall) {
    Core::RecordCheck(file, "the falling tree")
        .Within("angle", fall.angle, -kFarthestAngle, kFarthestAngle)
        .Within("fall step", fall.fallStep, 0, kLargestFallStep);
}

} // namespace FallingTree
