// The stage-1 character's six vine-climbing states: grabbing a vine from the ground (by
// touch or from its top) or from the air, following the nearest swinging segment, climbing
// up and down it, and leaving it at the top, at the bottom or when dead. One routine
// serves every family; each family's vines are looked up as its own class.
#include "game/player/CharacterClass_S1.h"

#include "collision/DynamicObject.h"
#include "framework/FindObject.h"
#include "game/world/Vines.h"
#include "game/world/Vines_a.h"
#include "game/world/Vines_b.h"
#include "game/world/Vines_c.h"
#include "game/world/Vines_d.h"
#include "game/world/Vines_e.h"
#include "input/Keyboard.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using C = CharacterClass_S1;

// CharacterClass_S1.cpp has its own constant of this name for choosing the terrace respawn point.
// The two have to agree, or he could be put on the terrace without being able to climb, or be kept
// from it although he can.
constexpr std::int32_t kClimbingPowerLevel = 3;
// The reach grows with the vine: with last segment 9 the middle one is 4, and the character must
// be within 80 of its x.
constexpr float kSegmentReach = 20.0f;      // per segment, either side of the middle one
constexpr float kTopGrabWidth = 20.0f;
constexpr float kTopGrabHeight = 60.0f;
constexpr float kOverTheTop = 32.0f;        // above top y - this, the climb is over the top
// Has to stay larger than kOverTheTop. With the top at y 200 a climb from the top ends at 167,
// under the limit of 168; at 168 or less below the top the next update would take him as over the
// top again.
constexpr float kBelowTheTop = 33.0f;       // where a climb from the top puts the character
constexpr float kStandOnTop = 36.0f;
constexpr float kHopAbove = 42.0f;          // leaving above top y + this hops off
constexpr std::int32_t kHopForce = 500;
// One animation serves both directions: climbing out ends at frame 5, climbing in starts at frame
// 6 and is done at 11.
constexpr std::int32_t kOverTheTopDownFrame = 6;
constexpr std::int32_t kOverTheTopStandFrame = 5;
constexpr std::int32_t kOverTheTopDoneFrame = 11;
constexpr float kClimbSpeed = 4.0f;
constexpr float kSideStep = 6.0f;
constexpr float kSideOffset = 12.0f;
constexpr std::uint8_t kClimbZ = 2;

// Without a keyboard no key counts as held, so a climber then just hangs still.
bool KeyHeld(int code) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsPressed(code);
}

bool KeyStruck(int code) {
    const Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    return keyboard != nullptr && keyboard->IsTriggered(code);
}

// A vine family: segment lookups by number, and the family's differences.
template <class Segment>
struct Family {
    const char* prefix;
    // Updates that only count before the vine is followed: with 2, the third one past the top
    // phase is the first to move the character.
    std::int32_t settleFrames;
    // When false, a grab from the ground skips the test against the middle segment; a grab from
    // the air makes it for every family.
    bool spanTestOnGround;

    // Segments are found by name, prefix plus number, so "vinea" and 3 give "vinea3". The result
    // is null for a number that has no object, and the callers check for it.
    Segment* Find(std::int32_t number) const {
        return Kelvane::FindObject<Segment>(Core::String((prefix + std::to_string(number)).c_str()));
    }
    std::string Name(std::int32_t number) const { return prefix + std::to_string(number); }
};

const Family<Vines> kV{"vine", 2, true};
const Family<Vines_a> kVa{"vinea", 1, true};
const Family<Vines_b> kVb{"vineb", 2, true};
const Family<Vines_c> kVc{"vinec", 2, false};
const Family<Vines_d> kVd{"vined", 2, true};
const Family<Vines_e> kVe{"vinee", 2, true};

// OnStart opens both of these to collision. They are closed for the climb, and LeaveClimb turns
// collision with Z 1 back on.
void StopCollidingWithVines(Kelvane::GameObject& self) {
    if (Collision2D::DynamicObject* collision = self.GetCollisionObject()) {
        collision->SetCanCollid(1, false);
        collision->SetCanCollid(2, false);
    }
}

void SetCollisionZ(Kelvane::GameObject& self, std::uint8_t z) {
    if (Collision2D::DynamicObject* collision = self.GetCollisionObject()) collision->SetZCollision(z);
}

} // namespace

