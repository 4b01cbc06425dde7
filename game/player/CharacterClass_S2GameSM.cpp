// The last stage character's game machine: play, the ending (credits over scrolling cliff
// walls, until the fade is complete) and the closing scene, which hands the game back to
// the menu through its food value.
#include "collision/DynamicObject.h"
#include "framework/FindObject.h"
#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "game/app/Camera0Class_S2.h"
#include "game/app/MyGame.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_S2.h"
#include "game/player/CharacterGameSteps.h"
#include "game/player/CharacterNeighbours.h"

#include <string>

namespace {

using C = CharacterClass_S2;
using CharacterNeighbours::FindSprite;

constexpr float kWinTime = 2.0f;

// The array index of a row is its state number, so TRANSIT, PLAY and WIN must stay in the order
// that C::kTransit, C::kPlay and C::kWin count in. TRANSIT comes first here although it is the
// last state to be reached.
const StateRow<C> kStates[] = {
    {"TRANSIT", 0.0f, &C::TransitEnter, &C::TransitUpdate, nullptr},
    {"PLAY", 0.0f, &C::PlayEnter, &C::PlayUpdate, nullptr},
    {"WIN", kWinTime, &C::WinEnter, &C::WinUpdate, nullptr},
};

// One way only: play, ending, closing scene. No row leaves kTransit, so the closing scene keeps
// updating until something outside this machine reacts to the food value.
const TransitionRow<C> kTransitions[] = {
    {C::kPlay, C::kWin, &C::TouchesGoal, 0.0f},
    {C::kWin, C::kTransit, &C::FadedOut, 0.0f},
};

constexpr double kFadeStep = 0.01;
constexpr std::int32_t kFastestWalls = 56;
// The cliff walls wrap this far above and below the camera.
constexpr float kWallWrap = 600.0f;
// A credit page waits this far below the camera and leaves this far above it.
constexpr float kPageDistance = 800.0f;
constexpr float kPageEase = 12.0f;
constexpr std::int32_t kPageFrames = 180;
constexpr std::int32_t kPageRise = 2;
constexpr std::int32_t kLastPage = 9;
constexpr double kCreditFade = 0.04;
constexpr std::uint8_t kWalkZ = 1;
// The closing scene.
constexpr float kDancerSpeed = 4.0f;
constexpr float kRise = 1.2f;
constexpr float kMessageEase = 16.0f;
constexpr std::int32_t kClosingFrames = -360;
constexpr float kGameOverFood = -110.0f;

// The sum is formed in double and rounded to float once. Repeated steps therefore need not land
// exactly on 0 or 1, which is why the callers compare with < and <= instead of testing for
// equality.
float Step(float value, double step) { return static_cast<float>(static_cast<double>(value) + step); }

// The test comes before the addition, so the last step may carry the value slightly past 1. From 0
// a full fade takes about 100 calls.
void FadeInStep(Kelvane::GameObject& object) {
    if (object.GetOpacity() < 1.0f) object.SetOpacity(Step(object.GetOpacity(), kFadeStep));
}

// Builds names such as "rcliff0" from prefix and index. The result can be null, so callers have to
// check each sprite.
Kelvane::Sprite* FindNumbered(const char* prefix, int index) {
    const std::string name = prefix + std::to_string(index);
    return FindSprite(name.c_str());
}

} // namespace

Core::SmartPointer<C::Machine> BuildCharacterGameSM_S2(CharacterClass_S2* owner) {
    return BuildStateMachineAs<CharacterClass>(kStates, kTransitions, C::kPlay, 0.0f, owner, "GameSM");
}

void CharacterClass_S2::PlayEnter(float) { CharacterSteps::PlayEnter(); }

void CharacterClass_S2::PlayUpdate(float) {
    const Kelvane::CollisionData data = GetCollisionData();
    // Recomputed on every update: the controls are off only while the goal segment is touched
    // without the ground segment, and come back as soon as that ends.
    controlsEnabled = !(data.IsCollidedWithLineSegment(kGoalSegment) && !data.IsCollidedWithLineSegment(kGroundSegment));
    CharacterSteps::PlayUpdate();
}

