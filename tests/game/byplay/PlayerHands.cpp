/*
 * Turns a plan's wishes into held keys and clicks, then runs frames until the game shows the
 * result. The moves here advance the game through Step, which keeps the frame count that OutOfTime
 * compares with the budget, and the death count. Keys stay down until let go, so each move
 * releases what it held and most leave some frames for the hero to settle. Game objects can vanish
 * during a step, which is why the hero is looked up again after it.
 */
#include "tests/game/byplay/PlayerHands.h"

#include "framework/GameObject.h"
#include "input/KeyCodes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ByPlay {

namespace {

constexpr int kLeft = CharacterClass::kLeftKey;
constexpr int kRight = CharacterClass::kRightKey;
constexpr int kJump = CharacterClass::kJumpKey;
// Frames within which a lying hero finishes lying down, a woken one stands, a dead one is
// back: a few hundred at the game's pace.
constexpr int kLieDownFrames = 900;
constexpr int kWakeFrames = 300;
constexpr int kRespawnFrames = 900;
// A walk that gains no ground for this many frames has met something.
constexpr int kStuckFrames = 40;
constexpr float kStuckDistance = 2.0f;
// Frames a released hero takes to stop, and a turned or still one to stand for a throw.
constexpr int kStopFrames = 12;
constexpr int kThrowFrames = 60;
// A throw is in the air a few seconds at most.
constexpr int kFlightFrames = 400;

} // namespace

// BY_PLAY_TRACE unset or not a number gives 0, no trace. A negative value prints the deaths alone,
// since the periodic line needs a value above 0.
PlayerHands::PlayerHands(GameTest::GameHarness& harness, StageRecord& record, int frameBudget)
    : m_Harness(harness), m_Record(record), m_FrameBudget(frameBudget), m_Trace(std::getenv("BY_PLAY_TRACE") != nullptr ? std::atoi(std::getenv("BY_PLAY_TRACE")) : 0) {}

// Does not look at the budget itself, so a call for several frames can run a little past it.
void PlayerHands::Step(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        m_Harness.Step();
        ++m_Record.frames;
        // The hero is "dead" from a level's start until he first wakes: only a fall from
        // alive counts.
        const CharacterClass* hero = Hero();
        const bool dead = hero != nullptr && hero->dead;
        if (dead && !m_WasDead) {
            ++m_Record.deaths;
            if (m_Trace) std::printf("[ by play ] %s frame %d: died, %s\n", m_Record.stage.c_str(), m_Record.frames, DescribeHero().c_str());
        }
        if (m_Trace > 0 && m_Record.frames % m_Trace == 0)
            std::printf("[ by play ] %s frame %d: %s\n", m_Record.stage.c_str(), m_Record.frames, DescribeHero().c_str());
        // With no hero the last state is kept, so his vanishing is not taken for a death or a
        // return to life.
        if (hero != nullptr) m_WasDead = dead;
    }
}

void PlayerHands::Hold(int engineCode, bool down) { m_Harness.SetKey(engineCode, down); }

void PlayerHands::ReleaseAll() {
    for (int key : {kLeft, kRight, kJump, kSquat, static_cast<int>(CharacterClass::kActionKey)}) Hold(key, false);
    m_Harness.SetMouseButton(0, false);
}

// The closing step runs a frame with the key up, so a tap of one frame costs two.
void PlayerHands::Tap(int engineCode, int frames) {
    Hold(engineCode, true);
    Step(frames);
    Hold(engineCode, false);
    Step();
}

bool PlayerHands::GetUp() {
    ReleaseAll();
    if (HeroUp()) return true;
    // The dead flag alone is also set at a level's start; the dying animation tells a real death,
    // which makes this a retry.
    const bool wasDead = Hero() != nullptr && Hero()->dead && Hero()->GetCurrentAnimationIndex() == CharacterClass::kDieAnimation;
    if (wasDead) ++m_Record.retries;
    // Lying, then asleep on the animation's first frame, where W wakes him.
    if (!StepUntil([] { return HeroUp() || (HeroLying() && !Hero()->IsPlaying()); }, kLieDownFrames + kRespawnFrames))
        return false;
    // He may have got up during the wait, and W would then make him jump.
    if (HeroUp()) return true;
    Tap(kJump);
    return StepUntil(HeroUp, kWakeFrames);
}

bool PlayerHands::WalkTo(float x, float tolerance, int limit) {
    CharacterClass* hero = Hero();
    if (hero == nullptr || HeroDead()) return false;
    float lastX = hero->GetPositionX();
    int still = 0;
    bool reached = false;
    for (int frame = 0; frame < limit && !OutOfTime(); ++frame) {
        hero = Hero();
        if (hero == nullptr || HeroDead()) break;
        const float dx = x - hero->GetPositionX();
        // Checked before the keys are pressed, and he still has the stopping frames to run, so he
        // can come to rest slightly outside the tolerance.
        if (std::fabs(dx) <= tolerance) {
            reached = true;
            break;
        }
        Hold(dx > 0.0f ? kRight : kLeft, true);
        Hold(dx > 0.0f ? kLeft : kRight, false);
        Step();
        if (Hero() == nullptr) break;
        // Ground is measured from the last place that counted, not from the previous frame. At 0.5
        // units a frame, the fourth frame makes 2.0 and resets the count, so a slow walk is not
        // taken for a wall.
        if (std::fabs(Hero()->GetPositionX() - lastX) < kStuckDistance) {
            if (++still >= kStuckFrames) break;
        } else {
            still = 0;
            lastX = Hero()->GetPositionX();
        }
    }
    Hold(kLeft, false);
    Hold(kRight, false);
    Step(kStopFrames);
    hero = Hero();
    return reached && hero != nullptr && !HeroDead();
}

