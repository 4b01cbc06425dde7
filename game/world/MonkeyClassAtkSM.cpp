// AtkSM: the monkey waits hidden, drops onto its branch and fades in, throws, waits, is
// stunned by a knock, falls and dies after enough of them, and hides again whenever the
// character goes back.
#include "game/app/StateMachineTable.h"
#include "game/world/MonkeyClass.h"
#include "game/world/WorldObject.h"

#include "collision/DynamicObject.h"
#include "framework/GameRandom.h"

namespace {

// Feeds two tables to BuildAtkSM, which makes a machine that begins in IDLE and works on its
// owner. Enter steps set up animation, sound and collision, update steps count frames or react to
// the sprite's frame, and the conditions read those results together with the character's x.
// `counter` times both START and the attack cycle, while `hits` against `hitsHandled` tells a
// fresh knock from an answered one. State rows carry no number, so they must stay in the order of
// the State enum.
const StateRow<MonkeyClass> kStates[] = {
    {"START", 0.0f, &MonkeyClass::StartEnter, &MonkeyClass::StartUpdate, nullptr},
    {"DELAY", 0.0f, &MonkeyClass::DelayEnter, &MonkeyClass::DelayUpdate, nullptr},
    {"STUN", 0.0f, &MonkeyClass::StunEnter, &MonkeyClass::StunUpdate, nullptr},
    {"IDLE", 0.0f, &MonkeyClass::IdleEnter, nullptr, nullptr},
    {"DEAD", 0.0f, &MonkeyClass::DeadEnter, &MonkeyClass::DeadUpdate, nullptr},
    {"ATK", 0.0f, &MonkeyClass::AttackEnter, &MonkeyClass::AttackUpdate, nullptr},
};

// Every state but IDLE and DEAD leads to IDLE when the character goes back; DEAD has no way out,
// so the body stays.
const TransitionRow<MonkeyClass> kTransitions[] = {
    {MonkeyClass::kStart, MonkeyClass::kAttack, &MonkeyClass::StartedLongEnough, 0.0f},
    {MonkeyClass::kStart, MonkeyClass::kIdle, &MonkeyClass::CharacterLeft, 0.0f},
    {MonkeyClass::kStart, MonkeyClass::kStun, &MonkeyClass::KnockedAndAnswered, 0.0f},
    {MonkeyClass::kDelay, MonkeyClass::kAttack, &MonkeyClass::DelayOver, 0.0f},
    {MonkeyClass::kDelay, MonkeyClass::kIdle, &MonkeyClass::CharacterLeft, 0.0f},
    {MonkeyClass::kDelay, MonkeyClass::kStun, &MonkeyClass::Knocked, 0.0f},
    {MonkeyClass::kDelay, MonkeyClass::kDead, &MonkeyClass::Fallen, 0.0f},
    {MonkeyClass::kStun, MonkeyClass::kDead, &MonkeyClass::Fallen, 0.0f},
    {MonkeyClass::kStun, MonkeyClass::kAttack, &MonkeyClass::StunOver, 0.0f},
    {MonkeyClass::kStun, MonkeyClass::kIdle, &MonkeyClass::CharacterLeft, 0.0f},
    {MonkeyClass::kIdle, MonkeyClass::kStart, &MonkeyClass::CharacterBack, 0.0f},
    {MonkeyClass::kAttack, MonkeyClass::kDelay, &MonkeyClass::ThrowDone, 0.0f},
    {MonkeyClass::kAttack, MonkeyClass::kIdle, &MonkeyClass::CharacterLeft, 0.0f},
    {MonkeyClass::kAttack, MonkeyClass::kStun, &MonkeyClass::Knocked, 0.0f},
    {MonkeyClass::kAttack, MonkeyClass::kDead, &MonkeyClass::Fallen, 0.0f},
};

} // namespace

Core::SmartPointer<MonkeyClass::Machine> MonkeyClass::BuildAtkSM(MonkeyClass* owner) {
    return BuildStateMachine(kStates, kTransitions, kIdle, 0.0f, owner, "AtkSM");
}

namespace {

// The monkey's branch height, where it waits hidden and drops from.
constexpr float kPerchY = 115.0f;
// Where the character shows up and goes away again.
constexpr double kShowX = 450.0;
// Lower than kShowX on purpose of the rule: at x = 420 a hidden monkey stays hidden and a shown
// one stays shown, so small steps around one limit do not restart it.
constexpr double kHideX = 400.0;
constexpr std::int32_t kStartFrames = 180;
constexpr std::int32_t kDelayFrames = 80;
constexpr double kGroundY = -200.0;
constexpr std::int32_t kThrowFrame = 6;
constexpr std::int32_t kThrowEndFrame = 10;
constexpr std::int32_t kStunEndFrame = 9;
constexpr std::int32_t kControlsBackFrame = 5;
constexpr std::int32_t kBodyFrame = 6;

// Without a character the answer is 0, which is below kHideX: the monkey hides, or stays hidden.
double CharacterX() {
    const Kelvane::Sprite* character = WorldObject::FindCharacterSprite();
    return character != nullptr ? character->GetPositionX() : 0.0;
}

void SetCharacterCollision(Kelvane::GameObject& object, bool collides) {
    if (Collision2D::DynamicObject* collision = object.GetCollisionObject()) {
        collision->SetCanCollid(MonkeyClass::kCharacterZ, collides);
    }
}

} // namespace

