// The summit: the spear from the meadow, the golden bird speared from the cliff's end as
// it flies its patrol towards it, the fallen bird eaten for the power to hover, and the
// leap from the cliff's edge into the gorge; then the ending plays to the menu.
//
// The golden bird attacks a hunter within 160 px of it only while it is inside its patrol
// (400 px each side of x 1000); outside it, it turns. From the cliff's end, right of 1560,
// it never attacks him: he waits there facing left and throws when the bird flying right
// will be where the spear rises through its height.
#include "tests/game/byplay/StagePlans.h"

#include "game/world/BirdBuddyClass.h"
#include "game/world/SuperBirdClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ByPlay {

namespace {

constexpr float kCliffEnd = 1585.0f;
// Its patrol's inner part, where it flies at an even speed; and where its attack reaches.
constexpr float kEvenFlightLeft = 600.0f;
constexpr float kEvenFlightRight = 1400.0f;
constexpr float kAttackReach = 160.0f;
// Out of a volley's way: its reach, a dropping's aim and the companions' ellipse beside it.
constexpr float kOutOfTheVolley = 340.0f;
constexpr int kDroppingsFrames = 120;
constexpr float kLeftmostStand = -1000.0f;
constexpr float kRightmostStand = 1600.0f;
// A throw up and to the left at 75 degrees (a spear rises some 330 px at most); what it does is learnt from each throw seen:
// how far aside and how many frames after the throw began the spear rises through the
// bird's height.
constexpr float kThrowAngle = 1.3089969f;
// Past the cliff's edge the hero leaps by himself.
constexpr float kPastTheEdge = 1700.0f;
constexpr int kLeapFrames = 1200;
constexpr int kEndingFrames = 9000;
// A walk across the summit, and a walk's stop: its frames and how far he slides.
constexpr int kWalkFrames = 1500;
constexpr int kHaltFrames = 12;
constexpr float kHaltDrift = 6.0f;

// Below this much food (of 100; the bar shows it) a fallen companion is eaten first: a long
// hunt starves the hunter.
constexpr float kHungry = 60.0f;

// A companion brought down by the spear and lying as meat where the hunter can stand.
BirdBuddyClass* LyingCompanion() {
    for (int i = 0; i < SuperBirdClass::kSatelliteCount; ++i) {
        auto* companion = Kelvane::FindObject<BirdBuddyClass>(("bird" + std::to_string(i)).c_str());
        if (companion != nullptr && companion->edible && companion->GetPositionX() > kLeftmostStand &&
            companion->GetPositionX() < kRightmostStand)
            return companion;
    }
    return nullptr;
}

SuperBirdClass* Golden() { return Kelvane::FindObject<SuperBirdClass>("gbird"); }

std::int32_t GoldenState() {
    const SuperBirdClass* golden = Golden();
    return golden != nullptr ? golden->GetGoldenSM()->GetCurrentIndex() : SuperBirdClass::kMeat;
}

bool Attacking() { return GoldenState() == SuperBirdClass::kShit; }

// Out of an attack's reach: walks away from the golden bird, to whichever side has room.
void GetOutOfTheVolley(PlayerHands& hands) {
    const float bird = Golden()->GetPositionX();
    const float hero = Hero()->GetPositionX();
    float to = hero >= bird ? bird + kOutOfTheVolley : bird - kOutOfTheVolley;
    if (to > kRightmostStand) to = bird - kOutOfTheVolley;
    if (to < kLeftmostStand) to = bird + kOutOfTheVolley;
    hands.WalkTo(std::clamp(to, kLeftmostStand, kRightmostStand), 8.0f, 200);
    hands.StepUntil([] { return HeroDead() || !Attacking(); }, 200);
    // Its droppings fall on a while after the attack.
    hands.Step(kDroppingsFrames);
}

// Walks to `x`, stepping out of the way whenever the golden bird attacks near him on the
// way; whether he got there.
bool WalkUnderThePatrol(PlayerHands& hands, float x, float tolerance) {
    for (int frame = 0; frame < kWalkFrames && !HeroDead() && !hands.OutOfTime(); ++frame) {
        const float dx = x - Hero()->GetPositionX();
        if (std::fabs(dx) <= tolerance) break;
        if (Attacking() && std::fabs(Golden()->GetPositionX() - Hero()->GetPositionX()) < kOutOfTheVolley) {
            hands.ReleaseAll();
            GetOutOfTheVolley(hands);
            continue;
        }
        hands.Hold(dx > 0.0f ? CharacterClass::kRightKey : CharacterClass::kLeftKey, true);
        hands.Hold(dx > 0.0f ? CharacterClass::kLeftKey : CharacterClass::kRightKey, false);
        hands.Step();
    }
    hands.ReleaseAll();
    hands.Step(kHaltFrames);
    return !HeroDead() && std::fabs(x - Hero()->GetPositionX()) <= tolerance + kHaltDrift;
}

// The spear's way up through a height: where (x) and when (frames after the start) it
// crossed it.
struct RiseWatch {
    explicit RiseWatch(float height) : height(height) {}
    void See(int frame) {
        const SpearClass* spear = Spear();
        if (spear == nullptr || !spear->flying) return;
        const float x = spear->GetPositionX();
        const float y = spear->GetPositionY();
        if (seen && !crossed && lastY < height && y >= height) {
            const float t = (height - lastY) / (y - lastY);
            atX = lastX + t * (x - lastX);
            atFrame = static_cast<float>(frame - 1) + t;
            if (const SuperBirdClass* golden = Golden()) birdAtCrossing = golden->GetPositionX();
            crossed = true;
        }
        topY = std::max(topY, y);
        lastX = x;
        lastY = y;
        seen = true;
    }
    float height;
    float lastX = 0.0f;
    float lastY = 0.0f;
    bool seen = false;
    bool crossed = false;
    float atX = 0.0f;
    float atFrame = 0.0f;
    float birdAtCrossing = 0.0f;
    // The highest it rose, for a throw that fell short.
    float topY = -10000.0f;
};

} // namespace