// The routines every family shares, with the family's segment class.
struct CharacterClass_S1Climbing {
    // Ground (`fromGround`) or air: at power level 3, within the vine's span, a squat on
    // its top (ground only) or a touch of segment 2 or lower with W.
    template <class Segment>
    static bool Grab(C& self, const Family<Segment>& family, bool fromGround) {
        // This is a transition condition, but the grab from the top also changes the character
        // before it returns true. The touch grab changes nothing and leaves the setup to
        // ClimbEnter and Update.
        if (self.dead || self.powerLevel != kClimbingPowerLevel) return false;
        // A missing vine cannot be grabbed.
        const Segment* top = family.Find(0);
        if (top == nullptr) return false;
        const std::int32_t last = top->lastSegment;
        const float x = self.GetPositionX();
        const float y = self.GetPositionY();
        if (!fromGround || family.spanTestOnGround) {
            // Integer division, so 9 gives 4. If the last segment is 0 or 1, half and reach are 0,
            // and the strict comparisons below fail for every x.
            const std::int32_t half = last / 2;
            const Segment* middle = family.Find(half);
            if (middle == nullptr) return false;
            const float reach = kSegmentReach * static_cast<float>(half);
            if (!(middle->GetPositionX() - reach < x && x < middle->GetPositionX() + reach)) return false;
        }
        const float tx = top->GetPositionX();
        const float ty = top->GetPositionY();
        // The box is 20 to either side and 60 above or below the top segment, edges excluded. The
        // animation test keeps a character still shown going over the top from grabbing again.
        if (fromGround && tx - kTopGrabWidth < x && x < tx + kTopGrabWidth && ty - kTopGrabHeight < y &&
            y < ty + kTopGrabHeight && self.squatRequested &&
            self.GetCurrentAnimationIndex() != C::kOverTheTopAnimation) {
            SetCollisionZ(self, kClimbZ);
            StopCollidingWithVines(self);
            self.Play(true);
            self.controlsEnabled = false;
            // ClimbEnter does not reset this flag, so it survives into the first Update, which
            // uses it to play the way down.
            self.climbFromTop = true;
            // Facing the vine.
            self.SetFlipHorizontal(x > tx);
            return true;
        }
        // The two top segments hang too close to the fixing to be caught.
        const Kelvane::CollisionData data = self.GetCollisionData();
        for (std::int32_t number = 2; number <= last; ++number) {
            // The first segment touched settles the answer: without the jump key the result is
            // false and the remaining segments are not looked at.
            if (data.IsCollidedWithSprite(family.Name(number).c_str(), true))
                return KeyHeld(C::kJumpKey) || KeyStruck(C::kJumpKey);
        }
        return false;
    }