// Hidden at its branch height, showing the first frame of the throw.
void MonkeyClass::Hide() {
    SetOldPositionXY(static_cast<float>(GetPositionX()), kPerchY);
    SetOpacity(0.0f);
    SetCurrentAnimationIndex(kThrowAnimation, false);
    SetCurrentFrameIndex(0, false);
    Pause();
}

void MonkeyClass::StartEnter(float) {
    counter = 0;
    Hide();
    SetCharacterCollision(*this, true);
    WorldObject::AddGravity(*this, kFallGravity);
    ReturnSpear();
}

void MonkeyClass::StartUpdate(float) {
    WorldObject::FadeIn(*this);
    ++counter;
}

void MonkeyClass::DelayEnter(float) {
    SetCurrentFrameIndex(0, false);
    Pause();
}

void MonkeyClass::DelayUpdate(float) { ++counter; }

void MonkeyClass::StunEnter(float) {
    SetCurrentAnimationIndex(kKnockAnimation, false);
    Play(true);
    WorldObject::PlaySound("knock");
    WorldObject::PauseSound("monkey_attack");
    WorldObject::PlaySound("monkey_fall");
}

// From the second knock on, the monkey stops colliding with the character and takes the falling Z,
// repeated on each update until the state changes. After a first knock the controls come back at
// frame 5, and the animation is held from frame 9, where StunOver can end the stun.
void MonkeyClass::StunUpdate(float) {
    if (hits >= kHitsToFall) {
        SetCharacterCollision(*this, false);
        if (Collision2D::DynamicObject* collision = GetCollisionObject()) collision->SetZCollision(kFallingZ);
        GiveBackControls();
    }
    const std::int32_t frame = GetCurrentFrameIndex();
    if (frame >= kStunEndFrame) Pause();
    if (frame == kControlsBackFrame) GiveBackControls();
}

void MonkeyClass::IdleEnter(float) {
    Hide();
    // Both counts go back together; clearing only one would leave them unequal and read as a new
    // knock on return.
    hits = 0;
    hitsHandled = 0;
    ResetProjectileSerial();
}

void MonkeyClass::DeadEnter(float) {
    WorldObject::PlaySound("monkey_die");
    SetCurrentAnimationIndex(kDyingAnimation, false);
    Play(true);
    WorldObject::PauseSound("monkey_attack");
}

void MonkeyClass::DeadUpdate(float) {
    if (GetCurrentFrameIndex() != kBodyFrame) return;
    SetCurrentAnimationIndex(kBodyAnimation, false);
    Pause();
}

void MonkeyClass::AttackEnter(float) {
    // DELAY does not reset this count, so the wait runs from the start of the attack. With
    // attackDelay = 20, DelayOver needs more than 100, that is 101 counted updates, the throwing
    // ones included.
    counter = 0;
    thrown = false;
    attackDelay = Kelvane::RandomInteger(kMaximumAttackDelay);
    SetCurrentAnimationIndex(kThrowAnimation, false);
    Play(true);
}

void MonkeyClass::AttackUpdate(float) {
    ++counter;
    // Frame 6 can last several updates; `thrown` keeps the attack to one projectile.
    if (GetCurrentFrameIndex() != kThrowFrame || thrown) return;
    WorldObject::PlaySound("monkey_attack");
    Throw();
    thrown = true;
    AdvanceProjectileSerial();
}

bool MonkeyClass::StartedLongEnough(float) { return counter > kStartFrames; }

bool MonkeyClass::CharacterLeft(float) { return CharacterX() < kHideX; }

bool MonkeyClass::CharacterBack(float) { return CharacterX() > kShowX; }

// A knock taken during the fade-in is not lost: the counts stay unequal, and it is answered once
// the opacity reaches 1.
bool MonkeyClass::Knocked(float) { return hits != hitsHandled && GetOpacity() >= 1.0f; }

// This condition changes state: a true result uses the knock up, so asking again gives false until
// another one is counted.
bool MonkeyClass::KnockedAndAnswered(float dt) {
    if (!Knocked(dt)) return false;
    hitsHandled = hits;
    return true;
}

bool MonkeyClass::DelayOver(float) { return counter > attackDelay + kDelayFrames; }

// Branches share the ground's line id, so touching the line is not enough; the height below -200
// tells the ground from the branch.
bool MonkeyClass::Fallen(float) { return WorldObject::IsOnLine(*this, kGroundLine) && GetPositionY() < kGroundY; }

// With hits = 1 at frame 9 the knock is marked answered and the attacks resume. With hits = 2 this
// stays false, and STUN lasts until the monkey has fallen or the character leaves.
bool MonkeyClass::StunOver(float) {
    if (GetCurrentFrameIndex() < kStunEndFrame || hits >= kHitsToFall) return false;
    hitsHandled = hits;
    return true;
}

bool MonkeyClass::ThrowDone(float) { return GetCurrentFrameIndex() >= kThrowEndFrame; }