bool PlayerHands::RunningJump(bool right, float pressX, int limit) {
    const int walk = right ? kRight : kLeft;
    Hold(walk, true);
    // Reads the hero unchecked, so HeroDead, true for a missing hero, must stay before it in the
    // condition below.
    const auto passed = [&] { return right ? Hero()->GetPositionX() >= pressX : Hero()->GetPositionX() <= pressX; };
    // Being in the air already, as after walking off an edge, ends the approach and counts as the
    // take-off.
    StepUntil([&] { return HeroDead() || passed() || Hero()->inAir; }, limit);
    Hold(kJump, true);
    const bool tookOff = StepUntil([] { return HeroDead() || Hero()->inAir; }, 30) && !HeroDead();
    Hold(kJump, false);
    if (tookOff) StepUntil([] { return HeroDead() || !Hero()->inAir; }, limit);
    Hold(walk, false);
    Step(kStopFrames);
    return tookOff && !HeroDead();
}

void PlayerHands::Face(bool left) {
    if (Hero() == nullptr || Hero()->GetFlipHorizontal() == left) return;
    Tap(left ? kLeft : kRight);
    Step(kStopFrames);
}

bool PlayerHands::ThrowAt(float x, float y) {
    if (!HoldsSpear() || HeroDead()) return false;
    Face(x < Hero()->GetPositionX());
    const Kelvane::GameObject* camera = Seen("camera0");
    if (camera == nullptr) return false;
    // The standing animation is where a click throws.
    StepUntil([] { return HeroDead() || (HeroUp() && Hero()->GetCurrentAnimationIndex() == CharacterClass::kStandAnimation); },
              kThrowFrames);
    // The pointer is placed relative to the camera, read after the wait for standing: world x 900
    // with the camera at 700 gives 200.
    m_Harness.PointAt(x - camera->GetPositionX(), y - camera->GetPositionY());
    Step(2);
    m_Harness.SetMouseButton(0, true);
    Step();
    m_Harness.SetMouseButton(0, false);
    const SpearClass* spear = Spear();
    // The wait also ends on a death, so the flight is checked once more.
    return StepUntil([&] { return HeroDead() || spear->flying; }, kThrowFrames) && spear->flying;
}

float PlayerHands::WatchFlightAcross(float x) {
    const SpearClass* spear = Spear();
    if (spear == nullptr) return std::nanf("");
    float lastX = spear->GetPositionX();
    float lastY = spear->GetPositionY();
    const bool right = x > lastX;
    float across = std::nanf("");
    StepUntil(
        [&] {
            const float sx = spear->GetPositionX();
            const float sy = spear->GetPositionY();
            // The two sides of the test differ, so sx - lastX is never zero below. From (990,
            // -280) to (1010, -300) with x 1000, t is 0.5 and the height -290. Only the first
            // crossing is kept.
            if (std::isnan(across) && (right ? lastX < x && sx >= x : lastX > x && sx <= x)) {
                const float t = (x - lastX) / (sx - lastX);
                across = lastY + t * (sy - lastY);
            }
            lastX = sx;
            lastY = sy;
            return !spear->flying;
        },
        kFlightFrames);
    return across;
}

FlightWatch::FlightWatch(float y) : height(y), down(std::nanf("")) {}

// Needs two sightings in flight, one above the height and the next at or below it, so the climb is
// ignored. With height -300, going from (1500, -290) to (1510, -310) gives 1505.
void FlightWatch::See() {
    const SpearClass* spear = Spear();
    if (spear == nullptr || !spear->flying) return;
    const float x = spear->GetPositionX();
    const float y = spear->GetPositionY();
    if (seen && std::isnan(down) && lastY > height && y <= height)
        down = lastX + (height - lastY) / (y - lastY) * (x - lastX);
    lastX = x;
    lastY = y;
    seen = true;
}

// A death on the way uses up one of the three attempts; the next one waits for the respawn through
// GetUp. With the spear already in hand it returns true at once.
bool PlayerHands::PickUpSpear() {
    for (int attempt = 0; attempt < 3 && !HoldsSpear() && !OutOfTime(); ++attempt) {
        const SpearClass* spear = Spear();
        if (spear == nullptr) return false;
        StepUntil([&] { return !spear->flying; }, 400);
        if (HeroDead() && !GetUp()) return false;
        WalkTo(spear->GetPositionX(), 6.0f);
        if (HeroDead()) continue;
        SquatUntil(HoldsSpear, 90);
        Step(20);
    }
    return HoldsSpear();
}

} // namespace ByPlay
