// The fall shared by the two falling trees.
#include "game/world/FallingTree.h"

#include "framework/FindObject.h"
#include "framework/Sprite.h"

namespace FallingTree {

void Step(float& angle, std::int32_t& fallStep, bool& landed, const char* dustName) {
    constexpr double kThousandths = 0.001;
    fallStep += kStepGrowth;
    angle = static_cast<float>(static_cast<double>(angle) + fallStep * kThousandths);
    if (angle < kFallenAngle) return;
    angle = kFallenAngle;
    fallStep = 0;
    landed = true;
    if (Kelvane::Sprite* dust = Kelvane::FindObject<Kelvane::Sprite>(dustName)) {
        dust->SetVisible(true);
        dust->Play(true);
    }
}

void SettleDust(const char* dustName) {
    Kelvane::Sprite* dust = Kelvane::FindObject<Kelvane::Sprite>(dustName);
    if (dust == nullptr || dust->GetCurrentFrameIndex() != kDustLastFrame) return;
    dust->SetVisible(false);
    // Stopping rewinds to frame 0.
    dust->Play(false);
}

} // namespace FallingTree