    // Runs in three phases. Over the top, or when dead, it only handles the animation of climbing
    // in and leaves the rest to Leave. Then it counts the settling frames. After that, each call
    // follows the nearest segment, draws the character to its side and turns the keys into a
    // velocity.
    template <class Segment>
    static void Update(C& self, const Family<Segment>& family) {
        const Segment* top = family.Find(0);
        if (top == nullptr) return;
        const float topY = top->GetPositionY();
        if (self.dead || self.GetPositionY() > topY - kOverTheTop || self.climbFromTop) {
            // Entered once per climb from the top, since it switches to the animation it tests
            // for. The character sinks at 4 while frames 6 to 11 play.
            if (self.climbFromTop && self.GetCurrentAnimationIndex() != C::kOverTheTopAnimation) {
                self.SetCurrentAnimationIndex(C::kOverTheTopAnimation, false);
                self.SetCurrentFrameIndex(kOverTheTopDownFrame, false);
                self.SetVelocity(Math::Vector2D(0.0f, -kClimbSpeed));
            }
            // Tested with "at least", so a frame index beyond 11 would end the phase too. Clearing
            // climbFromTop and placing him 33 below the top lets the next update go on to
            // settling.
            if (self.GetCurrentAnimationIndex() == C::kOverTheTopAnimation &&
                self.GetCurrentFrameIndex() >= kOverTheTopDoneFrame) {
                self.climbFromTop = false;
                self.SetOldPositionXY(self.GetPositionX(), topY - kBelowTheTop);
            }
            return;
        }
        if (self.chargeCounter < family.settleFrames) {
            ++self.chargeCounter;
            return;
        }
        SetCollisionZ(self, kClimbZ);
        // With controlsEnabled false, CharacterClass_S1::Update no longer overwrites the flip from
        // facingLeft, so the flip chosen below stays.
        if (self.GetCurrentAnimationIndex() != C::kClimbAnimation) {
            self.controlsEnabled = false;
            self.SetCurrentAnimationIndex(C::kClimbAnimation, false);
        }
        const std::int32_t last = top->lastSegment;
        // Distance is the sum of dx and dy. While segment 3 is followed at 2 + 9 = 11, segment 4
        // at 1 + 8 = 9 takes over; an equal sum does not. The followed segment's distance is
        // refreshed when the loop reaches it, so lower numbers are compared with the distance of
        // the previous update and higher ones with the new one.
        for (std::int32_t number = 0; number <= last; ++number) {
            const Segment* segment = family.Find(number);
            if (segment == nullptr) continue;
            const float dx = std::fabs(segment->GetPositionX() - self.GetPositionX());
            const float dy = std::fabs(segment->GetPositionY() - self.GetPositionY());
            if (segment->segmentNumber == self.climbIndex) {
                // Only x is tied to the swinging segment; y is left to the velocity set at the
                // end.
                self.SetPositionXY(segment->GetPositionX() - self.climbOffsetX, self.GetPositionY());
                self.SetRotationAngle(segment->GetRotationAngle());
                self.climbDistX = dx;
                self.climbDistY = dy;
            } else if (dx + dy < self.climbDistX + self.climbDistY) {
                self.climbIndex = segment->segmentNumber;
                // Records the gap as it is now, so changing segments causes no sideways jump; the
                // side step below then closes in on the final offset.
                self.climbOffsetX = segment->GetPositionX() - self.GetPositionX();
                self.climbDistX = dx;
                self.climbDistY = dy;
            }
        }
        // Settles beside the vine on the side it came from, facing it.
        if (self.climbOffsetX < 0.0f) {
            // A negative offset means he is to the right of the vine. From -3 it goes to -9 and
            // then -12, while -20 is clamped to -12 in one step. The position follows at the next
            // update. An offset of exactly 0 counts as the left side.
            self.SetFlipHorizontal(true);
            self.climbOffsetX = std::max(self.climbOffsetX - kSideStep, -kSideOffset);
        } else {
            self.SetFlipHorizontal(false);
            self.climbOffsetX = std::min(self.climbOffsetX + kSideStep, kSideOffset);
        }
        // Clears what has built up, so that without a key he hangs still and does not keep falling
        // or climbing.
        self.RemoveAllForces();
        self.SetVelocity(Math::Vector2D(0.0f, 0.0f));
        const bool up = KeyHeld(C::kJumpKey);
        const bool down = KeyHeld(C::kSquatKey);
        if (!up && !down) {
            // The pause is also a signal: Leave does not let go at the bottom while the animation
            // is not playing.
            self.Pause();
            return;
        }
        if (!self.IsPlaying()) self.Play(true);
        const Segment* current = family.Find(self.climbIndex);
        // With both keys held the velocity stays zero although the animation plays. The same goes
        // for an index of -1, when no segment has come near enough to be followed.
        if (current == nullptr || up == down) return;
        // Towards the next segment up or down, so the climber follows the vine's swing.
        const std::int32_t next = up ? self.climbIndex - 1 : self.climbIndex + 1;
        const float vy = up ? kClimbSpeed : -kClimbSpeed;
        // Segment 0 is the top, so up lowers the number. Past either end there is no target and he
        // moves straight up or down. Otherwise, with the current segment at x 300 and the next at
        // 306, going up gives the velocity (6, 4).
        const Segment* target = (up ? self.climbIndex != 0 : self.climbIndex != last) ? family.Find(next) : nullptr;
        const float vx = target != nullptr ? target->GetPositionX() - current->GetPositionX() : 0.0f;
        self.SetVelocity(Math::Vector2D(vx, vy));
    }

