// The waterfall: down the cliff's slide, the rock broken by a charge, a monkey knocked off
// its tree by charges into the trunk and eaten for the climbing power, the first vine
// climbed to the branch's ledge, a jump from its end onto the second vine, up it to the
// high ledge above the pool, and down from its far end onto the meadow of the goal.
#include "tests/game/byplay/StagePlans.h"

#include "game/world/MonkeyClass.h"

namespace ByPlay {

namespace {

constexpr std::int32_t kChargePower = 2;
constexpr std::int32_t kClimbingPower = 3;
// Frames of pushing against the monkeys' tree before giving up and looking again.
constexpr int kPushFrames = 600;
// The first vine hangs from (490, 240) to within a jump of the meadow; climbed over its
// top, the hero comes down on the branch's ledge (x 460 to 1230 at y 182).
constexpr float kFirstVineX = 490.0f;
constexpr float kBranchLedgeY = 182.0f;
constexpr float kBranchLedgeEnd = 1230.0f;
// The second vine hangs from (1280, 650); over its top lies the high ledge (x 1290 to 1640
// at y 658), whose far end is past the pool (x 1240 to 1560).
constexpr float kHighLedgeY = 658.0f;
constexpr float kHighLedgeEnd = 1640.0f;
constexpr int kClimbFrames = 900;

bool Above(float y) { return !HeroDead() && Hero()->GetPositionY() > y && !Hero()->inAir; }

MonkeyClass* FallenMonkey() {
    for (const char* name : {"monkey0", "monkey1"}) {
        auto* monkey = Kelvane::FindObject<MonkeyClass>(name);
        if (monkey != nullptr && monkey->GetCurrentAnimationIndex() >= MonkeyClass::kDyingAnimation) return monkey;
    }
    return nullptr;
}

bool KnockedMonkey() {
    for (const char* name : {"monkey0", "monkey1"}) {
        const auto* monkey = Kelvane::FindObject<MonkeyClass>(name);
        if (monkey != nullptr && monkey->GetCurrentAnimationIndex() == MonkeyClass::kKnockAnimation) return true;
    }
    return false;
}

// Holds W: up the vine he touches, or grabbed and climbed, until he stands above `y`.
bool ClimbUntilAbove(PlayerHands& hands, float y) {
    hands.Hold(CharacterClass::kJumpKey, true);
    const bool up = hands.StepUntil([&] { return HeroDead() || Above(y); }, kClimbFrames) && !HeroDead();
    hands.ReleaseAll();
    hands.Step(10);
    return up;
}

} // namespace

std::string PlayWaterfall(PlayerHands& hands) {
    GameTest::GameHarness& harness = hands.Harness();
    while (harness.Level() == kWaterfallLevel && !hands.OutOfTime()) {
        if (!hands.GetUp()) {
            if (harness.Level() != kWaterfallLevel) break;
            return "the hero did not get up: " + DescribeHero();
        }
        CharacterClass* hero = Hero();
        if (hero->powerLevel == kChargePower) {
            if (MonkeyClass* fallen = FallenMonkey()) {
                hands.StepUntil([&] { return HeroDead() || fallen->GetCurrentAnimationIndex() == MonkeyClass::kBodyAnimation; }, 120);
                hands.WalkTo(fallen->GetPositionX() + 16.0f, 4.0f);
                hands.SquatUntil([] { return Hero()->powerLevel == kClimbingPower; }, 120);
                continue;
            }
            // Pushing right against the tree's trunk: two seconds of walking become a charge,
            // which knocks a monkey that has come down onto its branch. The first run breaks the
            // rock on its way.
            hands.Hold(CharacterClass::kRightKey, true);
            hands.StepUntil([] { return HeroDead() || FallenMonkey() != nullptr || KnockedMonkey(); }, kPushFrames);
            hands.ReleaseAll();
            hands.Step(20);
            continue;
        }
        if (hero->powerLevel != kClimbingPower) return "no climbing power: " + DescribeHero();
        if (hero->GetPositionY() < kBranchLedgeY) {
            // Under the first vine, a jump with W held catches its lowest segments; up it.
            if (!hands.WalkTo(kFirstVineX, 4.0f)) continue;
            ClimbUntilAbove(hands, kBranchLedgeY);
            continue;
        }
        if (hero->GetPositionY() < kHighLedgeY) {
            // From the branch's ledge's end, a jump with W held onto the second vine.
            if (!hands.WalkTo(kBranchLedgeEnd - 60.0f, 4.0f)) continue;
            hands.Hold(CharacterClass::kRightKey, true);
            hands.Hold(CharacterClass::kJumpKey, true);
            hands.StepUntil([] { return HeroDead() || Hero()->GetPositionX() > kBranchLedgeEnd + 20.0f || Hero()->GetCurrentAnimationIndex() == 12; }, 120);
            hands.Hold(CharacterClass::kRightKey, false);
            ClimbUntilAbove(hands, kHighLedgeY);
            continue;
        }
        // Off the high ledge's far end, down past the pool, and on to the goal.
        hands.WalkTo(kHighLedgeEnd + 40.0f, 4.0f);
        hands.StepUntil([] { return HeroDead() || !Hero()->inAir; }, 300);
        hands.Hold(CharacterClass::kRightKey, true);
        hands.StepUntil([&] { return HeroDead() || harness.Level() != kWaterfallLevel; }, 1200);
        hands.ReleaseAll();
    }
    if (harness.Level() != kSummitLevel) return "the summit did not begin: " + DescribeHero();
    return {};
}

} // namespace ByPlay