std::string PlaySummit(PlayerHands& hands) {
    GameTest::GameHarness& harness = hands.Harness();
    // Where the spear rises through the bird's height, left of the hunter, and when: a
    // first guess from a throw's speed (12 px a frame) and fall, then what was seen.
    float riseAside = 120.0f;
    float riseFrames = 57.0f;
    while (harness.Level() == kSummitLevel && !hands.OutOfTime()) {
        if (!hands.GetUp()) {
            if (harness.Level() != kSummitLevel) break;
            return "the hero did not get up: " + DescribeHero();
        }
        CharacterClass* hero = Hero();
        SuperBirdClass* golden = Golden();
        if (golden == nullptr) return "the summit has no golden bird";
        if (hero->powerLevel >= 4) {
            // With the power to hover: off the cliff's edge, into the gorge, onto the goal.
            hands.StepUntil([] { return HeroDead() || Hero()->controlsEnabled; }, 300);
            hands.Hold(CharacterClass::kRightKey, true);
            const bool won = hands.StepUntil([] { return HeroDead() || Hero()->won; }, kLeapFrames) && !HeroDead();
            hands.ReleaseAll();
            if (won) return {};
            continue;
        }
        const std::int32_t state = GoldenState();
        if (state == SuperBirdClass::kDrop) {
            hands.StepUntil([] { return GoldenState() != SuperBirdClass::kDrop; }, 600);
            continue;
        }
        if (state == SuperBirdClass::kMeat) {
            if (!golden->edible) return "the golden bird lies uneaten but not edible: " + DescribeHero();
            hands.WalkTo(golden->GetPositionX(), 4.0f);
            hands.SquatUntil([] { return Hero()->powerLevel >= 4; }, 120);
            continue;
        }
        if (Attacking() && std::fabs(golden->GetPositionX() - hero->GetPositionX()) < kOutOfTheVolley) {
            GetOutOfTheVolley(hands);
            continue;
        }
        if (harness.Game().food < kHungry) {
            if (const BirdBuddyClass* meat = LyingCompanion()) {
                if (WalkUnderThePatrol(hands, meat->GetPositionX(), 4.0f))
                    hands.SquatUntil([meat] { return !meat->edible; }, 120);
                continue;
            }
        }
        if (!HoldsSpear()) {
            const SpearClass* spear = Spear();
            if (spear == nullptr) return "the summit has no spear";
            hands.StepUntil([&] { return HeroDead() || !spear->flying; }, 400);
            if (!WalkUnderThePatrol(hands, spear->GetPositionX(), 6.0f)) continue;
            hands.SquatUntil(HoldsSpear, 90);
            continue;
        }
        if (std::fabs(hero->GetPositionX() - kCliffEnd) > 10.0f) {
            WalkUnderThePatrol(hands, kCliffEnd, 4.0f);
            continue;
        }
        hands.Face(true);
        // Waits for the frame from which the bird will be where the spear rises through its
        // height: flying on at its speed, and turned by its patrol's push (an even
        // slowing) once it is past the patrol's end.
        float lastX = golden->GetPositionX();
        float speed = 0.0f;
        float lastSpeed = 0.0f;
        int seen = 0;
        const float meet = Hero()->GetPositionX() - riseAside;
        const bool ready = hands.StepUntil(
            [&] {
                const float x = golden->GetPositionX();
                lastSpeed = speed;
                speed = x - lastX;
                lastX = x;
                if (HeroDead() || GoldenState() != SuperBirdClass::kFly || Hero()->powerLevel >= 4) return true;
                if (++seen < 3 || std::fabs(speed) < 0.5f) return false;
                const float slowing = x > kEvenFlightRight ? speed - lastSpeed : 0.0f;
                const float then = x + speed * riseFrames + slowing * riseFrames * (riseFrames + 1.0f) / 2.0f;
                return speed > 0.0f ? x < meet && then >= meet : x > meet && then <= meet;
            },
            2400);
        if (!ready || HeroDead() || GoldenState() != SuperBirdClass::kFly) continue;
        if (Hero()->GetPositionX() < kEvenFlightRight + kAttackReach) continue;
        const float hx = Hero()->GetPositionX();
        const float hy = Hero()->GetPositionY();
        RiseWatch watch(golden->GetPositionY());
        const int before = hands.Record().frames;
        if (!hands.ThrowAt(hx - 100.0f * std::cos(kThrowAngle), hy + 100.0f * std::sin(kThrowAngle))) continue;
        watch.See(hands.Record().frames - before);
        hands.StepUntil(
            [&] {
                watch.See(hands.Record().frames - before);
                return HeroDead() || !Spear()->flying || GoldenState() != SuperBirdClass::kFly;
            },
            400);
        if (std::getenv("BY_PLAY_TRACE") != nullptr)
            std::printf("[ by play ] summit throw: through %.0f at x %.1f after %.1f frames (aimed at %.1f after %.1f), "
                        "the bird at %.1f then; highest %.1f; bird state %d\n",
                        watch.height, watch.atX, watch.atFrame, meet, riseFrames, watch.birdAtCrossing, watch.topY,
                        GoldenState());
        if (watch.crossed) {
            riseAside = hx - watch.atX;
            riseFrames = watch.atFrame;
        }
    }
    if (harness.Level() != kSummitLevel) return "the summit ended before its leap: " + DescribeHero();
    return "the leap into the gorge was not made: " + DescribeHero();
}

std::string PlayEnding(PlayerHands& hands) {
    GameTest::GameHarness& harness = hands.Harness();
    const bool menu = hands.StepUntil([&] { return harness.Level() == kMenuLevel; }, kEndingFrames);
    if (!menu) return "the ending did not return to the menu: level " + std::to_string(harness.Level());
    return {};
}

} // namespace ByPlay