    // Each path that returns true has called LeaveClimb first, so controls, rotation and collision
    // are restored before the machine changes state.
    template <class Segment>
    static bool Leave(C& self, const Family<Segment>& family) {
        if (self.dead) {
            self.LeaveClimb();
            return true;
        }
        const Segment* top = family.Find(0);
        // Update does nothing without a top segment, so he has to be let go here or he would stay
        // without controls.
        if (top == nullptr) {
            self.LeaveClimb();
            return true;
        }
        const float topY = top->GetPositionY();
        const float y = self.GetPositionY();
        // On the way in from the top he is above this limit as well; the climbFromTop test keeps
        // the climb out from starting then.
        if (y > topY - kOverTheTop && self.GetCurrentAnimationIndex() != C::kOverTheTopAnimation &&
            !self.climbFromTop) {
            self.SetCurrentAnimationIndex(C::kOverTheTopAnimation, false);
            self.Play(true);
        }
        // Frame 5 ends the climb out, before the frames of the climb in begin. With the top at y
        // 200 he is set down at 236.
        if (self.GetCurrentAnimationIndex() == C::kOverTheTopAnimation &&
            self.GetCurrentFrameIndex() == kOverTheTopStandFrame && !self.climbFromTop) {
            self.SetCurrentAnimationIndex(C::kStandAnimation, false);
            self.SetOldPositionXY(self.GetPositionX(), topY + kStandOnTop);
            self.LeaveClimb();
            return true;
        }
        // Once settled, Update pauses the animation when neither key is held, so a climber at rest
        // keeps hold even if he touches the ground.
        if (!self.IsPlaying()) return false;
        const Segment* bottom = family.Find(top->lastSegment);
        // Ground counts only below the top segment and without the jump key, so starting up from
        // the ground does not end the climb at once.
        const bool landed = self.TouchesGround(0.0f) && !KeyHeld(C::kJumpKey) && y < topY;
        const bool belowTheVine = bottom != nullptr && y < bottom->GetPositionY();
        if (!landed && !belowTheVine) return false;
        self.SetCurrentAnimationIndex(C::kStandAnimation, false);
        if (y > topY + kHopAbove) {
            self.jumpForce = kHopForce;
            self.Jump();
        }
        self.LeaveClimb();
        return true;
    }
};

// The start distances add up to 2000, so the first segment nearer than that is followed, and -1
// matches no segment until then. climbFromTop is left as Grab set it.
void CharacterClass_S1::ClimbEnter(float) {
    climbDistX = 1000.0f;
    climbDistY = 1000.0f;
    climbIndex = -1;
    climbOffsetX = 0.0f;
    chargeCounter = 0;
    StopCollidingWithVines(*this);
}

using Climb = CharacterClass_S1Climbing;

// The elapsed time is ignored: settling frames and side steps count calls. Each family needs its
// own functions, as its constant selects both the segment class and the names to look up.
void CharacterClass_S1::ClimbUpdateV(float) { Climb::Update(*this, kV); }
void CharacterClass_S1::ClimbUpdateVa(float) { Climb::Update(*this, kVa); }
void CharacterClass_S1::ClimbUpdateVb(float) { Climb::Update(*this, kVb); }
void CharacterClass_S1::ClimbUpdateVc(float) { Climb::Update(*this, kVc); }
void CharacterClass_S1::ClimbUpdateVd(float) { Climb::Update(*this, kVd); }
void CharacterClass_S1::ClimbUpdateVe(float) { Climb::Update(*this, kVe); }
// Passing true is what permits the squat on top of the vine; the air versions pass false and can
// only catch it by touch.
bool CharacterClass_S1::GroundToV(float) { return Climb::Grab(*this, kV, true); }
bool CharacterClass_S1::GroundToVa(float) { return Climb::Grab(*this, kVa, true); }
bool CharacterClass_S1::GroundToVb(float) { return Climb::Grab(*this, kVb, true); }
bool CharacterClass_S1::GroundToVc(float) { return Climb::Grab(*this, kVc, true); }
bool CharacterClass_S1::GroundToVd(float) { return Climb::Grab(*this, kVd, true); }
bool CharacterClass_S1::GroundToVe(float) { return Climb::Grab(*this, kVe, true); }
bool CharacterClass_S1::AirToV(float) { return Climb::Grab(*this, kV, false); }
bool CharacterClass_S1::AirToVa(float) { return Climb::Grab(*this, kVa, false); }
bool CharacterClass_S1::AirToVb(float) { return Climb::Grab(*this, kVb, false); }
bool CharacterClass_S1::AirToVc(float) { return Climb::Grab(*this, kVc, false); }
bool CharacterClass_S1::AirToVd(float) { return Climb::Grab(*this, kVd, false); }
bool CharacterClass_S1::AirToVe(float) { return Climb::Grab(*this, kVe, false); }
bool CharacterClass_S1::LeaveV(float) { return Climb::Leave(*this, kV); }
bool CharacterClass_S1::LeaveVa(float) { return Climb::Leave(*this, kVa); }
bool CharacterClass_S1::LeaveVb(float) { return Climb::Leave(*this, kVb); }
bool CharacterClass_S1::LeaveVc(float) { return Climb::Leave(*this, kVc); }
bool CharacterClass_S1::LeaveVd(float) { return Climb::Leave(*this, kVd); }
bool CharacterClass_S1::LeaveVe(float) { return Climb::Leave(*this, kVe); }