// A condition with a side effect: on contact it also stores the falling speed for WinUpdate. A
// vertical velocity of -12.7 becomes a fallSpeed of 12, so the walls start at about the pace of
// the fall.
bool CharacterClass_S2::TouchesGoal(float) {
    if (!GetCollisionData().IsCollidedWithLineSegment(kGoalSegment)) return false;
    Math::Vector2D velocity;
    GetVelocity(velocity);
    fallSpeed = static_cast<std::int32_t>(-velocity.y);
    return true;
}

bool CharacterClass_S2::FadedOut(float) {
    const Kelvane::Sprite* fade = FindSprite("fade");
    // A missing "fade" sprite counts as not faded, which keeps the machine in WIN. Nothing in this
    // state raises that opacity; the condition only watches it.
    return fade != nullptr && fade->GetOpacity() >= 1.0f;
}

void CharacterClass_S2::WinEnter(float) {
    won = true;
    if (auto* torch = Kelvane::FindObject<Kelvane::ParticleSystem>("torch")) {
        torch->SetVisible(true);
        torch->Reset();
    }
    const Camera0Class_S2* camera = Kelvane::FindObject<Camera0Class_S2>("camera0");
    if (Kelvane::Sprite* credit = FindSprite("credit")) {
        credit->SetVisible(true);
        // Starts the first page below the view, where the easing in WinUpdate picks it up.
        if (camera != nullptr) credit->SetPositionY(camera->GetPositionY() - kPageDistance);
    }
    endingFrames = 0;
}

// Two fields drive the credits. creditPage is the page wanted, while the sprite's frame index is
// the page shown; equal means the page is arriving or resting, different means it is leaving.
// endingFrames counts the rest in the first case and serves as the rising speed in the second, so
// it must be zeroed at each change between them.
void CharacterClass_S2::WinUpdate(float) {
    const Camera0Class_S2* camera = Kelvane::FindObject<Camera0Class_S2>("camera0");
    Kelvane::Sprite* credit = FindSprite("credit");
    if (camera == nullptr || credit == nullptr) return;
    const float cx = camera->GetPositionX();
    const float cy = camera->GetPositionY();

    // Gains one per update: from 12 it takes 44 updates to reach 56. A higher starting speed is
    // left as it is.
    if (fallSpeed < kFastestWalls) ++fallSpeed;
    for (int i = 0; i < 2; ++i) {
        Kelvane::Sprite* right = FindNumbered("rcliff", i);
        Kelvane::Sprite* left = FindNumbered("lcliff", i);
        for (Kelvane::Sprite* wall : {right, left}) {
            if (wall != nullptr) wall->SetVelocity(Math::Vector2D(0.0f, static_cast<float>(fallSpeed)));
        }
        // Only the right wall's height is tested and the left one is moved along with it, so the
        // pair stays level. A missing right wall means that its left partner does not wrap either.
        if (right != nullptr && right->GetPositionY() >= cy + kWallWrap) {
            right->SetPositionY(cy - kWallWrap);
            if (left != nullptr) left->SetPositionY(cy - kWallWrap);
        }
    }

    // Reached once page 9 has had its time and creditPage is 10. That update passes the check
    // below, switches off the ground collision and sets creditPage to 11; later updates only fade
    // the sprite and return, leaving it with the velocity it last got.
    if (creditPage > kLastPage) {
        if (credit->GetOpacity() > 0.0f) credit->SetOpacity(Step(credit->GetOpacity(), -kCreditFade));
        // The controls go off only when the last page has faded completely, about 25 updates after
        // the fade begins at full opacity.
        if (credit->GetOpacity() <= 0.0f) controlsEnabled = false;
        if (creditPage > kLastPage + 1) return;
        // The credits are over: the character falls through the ground below.
        creditPage = kLastPage + 2;
        if (Collision2D::DynamicObject* own = GetCollisionObject()) own->SetCanCollid(kWalkZ, false);
    }
    credit->SetPositionX(cx);
    const std::int32_t frame = credit->GetCurrentFrameIndex();
    // Closes a twelfth of the remaining gap each time: from 800 below, the first step is about
    // 66.7 and leaves about 733.3. The count of 180 runs from the first of these steps, so it
    // includes the approach.
    if (frame == creditPage) {
        if (credit->GetPositionY() < cy)
            credit->SetPositionY(credit->GetPositionY() + (cy - credit->GetPositionY()) / kPageEase);
        // Counted also once the view, still coming down, has passed the page: the page is
        // in place then, and would otherwise never turn.
        ++endingFrames;
    }
    // The reset must come before the next block, which runs in this same update and starts the
    // rise from zero.
    if (endingFrames >= kPageFrames && frame == creditPage) {
        endingFrames = 0;
        ++creditPage;
    }
    // The page leaves with growing speed: 2, 4, 6 and so on, until it is 800 above the camera.
    if (frame != creditPage && credit->GetPositionY() < cy + kPageDistance) {
        endingFrames += kPageRise;
        credit->SetVelocity(Math::Vector2D(0.0f, static_cast<float>(endingFrames)));
    }
    // endingFrames > 0 limits this to a page that has been rising. The sprite is stopped, put back
    // below the view and only then given the new frame, so the change of page happens out of
    // sight.
    if (credit->GetPositionY() >= cy + kPageDistance && endingFrames > 0) {
        endingFrames = 0;
        credit->SetVelocity(Math::Vector2D(0.0f, 0.0f));
        credit->SetPositionY(cy - kPageDistance);
        credit->SetCurrentFrameIndex(creditPage, false);
    }
}

