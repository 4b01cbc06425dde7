// The meadow: the spear from the mound, the golden bunny of the burrows speared as it
// rises and eaten for the high jump, the ledge climbed, the bull speared into a charge that ends at the
// ledge's wall, the bull eaten for the charge, and the charge that fells the great tree
// across the chasm to the shrine's gate.
#include "tests/game/byplay/StagePlans.h"

#include "game/world/BullClass.h"

#include <algorithm>
#include <cmath>

namespace ByPlay {

namespace {

// The burrows: the golden bunny wakes once the hero has been this far, and rises beside
// one of four holes between these.
constexpr float kBurrowsWake = 1075.0f;
constexpr float kBunnyUpY = -290.0f;
constexpr float kBunnyRising = -318.0f;
constexpr float kLookout = 880.0f;
constexpr std::int32_t kBunnyDying = 1;
constexpr std::int32_t kBunnyDead = 2;
// The ledge: its left wall, and where a jump at its foot starts.
constexpr float kLedgeLeftWall = 1200.0f;
constexpr float kLedgeRightEdge = 1460.0f;
constexpr float kLedgeTopY = -160.0f;
// The bull's chase line: it runs at a hero right of it, within its range.
constexpr float kChaseLine = 2000.0f;
constexpr float kRouseDistance = 270.0f;
constexpr float kLobFrom = 1640.0f;
constexpr float kCloseEnough = 140.0f;
// Within the bull's eating reach (30).
constexpr float kBesideTheBull = 20.0f;
// A walk becomes a charge after two seconds: the run starts this far from the great tree.
constexpr float kChargeRunFrom = 2300.0f;
constexpr int kToTheGateFrames = 1800;
// The bull walks home this many units a frame; a throw at 45 degrees flies this many
// frames.
constexpr float kBullWalk = 1.19f;
constexpr float kFlightAt45 = 150.0f;
// Frames from the click to the spear's release, and of a walk's stop; units a frame of a walk.
constexpr float kSwingFrames = 25.0f;
constexpr float kWalkStopFrames = 12.0f;
constexpr float kWalkSpeed = 3.44f;
// The spear comes down this far behind the bull's centre: into its back.
constexpr float kHitBehind = 30.0f;
// A bull seen walking home this long was not hit; a charge is over within this many frames.
constexpr int kHomewardFrames = 30;
constexpr int kChargeWaitFrames = 900;

bool OnTheLedge() {
    const CharacterClass* hero = Hero();
    return hero->GetPositionX() > kLedgeLeftWall && hero->GetPositionX() < kLedgeRightEdge &&
           hero->GetPositionY() > kLedgeTopY;
}

// From the foot of the ledge, W held with the walk towards it: the high jump lands on its
// top.
bool JumpOntoTheLedge(PlayerHands& hands, bool fromTheRight) {
    hands.Hold(fromTheRight ? CharacterClass::kLeftKey : CharacterClass::kRightKey, true);
    hands.Hold(CharacterClass::kJumpKey, true);
    hands.StepUntil([] { return HeroDead() || (OnTheLedge() && !Hero()->inAir); }, 300);
    hands.ReleaseAll();
    hands.Step(12);
    return !HeroDead() && OnTheLedge();
}

} // namespace

std::string PlayMeadow(PlayerHands& hands) {
    GameTest::GameHarness& harness = hands.Harness();
    bool wokeTheBunny = false;
    // How far a throw falls over a distance, per its square: learnt from each miss seen.
    float dropPerSquare = 0.0009f;
    // How far a throw at 45 degrees carries on level ground.
    float range45 = 560.0f;
    while (harness.Level() == kMeadowLevel && !hands.OutOfTime()) {
        if (!hands.GetUp()) {
            if (harness.Level() != kMeadowLevel) break;
            return "the hero did not get up: " + DescribeHero();
        }
        CharacterClass* hero = Hero();
        if (hero->powerLevel == 0) {
            if (hero->GetPositionX() > kLedgeLeftWall) return "past the ledge without the high jump: " + DescribeHero();
            if (!HoldsSpear()) {
                hands.PickUpSpear();
                continue;
            }
            const Kelvane::GameObject* bunny = Seen("gbunny");
            if (bunny == nullptr) return "the meadow has no golden bunny";
            // The bunny hides until the hero has come as far as its burrows once.
            if (!wokeTheBunny) {
                wokeTheBunny = hands.WalkTo(kBurrowsWake, 4.0f);
                continue;
            }
            const auto* golden = dynamic_cast<const Kelvane::Sprite*>(bunny);
            // Dying or lying dead at its hole: eaten.
            if (golden->GetCurrentAnimationIndex() == kBunnyDying || golden->GetCurrentAnimationIndex() == kBunnyDead) {
                hands.StepUntil([&] { return golden->GetCurrentAnimationIndex() == kBunnyDead; }, 60);
                hands.WalkTo(bunny->GetPositionX(), 4.0f);
                hands.SquatUntil([] { return Hero()->powerLevel > 0; }, 90);
                continue;
            }
            // From the lookout left of the holes, a throw at the bunny as it rises.
            if (!hands.WalkTo(kLookout, 4.0f)) continue;
            hands.Face(false);
            if (!hands.StepUntil([&] { return HeroDead() || (golden->GetVisible() && bunny->GetPositionY() > kBunnyRising); }, 400))
                continue;
            const float x = bunny->GetPositionX();
            const float distance = x - Hero()->GetPositionX();
            if (hands.ThrowAt(x, kBunnyUpY + dropPerSquare * distance * distance)) {
                const float across = hands.WatchFlightAcross(x);
                if (!std::isnan(across) && golden->GetCurrentAnimationIndex() == 0)
                    dropPerSquare += (kBunnyUpY - across) / (distance * distance);
            }
            continue;
        }
        auto* bull = Kelvane::FindObject<BullClass>("bull");
        if (bull != nullptr && !bull->dead) {
            // Roused from its home by the hero past the chase line, the bull runs at him until
            // he is back over it, stands angry a while, then walks home: a throw then, from
            // the plain right of the ledge, comes down on it after the hero has leapt up
            // onto the ledge, out of the charge it starts, which ends at the ledge's wall.
            if (Hero()->GetPositionX() < kLedgeLeftWall) {
                if (hands.WalkTo(kLedgeLeftWall - 40.0f)) JumpOntoTheLedge(hands, false);
                continue;
            }

            if (!HoldsSpear()) {
                // A spear the bull sent back lies on the ledge: up there first.
                const SpearClass* spear = Spear();
                if (spear != nullptr && !spear->inHand && spear->GetPositionX() > kLedgeLeftWall &&
                    spear->GetPositionX() < kLedgeRightEdge && spear->GetPositionY() > kLedgeTopY && !OnTheLedge()) {
                    const bool fromTheRight = Hero()->GetPositionX() > kLedgeRightEdge;
                    if (hands.WalkTo(fromTheRight ? kLedgeRightEdge + 30.0f : kLedgeLeftWall - 40.0f, 8.0f))
                        JumpOntoTheLedge(hands, fromTheRight);
                    continue;
                }
                hands.PickUpSpear();
                continue;
            }
            if (OnTheLedge()) {
                hands.WalkTo(kLedgeRightEdge + 40.0f, 4.0f, 200);
                hands.Step(20);
                continue;
            }
            const auto walkingHome = [&] {
                return bull->GetCurrentAnimationIndex() == BullClass::kRunAnimation && bull->GetFlipHorizontal();
            };
            if (bull->GetCurrentAnimationIndex() == BullClass::kIdleAnimation) {
                // Just within its range (300) of it, where it stands.
                const float rouseX = bull->GetPositionX() - kRouseDistance;
                hands.WalkTo(rouseX, 4.0f);
                hands.StepUntil([&] { return HeroDead() || bull->GetPositionX() < rouseX + kRouseDistance - 20.0f; }, 200);
                // Just over the line while it comes, so it stops near the line.
                hands.WalkTo(kChaseLine + 40.0f, 4.0f);
                hands.StepUntil([&] { return HeroDead() || bull->GetPositionX() < kChaseLine + 40.0f + kCloseEnough; }, 300);
                hands.WalkTo(kChaseLine - 10.0f, 4.0f);
            }
            hands.WalkTo(kLobFrom, 4.0f);
            if (!hands.StepUntil([&] { return HeroDead() || walkingHome() || bull->GetCurrentAnimationIndex() == BullClass::kIdleAnimation; }, 400) ||
                !walkingHome())
                continue;
            // A throw at 45 degrees, its longest, when the bull walking home will be where it
            // comes down: it walks about a unit a frame.
            // Where to stand: the throw's length short of where the bull will be when the
            // spear comes down, counting the walk there and the throw's swing.
            const float ahead = kBullWalk * (kFlightAt45 + kSwingFrames);
            const float walk = std::max(0.0f, bull->GetPositionX() + ahead - kHitBehind - range45 - Hero()->GetPositionX());
            const float spot = bull->GetPositionX() + ahead + kBullWalk * (walk / kWalkSpeed + kWalkStopFrames) - kHitBehind - range45;
            hands.WalkTo(spot, 4.0f);
            hands.Face(false);
            hands.Face(true);
            const float hx = Hero()->GetPositionX();
            const float hy = Hero()->GetPositionY();
            const float angle = 0.7853982f;
            if (HeroDead() || !walkingHome()) continue;
            if (!hands.ThrowAt(hx + 100.0f, hy + 100.0f * std::tan(angle))) continue;
            // Up onto the ledge while the spear flies, watching where it comes down.
            FlightWatch watch(bull->GetPositionY());
            hands.Hold(CharacterClass::kLeftKey, true);
            hands.Hold(CharacterClass::kJumpKey, true);
            hands.StepUntil([&] { watch.See(); return HeroDead() || (OnTheLedge() && !Hero()->inAir); }, 300);
            hands.ReleaseAll();
            hands.StepUntil([&] { watch.See(); return HeroDead() || !Spear()->flying; }, 300);
            const float down = watch.down;
            if (!bull->hitBySpear && !std::isnan(down) && down - hx > 100.0f) range45 = down - hx;
            // On the ledge until the bull lies dead at its wall, or has gone home again.
            int homeward = 0;
            hands.StepUntil(
                [&] {
                    homeward = walkingHome() ? homeward + 1 : 0;
                    return HeroDead() || bull->dead || homeward >= kHomewardFrames ||
                           bull->GetCurrentAnimationIndex() == BullClass::kIdleAnimation;
                },
                kChargeWaitFrames);
            continue;
        }
        if (bull != nullptr) {
            // Dead against the wall: eaten from beside it, for the charge.
            if (Hero()->GetPositionX() < kLedgeRightEdge + 10.0f && OnTheLedge()) {
                hands.WalkTo(kLedgeRightEdge + 60.0f, 4.0f, 200);
                continue;
            }
            hands.WalkTo(bull->GetPositionX() + kBesideTheBull, 4.0f);
            hands.SquatUntil([] { return Kelvane::FindObject<BullClass>("bull") == nullptr; }, 120);
            continue;
        }
        // With the charge: a long run from the plain into the great tree, which falls across
        // the chasm; over its trunk to the shrine's gate.
        hands.StepUntil([] { return HeroDead() || Hero()->controlsEnabled; }, 200);
        if (!hands.WalkTo(kChargeRunFrom, 8.0f)) continue;
        hands.Hold(CharacterClass::kRightKey, true);
        hands.StepUntil([&] { return HeroDead() || harness.Level() != kMeadowLevel; }, kToTheGateFrames);
        hands.ReleaseAll();
    }
    if (harness.Level() != kWaterfallLevel) return "the waterfall did not begin: " + DescribeHero();
    return {};
}

} // namespace ByPlay
