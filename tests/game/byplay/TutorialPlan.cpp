// The tutorial: down the hill, the spear picked up from the meadow, a brown mushroom
// eaten, the pit jumped, the pineapple brought down from its palm with a throw and eaten,
// and through the goal it opens.
#include "tests/game/byplay/StagePlans.h"

#include <cmath>

namespace ByPlay {

namespace {

// The pit's edges; the run-up to its jump starts well before an edge, and W is pressed a
// few units before it (the crouch before the take-off slides him on a little).
constexpr float kPitLeft = 1300.0f;
constexpr float kPitRight = 1380.0f;
constexpr float kRunUp = 150.0f;
constexpr float kPressBeforeTheEdge = 16.0f;
constexpr float kPastTheGoal = 3000.0f;
// Thrown from this far left of the palm, below the pineapple.
constexpr float kThrowDistance = 200.0f;
constexpr int kStageFrames = 1200;

bool PineappleHangs(const Kelvane::GameObject& pineapple) { return pineapple.GetPositionY() > -150.0f; }

// Over the pit towards x, when it lies between.
bool CrossThePit(PlayerHands& hands, float x) {
    const float heroX = Hero()->GetPositionX();
    const bool right = x > heroX;
    if (right && heroX < kPitLeft && x > kPitLeft) {
        if (!hands.WalkTo(kPitLeft - kRunUp)) return false;
        return hands.RunningJump(true, kPitLeft - kPressBeforeTheEdge) && Hero()->GetPositionX() > kPitRight;
    }
    if (!right && heroX > kPitRight && x < kPitRight) {
        if (!hands.WalkTo(kPitRight + kRunUp)) return false;
        return hands.RunningJump(false, kPitRight + kPressBeforeTheEdge) && Hero()->GetPositionX() < kPitLeft;
    }
    return true;
}

bool GoTo(PlayerHands& hands, float x) { return CrossThePit(hands, x) && hands.WalkTo(x); }

} // namespace

std::string PlayTutorial(PlayerHands& hands) {
    GameTest::GameHarness& harness = hands.Harness();
    // Where to point above the pineapple: a throw falls on its way, and each miss seen
    // moves the pointer by as much as the spear passed below or above it.
    float aimAbove = 0.0f;
    while (harness.Level() == kTutorialLevel && !hands.OutOfTime()) {
        if (!hands.GetUp()) {
            if (harness.Level() != kTutorialLevel) break;
            return "the hero did not get up: " + DescribeHero();
        }
        const Kelvane::GameObject* pineapple = Seen("apple1");
        if (pineapple != nullptr && PineappleHangs(*pineapple)) {
            if (!HoldsSpear()) {
                if (Spear() != nullptr && !GoTo(hands, Spear()->GetPositionX())) continue;
                hands.PickUpSpear();
                continue;
            }
            if (!GoTo(hands, pineapple->GetPositionX() - kThrowDistance)) continue;
            const float x = pineapple->GetPositionX();
            const float y = pineapple->GetPositionY();
            if (hands.ThrowAt(x, y + aimAbove)) {
                const float across = hands.WatchFlightAcross(x);
                if (!std::isnan(across) && Seen("apple1") != nullptr && PineappleHangs(*pineapple)) aimAbove += y - across;
            }
            hands.Step(30);
            continue;
        }
        if (pineapple != nullptr) {
            if (!GoTo(hands, pineapple->GetPositionX())) continue;
            hands.SquatUntil([] { return Seen("apple1") == nullptr; }, 120);
            continue;
        }
        GoTo(hands, kPastTheGoal);
        hands.StepUntil([&] { return harness.Level() != kTutorialLevel; }, 300);
    }
    (void)kStageFrames;
    if (harness.Level() != kMeadowLevel) return "the meadow did not begin: " + DescribeHero();
    return {};
}

} // namespace ByPlay
