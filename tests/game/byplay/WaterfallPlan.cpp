// The waterfall: down the cliff's slide, the rock broken by a charge, a monkey knocked off
// its tree by charges into the trunk and eaten for the climbing power, the first vine
// climbed to the step above the terrace, the leaning log climbed to the shelf, a jump from
// near the terrace's end onto the second vine, up it to the high ledge above the pool,
// down from its far end onto the far meadow, up the vine that bars it onto a low ledge, and
// on to the goal.
#include "tests/game/byplay/StagePlans.h"

#include "game/player/CharacterClass_S1.h"
#include "game/world/MonkeyClass.h"

#include <cmath>

namespace ByPlay {

namespace {

constexpr std::int32_t kChargePower = 2;
constexpr std::int32_t kClimbingPower = 3;
// The monkeys come down once the hero has been right of x 450 and go back up as soon as he
// is left of 400; a knock needs one fully there, so each charge starts its run-up just
// right of 400, after a visit past 450 that calls them down.
constexpr float kCallMonkeysX = 470.0f;
constexpr float kRunUpX = 420.0f;
// The rock bars the meadow at x 200 until a charge breaks it.
constexpr float kRockX = 200.0f;
constexpr float kLongRunUp = 600.0f;
// The tree's trunk: a charge ends at its left side.
constexpr float kTrunkLeft = 1000.0f;
// Frames of running at the trunk: a charge takes two seconds of walking to build.
constexpr int kChargeFrames = 300;
// The first vine hangs from (490, 225), its lowest segment just above the hero's head: a
// standing jump does not reach it, a running one does. Over its top he comes down on the
// step (x 440 to 600 at y 233, open where the vine hangs) above the terrace's left end
// (the terrace is x 500 to 1230 at y 182).
constexpr float kFirstVineX = 490.0f;
constexpr float kTerraceY = 182.0f;
constexpr float kVineRunUp = 90.0f;
constexpr float kVineJumpAhead = 40.0f;
// Right held this long after W, then W alone while he comes down against the vine.
constexpr int kJumpRunFrames = 90;
constexpr int kCatchFrames = 240;
// The leaning log stands on the terrace and leads up to the shelf (x 900 to 980 at y 317),
// whose post bars the terrace beneath it: walked onto, the log is climbed with W held, far
// faster than it is walked up, and left at its top; D carries him on over the shelf and
// down its far end onto the terrace again.
constexpr float kLogTopX = 900.0f;
constexpr float kShelfEndX = 980.0f;
constexpr int kToTheLogFrames = 400;
constexpr int kUpTheLogFrames = 300;
constexpr int kOverTheShelfFrames = 240;
// The second vine hangs from (1280, 650), its lowest segment level with the terrace's
// end: a jump with D and W held from a standing start near the end catches it. Over its
// top lies the high ledge (x 1240 to 1640 at y 658), whose far end is past the pool (x 1240
// to 1560).
constexpr float kVineJumpFromX = 1200.0f;
constexpr float kHighLedgeY = 658.0f;
constexpr float kHighLedgeEnd = 1640.0f;
constexpr float kPoolFarWallX = 1560.0f;
constexpr int kClimbFrames = 900;
// The goal's post stands on the far meadow at x 2900, past two low ledges (y -52) whose
// vines hang from them; a walk that gains less than kBarredDistance in kBarredFrames has
// met one.
constexpr int kToTheGoalFrames = 1500;
constexpr int kGoalLegs = 3;
constexpr int kBarredFrames = 60;
constexpr float kBarredDistance = 4.0f;
constexpr float kLowLedgesY = -52.0f;

bool Climbing() { return !HeroDead() && Hero()->GetCurrentAnimationIndex() == CharacterClass_S1::kClimbAnimation; }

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
                // The monkey knocked off between the trunk's sides lies within reach of a
                // hero facing it from the trunk's left.
                hands.StepUntil([&] { return HeroDead() || fallen->GetCurrentAnimationIndex() == MonkeyClass::kBodyAnimation; }, 120);
                hands.WalkTo(kTrunkLeft, 4.0f, 300);
                hands.SquatUntil([] { return Hero()->powerLevel == kClimbingPower; }, 120);
                continue;
            }
            // Past x 450 to call the monkeys down, back to the run-up's start, then a run at
            // the trunk that becomes a charge before it. The first run breaks the rock on its
            // way.
            if (hero->GetPositionX() < kCallMonkeysX && !hands.WalkTo(kCallMonkeysX, 8.0f)) {
                // Stopped by the rock (no charge yet): back for a longer run-up.
                if (!HeroDead() && Hero()->GetPositionX() < kRockX) hands.WalkTo(kRockX - kLongRunUp, 8.0f);
                continue;
            }
            if (!hands.WalkTo(kRunUpX, 6.0f)) continue;
            hands.Hold(CharacterClass::kRightKey, true);
            hands.StepUntil([] { return HeroDead() || FallenMonkey() != nullptr || KnockedMonkey(); }, kChargeFrames);
            hands.ReleaseAll();
            hands.Step(20);
            continue;
        }
        if (hero->powerLevel != kClimbingPower) return "no climbing power: " + DescribeHero();
        // Right along the far meadow to the goal. The second low ledge's vine hangs nearly
        // to the ground and bars the way: up it with W onto its ledge, and on.
        const auto onToTheGoal = [&] {
            for (int leg = 0; leg < kGoalLegs; ++leg) {
                if (HeroDead() || harness.Level() != kWaterfallLevel) return;
                hands.Hold(CharacterClass::kRightKey, true);
                float lastX = Hero()->GetPositionX();
                int frames = 0;
                const bool barred = hands.StepUntil(
                    [&] {
                        if (HeroDead() || harness.Level() != kWaterfallLevel) return true;
                        if (++frames % kBarredFrames != 0) return false;
                        const bool still = std::fabs(Hero()->GetPositionX() - lastX) < kBarredDistance;
                        lastX = Hero()->GetPositionX();
                        return still;
                    },
                    kToTheGoalFrames);
                hands.ReleaseAll();
                if (!barred || HeroDead() || harness.Level() != kWaterfallLevel) return;
                ClimbUntilAbove(hands, kLowLedgesY);
            }
        };
        if (hero->GetPositionX() > kPoolFarWallX && hero->GetPositionY() < kTerraceY) {
            onToTheGoal();
            continue;
        }
        if (hero->GetPositionY() < kTerraceY) {
            // The spear lies under the first vine, where standing on it keeps his jump
            // from the vine: taken first.
            if (SpearLies() && Spear()->GetPositionY() < kTerraceY && !hands.PickUpSpear()) continue;
            // A running jump at the first vine with W held catches its lowest segments as
            // he meets them; up it with W still held.
            if (!hands.WalkTo(kFirstVineX - kVineRunUp, 6.0f)) continue;
            hands.Hold(CharacterClass::kRightKey, true);
            hands.StepUntil([] { return HeroDead() || Hero()->GetPositionX() >= kFirstVineX - kVineJumpAhead; }, 120);
            hands.Hold(CharacterClass::kJumpKey, true);
            hands.StepUntil([] { return HeroDead() || Climbing(); }, kJumpRunFrames);
            hands.Hold(CharacterClass::kRightKey, false);
            const bool caught = hands.StepUntil([] { return HeroDead() || Climbing(); }, kCatchFrames) && Climbing();
            if (caught) {
                ClimbUntilAbove(hands, kTerraceY);
            } else {
                hands.ReleaseAll();
                hands.StepUntil([] { return HeroDead() || !Hero()->inAir; }, 120);
            }
            continue;
        }
        if (hero->GetPositionY() < kHighLedgeY && hero->GetPositionX() < kLogTopX) {
            // Onto the log and up it with W; D held on over the top onto the shelf.
            hands.Hold(CharacterClass::kRightKey, true);
            hands.StepUntil([] { return HeroDead() || Hero()->inAir || Hero()->GetPositionX() > kLogTopX; }, kToTheLogFrames);
            hands.Hold(CharacterClass::kJumpKey, true);
            if (hands.StepUntil([] { return HeroDead() || Climbing(); }, 30) && Climbing())
                hands.StepUntil([] { return HeroDead() || !Climbing(); }, kUpTheLogFrames);
            hands.Hold(CharacterClass::kJumpKey, false);
            hands.StepUntil([] { return HeroDead() || Hero()->GetPositionX() > kShelfEndX || Climbing(); }, kOverTheShelfFrames);
            hands.ReleaseAll();
            hands.StepUntil([] { return HeroDead() || !Hero()->inAir; }, 120);
            continue;
        }
        if (hero->GetPositionY() < kHighLedgeY) {
            // From near the terrace's end, a jump with D and W held onto the second vine,
            // and up it.
            if (!hands.WalkTo(kVineJumpFromX, 4.0f)) continue;
            hands.Hold(CharacterClass::kRightKey, true);
            hands.Hold(CharacterClass::kJumpKey, true);
            hands.StepUntil([] { return HeroDead() || Climbing(); }, kCatchFrames);
            hands.Hold(CharacterClass::kRightKey, false);
            if (Climbing()) ClimbUntilAbove(hands, kHighLedgeY);
            hands.ReleaseAll();
            continue;
        }
        // Off the high ledge's far end, down past the pool, and on to the goal.
        hands.WalkTo(kHighLedgeEnd + 40.0f, 4.0f);
        hands.StepUntil([] { return HeroDead() || !Hero()->inAir; }, 300);
        onToTheGoal();
    }
    if (harness.Level() != kSummitLevel) return "the summit did not begin: " + DescribeHero();
    return {};
}

} // namespace ByPlay