void CharacterClass_S2::TransitEnter(float) {
    // Both counters are reused by the closing scene with another meaning, and the credits leave
    // creditPage at 11. Without the reset the countdown to -360 would start too high and last
    // longer.
    endingFrames = 0;
    creditPage = 0;
    Kelvane::Sprite* fruit = FindSprite("fruit");
    Kelvane::Sprite* message = FindSprite("msg");
    Kelvane::Sprite* dancer = FindSprite("dancer");
    if (fruit != nullptr) {
        fruit->SetPositionXY(128.0f, 0.0f);
        fruit->SetOpacity(0.0f);
    }
    if (message != nullptr) {
        message->SetPositionXY(0.0f, -300.0f);
        message->SetOpacity(0.0f);
    }
    if (dancer != nullptr) {
        dancer->SetPositionXY(-500.0f, 20.0f);
        dancer->SetOpacity(0.0f);
        dancer->SetVelocity(Math::Vector2D(kDancerSpeed, 0.0f));
    }
}

void CharacterClass_S2::TransitUpdate(float) {
    Kelvane::Sprite* fruit = FindSprite("fruit");
    Kelvane::Sprite* message = FindSprite("msg");
    Kelvane::Sprite* dancer = FindSprite("dancer");
    // All three sprites are required: if one is missing the scene stands still and the food value
    // is never set.
    if (fruit == nullptr || message == nullptr || dancer == nullptr) return;
    // One after the other: the dancer begins to appear only when the fruit is fully opaque, though
    // it has been moving since TransitEnter.
    if (fruit->GetOpacity() < 1.0f)
        FadeInStep(*fruit);
    else
        FadeInStep(*dancer);
    // Everything below waits until the dancer, coming from x -500, has reached the middle.
    if (dancer->GetPositionX() < 0.0f) return;
    ++endingFrames;
    --creditPage;
    // The speed grows with each update: 1.2, 2.4, 3.6 and so on. The zero x part also ends the
    // dancer's walk.
    const Math::Vector2D rise(0.0f, kRise * static_cast<float>(endingFrames));
    dancer->SetVelocity(rise);
    fruit->SetVelocity(rise);
    FadeInStep(*message);
    const float y = message->GetPositionY();
    // Moves a sixteenth of the way to 0 each time: -300 becomes -281.25, then about -263.7.
    message->SetPositionXY(0.0f, y - y / kMessageEase);
    // True from the 360th update after the dancer's arrival, and on each one after it, so the food
    // value is written again every time.
    if (creditPage <= kClosingFrames) {
        if (MyGame* game = GetMyGame()) game->food = kGameOverFood;
    }
}
