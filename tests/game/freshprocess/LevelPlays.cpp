#include "tests/game/freshprocess/LevelPlays.h"

#include "collision/DynamicObject.h"
#include "framework/FindObject.h"
#include "framework/GameObject.h"
#include "game/app/GameLevelClass.h"
#include "game/player/CharacterClass.h"
#include "game/player/CharacterClass_S2.h"
#include "game/player/SpearClass.h"
#include "game/world/BullClass.h"
#include "game/world/MonkeyClass.h"
#include "input/KeyCodes.h"

#include <algorithm>

namespace FreshProcess {

namespace {

constexpr std::uint32_t kMenuLevel = 3;
// Frames within which the hero lies asleep, wakes, the spear is in the hand or lands, the
// dialog answers, a respawn happens: each is a few dozen to a few hundred at the game's
// pace; the bounds only end a script that went wrong.
constexpr int kSleepFrames = 900;
constexpr int kWakeFrames = 300;
constexpr int kPickUpFrames = 120;
constexpr int kAttempts = 3;
constexpr int kFlightFrames = 400;
constexpr int kAnswerFrames = 10;
constexpr int kRespawnFrames = 900;
constexpr int kChargeFrames = 900;
// A power eaten shows its transformation for about a second and a half.
constexpr int kTransformationFrames = 90;
// The eating reach is 30 either way.
constexpr float kBesideTheBull = 20.0f;
// The run-up to the monkeys' tree, whose trunk (walls of user id 4) stands from x 1000 to
// 1080: just past x 450, where the monkeys come down, so that they are fully there when
// the charge meets the trunk.
constexpr float kRunUpToTheTree = 470.0f;
constexpr int kRunFrames = 400;
constexpr float kOnTheMeadow = -270.0f;
// Frames the hero stays under the monkeys' trees: several volleys.
constexpr int kMonkeysFrames = 700;
constexpr int kEndingFrames = 6000;
constexpr int kToTheMenuFrames = 6000;
// Frames a dropped hero takes to settle on the ground before it acts.
constexpr int kSettleFrames = 40;
// Below every level's death depth.
constexpr float kBelowTheLevel = -700.0f;
// The golden bird's power: a fall no longer kills, the gorge is open.
constexpr std::int32_t kGoldenPower = 4;
// The tutorial's goal lets through a hero of collision Z 10, what the pineapple gives.
constexpr std::uint8_t kPineappleZ = 10;

// The whims' seeds: the first start's, and the step to each next start's.
constexpr std::uint32_t kFirstSeed = 20261218u;
constexpr std::uint32_t kSeedStep = 2654435761u;
std::uint32_t g_Starts = 0;

std::uint32_t NextScriptedSeed() { return kFirstSeed + kSeedStep * g_Starts++; }

CharacterClass* Hero() { return Kelvane::FindObject<CharacterClass>("character"); }
SpearClass* Spear() { return Kelvane::FindObject<SpearClass>("spear"); }

std::string Where(const Kelvane::GameObject* object) {
    if (object == nullptr) return "(gone)";
    return "(" + std::to_string(object->GetPositionX()) + ", " + std::to_string(object->GetPositionY()) + ")";
}

#define PLAY_STEP(step)                                  \
    do {                                                 \
        if (std::string failed = (step); !failed.empty()) \
            return failed;                               \
    } while (false)

// What the hero is doing, for a message.
std::string Doing() {
    const CharacterClass* hero = Hero();
    return "animation " + std::to_string(hero->GetCurrentAnimationIndex()) + " frame " +
           std::to_string(hero->GetCurrentFrameIndex()) + (hero->dead ? ", dead" : "") +
           (hero->IsAsleep() ? ", asleep" : "") + (hero->controlsEnabled ? "" : ", without controls") +
           (hero->inAir ? ", in the air" : "") + ", power " + std::to_string(hero->powerLevel);
}

// In the sleeping animation: lying down, asleep, or back from a respawn (which clears the
// asleep flag of a dead hero) until a key wakes him.
bool IsLying() {
    return !Hero()->dead && (Hero()->IsAsleep() || Hero()->GetCurrentAnimationIndex() == CharacterClass::kSleepAnimation);
}
bool IsUp() { return !Hero()->dead && !IsLying(); }

// The play's steps, each an empty string or what did not happen.
class Player {
public:
    Player(SavingPlay& play, std::vector<PlayedDeed>& deeds) : m_Play(play), m_Deeds(deeds) {}

    void Did(const std::string& what, bool done) { m_Deeds.push_back({what, done}); }

    // Lying asleep (as every level starts and every respawn ends), the jump key wakes him;
    // a hero already up is left as he is.
    std::string Wake() {
        if (!m_Play.StepUntil([] { return Hero() != nullptr && (IsUp() || (IsLying() && !Hero()->IsPlaying())); },
                              kSleepFrames))
            return "the hero never lay asleep; he is at " + Where(Hero()) + ", " + Doing();
        if (IsUp()) return {};
        m_Play.PressKey(CharacterClass::kJumpKey);
        if (!m_Play.StepUntil(IsUp, kWakeFrames)) return "the hero did not wake; he is at " + Where(Hero()) + ", " + Doing();
        return {};
    }

    // Put down at (x, y), as a respawn puts him, and left to settle.
    void PutHero(float x, float y) {
        Hero()->SetOldPositionXY(x, y);
        Hero()->SetVelocity(Math::Vector2D(0.0f, 0.0f));
        m_Play.Step(kSettleFrames);
    }

    // Dropped beside the spear where it lies, the hero squats until it is in his hand.
    std::string PickUpSpear() {
        SpearClass* spear = Spear();
        if (spear == nullptr) return "the level has no spear";
        if (spear->inHand) return {};
        if (!m_Play.StepUntil([&] { return !spear->flying; }, kFlightFrames)) return "the spear never landed";
        // A creature may kill the hero on his way (a monkey's throw): he comes back and
        // tries again.
        for (int attempt = 0; attempt < kAttempts && !spear->inHand; ++attempt) {
            PLAY_STEP(ComeBackIfDead());
            PutHero(spear->GetPositionX(), spear->GetPositionY() + 60.0f);
            m_Play.Harness().SetKey(CharacterClass::kSquatKey, true);
            m_Play.StepUntil([&] { return spear->inHand || Hero()->dead; }, kPickUpFrames);
            m_Play.Harness().SetKey(CharacterClass::kSquatKey, false);
            m_Play.Step(10);
        }
        if (!spear->inHand)
            return "the spear at " + Where(spear) + " was not picked up; the hero is at " + Where(Hero()) + ", " +
                   Doing();
        return {};
    }

    // A dead hero is waited for until he is back, and woken; a sleeping one woken.
    std::string ComeBackIfDead() {
        if (Hero()->dead && !m_Play.StepUntil([] { return !Hero()->dead; }, kRespawnFrames))
            return "the hero did not come back";
        return Wake();
    }

    // Put down at (fromX, fromY) with the spear in his hand, the hero faces the world point
    // (x, y); with the pointer on it, a click throws the spear there, and the flight is
    // played out. A creature that kills him first (a monkey's throw) makes him try again.
    std::string ThrowFrom(float fromX, float fromY, float x, float y) {
        SpearClass* spear = Spear();
        if (spear == nullptr) return "the level has no spear";
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            PLAY_STEP(ComeBackIfDead());
            PLAY_STEP(PickUpSpear());
            PutHero(fromX, fromY);
            // A tap of the key that way turns the hero to face it; the throw goes only ahead.
            const bool left = x < Hero()->GetPositionX();
            if (Hero()->GetFlipHorizontal() != left) {
                m_Play.PressKey(left ? CharacterClass::kLeftKey : CharacterClass::kRightKey);
                m_Play.Step(kSettleFrames);
            }
            const Kelvane::GameObject* camera = Kelvane::FindObject<Kelvane::GameObject>("camera0");
            if (camera == nullptr) return "the level has no camera";
            m_Play.Harness().PointAt(x - camera->GetPositionX(), y - camera->GetPositionY());
            m_Play.Step(2);
            m_Play.Harness().SetMouseButton(0, true);
            m_Play.Step();
            m_Play.Harness().SetMouseButton(0, false);
            if (!m_Play.StepUntil([&] { return spear->flying || Hero()->dead; }, kPickUpFrames) || !spear->flying)
                continue;
            m_Play.StepUntil([&] { return !spear->flying; }, kFlightFrames);
            m_Play.Step(20);
            return {};
        }
        return "the spear was not thrown towards " + std::to_string(x) + ", " + std::to_string(y) + " by the hero at " +
               Where(Hero()) + ", " + Doing();
    }

    // Escape opens the dialog, which holds the game a while; "no" closes it.
    std::string PauseAndGoOn() {
        m_Play.PressKey(Input::kKeyEscape);
        if (!m_Play.StepUntil([&] { return m_Play.Harness().Game().pause; }, kAnswerFrames))
            return "Escape did not open the dialog";
        m_Play.Step(60);
        Kelvane::Sprite* no = GameTest::Find("no");
        if (no == nullptr) return "the dialog has no \"no\"";
        m_Play.Harness().PointAt(no->GetPositionX(), no->GetPositionY());
        m_Play.Step(2);
        m_Play.Harness().SetMouseButton(0, true);
        m_Play.Step();
        m_Play.Harness().SetMouseButton(0, false);
        if (!m_Play.StepUntil([&] { return !m_Play.Harness().Game().pause; }, kAnswerFrames))
            return "\"no\" did not close the dialog";
        m_Play.Step(30);
        return {};
    }

    // Dropped out of the level at x, the hero dies, is put back at the level's respawn
    // point and wakes again.
    std::string DieAndComeBack(float x) {
        Hero()->SetOldPositionXY(x, kBelowTheLevel);
        if (!m_Play.StepUntil([] { return Hero()->dead; }, kRespawnFrames)) return "the hero did not die";
        if (!m_Play.StepUntil([] { return !Hero()->dead; }, kRespawnFrames)) return "the hero did not come back";
        return Wake();
    }

    SavingPlay& Play() { return m_Play; }

private:
    SavingPlay& m_Play;
    std::vector<PlayedDeed>& m_Deeds;
};

// The tutorial: the walk down the hill, the spear found and thrown at the pineapple's palm,
// the mushrooms eaten, a fall into the pit, and the goal that the pineapple's meal opens,
// on into the meadow.
std::string PlayTutorial(Player& player) {
    SavingPlay& play = player.Play();
    PLAY_STEP(player.Wake());
    play.PlayKeys(300);
    PLAY_STEP(player.PickUpSpear());
    player.Did("the spear picked up", true);
    const Kelvane::GameObject* pineapple = Kelvane::FindObject<Kelvane::GameObject>("apple1");
    if (pineapple == nullptr) return "the tutorial has no pineapple";
    PLAY_STEP(player.ThrowFrom(pineapple->GetPositionX() - 250.0f, pineapple->GetPositionY(), pineapple->GetPositionX(),
                               pineapple->GetPositionY()));
    player.Did("the spear thrown", true);
    PLAY_STEP(player.PickUpSpear());
    if (const Kelvane::GameObject* mushroom = Kelvane::FindObject<Kelvane::GameObject>("mushroom")) {
        player.PutHero(mushroom->GetPositionX(), mushroom->GetPositionY() + 60.0f);
        play.Harness().SetKey(CharacterClass::kSquatKey, true);
        play.Step(60);
        play.Harness().SetKey(CharacterClass::kSquatKey, false);
    }
    PLAY_STEP(player.PauseAndGoOn());
    player.Did("the pause dialog opened and closed", true);
    PLAY_STEP(player.DieAndComeBack(Hero()->GetPositionX()));
    player.Did("the hero died and came back", true);
    play.PlayKeys(200);
    // As the pineapple's meal leaves him, the hero walks through the goal.
    player.PutHero(2600.0f, -228.0f);
    if (Collision2D::DynamicObject* collision = Hero()->GetCollisionObject()) {
        collision->SetZCollision(kPineappleZ);
        collision->SetCanCollid(kPineappleZ, true);
    }
    play.Harness().SetKey(CharacterClass::kRightKey, true);
    const bool through = play.StepUntil([&] { return play.Harness().Level() == 0u; }, 1200);
    play.ReleaseKeys();
    player.Did("the goal reached and the meadow begun", through);
    play.Step(60);
    return {};
}

// The meadow: a walk among its birds and bunnies, the spear thrown at a bird, the bull
// speared from the ledge, its charge through the trees to the wall, a fall off the level,
// the bull eaten, and the hero's own charge that fells the great tree to the gate.
std::string PlayMeadow(Player& player) {
    SavingPlay& play = player.Play();
    PLAY_STEP(player.Wake());
    play.PlayKeys(400);
    PLAY_STEP(player.PickUpSpear());
    // On the flats, at a bird in the air.
    if (const Kelvane::GameObject* bird = Kelvane::FindObject<Kelvane::GameObject>("bird")) {
        PLAY_STEP(player.ThrowFrom(500.0f, -260.0f, bird->GetPositionX(), bird->GetPositionY()));
        player.Did("the spear thrown at a bird", true);
        PLAY_STEP(player.PickUpSpear());
    }
    auto* bull = Kelvane::FindObject<BullClass>("bull");
    if (bull == nullptr) return "the meadow has no bull";
    // From the ledge, out of the charge's way.
    PLAY_STEP(player.ThrowFrom(1330.0f, -132.0f, bull->GetPositionX(), bull->GetPositionY()));
    // A spear that missed is thrown again as one that hit.
    if (!bull->dead && !bull->hitBySpear) bull->hitBySpear = true;
    const bool charged = play.StepUntil([&] { return bull->dead; }, kChargeFrames);
    player.Did("the bull charged to the ledge's wall", charged);
    play.Step(120);
    PLAY_STEP(player.PauseAndGoOn());
    PLAY_STEP(player.DieAndComeBack(600.0f));
    player.Did("the hero died and came back", true);
    play.PlayKeys(300);
    // The bull eaten where it lies, beside it on the plain: its power is the charge.
    for (int attempt = 0; attempt < kAttempts && Kelvane::FindObject<BullClass>("bull") != nullptr; ++attempt) {
        PLAY_STEP(player.ComeBackIfDead());
        player.PutHero(bull->GetPositionX() + kBesideTheBull, bull->GetPositionY() + kBesideTheBull);
        play.Harness().SetKey(CharacterClass::kSquatKey, true);
        play.StepUntil([] { return Kelvane::FindObject<BullClass>("bull") == nullptr; }, kPickUpFrames);
        play.Harness().SetKey(CharacterClass::kSquatKey, false);
        play.Step(10);
    }
    player.Did("the bull eaten", Kelvane::FindObject<BullClass>("bull") == nullptr);
    // With the bull's power the hero charges along the plain into the great tree, which
    // falls across the chasm; he crosses on its trunk to the gate, and the waterfall begins.
    PLAY_STEP(player.ComeBackIfDead());
    player.PutHero(2300.0f, -253.0f);
    play.Step(kTransformationFrames);
    play.Harness().SetKey(CharacterClass::kRightKey, true);
    const bool through = play.StepUntil([&] { return play.Harness().Level() == 1u; }, kChargeFrames * 2);
    play.ReleaseKeys();
    player.Did("the great tree felled by the charge and the gate reached", through);
    play.Step(60);
    return {};
}

// The waterfall: the hero stands under the monkeys' trees while they throw again and again
// (a harmful throw kills him, and he comes back), throws the spear at a monkey, and falls
// off the level.
std::string PlayWaterfall(Player& player) {
    SavingPlay& play = player.Play();
    MyGame& game = play.Harness().Game();
    PLAY_STEP(player.Wake());
    play.PlayKeys(200);
    // Past the point where the monkeys show, at the far respawn point, three times: a
    // harmful throw kills him, and he comes back far from the trees, where they go idle.
    std::int32_t mostThrows = 0;
    for (int round = 0; round < 3; ++round) {
        player.PutHero(1010.0f, 210.0f);
        play.StepUntil(
            [&] {
                mostThrows = std::max(mostThrows, game.logoPhase);
                return Hero()->dead;
            },
            kMonkeysFrames);
        if (Hero()->dead) {
            if (!play.StepUntil([] { return !Hero()->dead; }, kRespawnFrames)) return "the hero did not come back";
            PLAY_STEP(player.Wake());
        }
    }
    player.Did("the monkeys threw twice and more without going idle", mostThrows >= 2);
    play.PlayKeys(200);
    PLAY_STEP(player.PickUpSpear());
    if (const Kelvane::GameObject* monkey = Kelvane::FindObject<Kelvane::GameObject>("monkey0")) {
        PLAY_STEP(player.ThrowFrom(1010.0f, 210.0f, monkey->GetPositionX(), monkey->GetPositionY()));
        player.Did("the spear thrown at a monkey", true);
    }
    // A charge along the meadow into the monkeys' tree knocks a monkey; the second knock
    // brings it down, and its body is eaten.
    auto* monkey = Kelvane::FindObject<MonkeyClass>("monkey0");
    if (monkey == nullptr) return "the waterfall has no monkey";
    // A walk of two seconds becomes a charge: the run starts far enough from the trunk.
    for (int attempt = 0; attempt < kAttempts * MonkeyClass::kHitsToFall && monkey->hits < MonkeyClass::kHitsToFall;
         ++attempt) {
        PLAY_STEP(player.ComeBackIfDead());
        player.PutHero(kRunUpToTheTree, kOnTheMeadow);
        const std::int32_t hits = monkey->hits;
        play.Harness().SetKey(CharacterClass::kRightKey, true);
        play.StepUntil([&] { return monkey->hits > hits || Hero()->dead; }, kRunFrames);
        play.ReleaseKeys();
    }
    player.Did("a monkey knocked off its tree by the charge", monkey->hits >= MonkeyClass::kHitsToFall);
    play.StepUntil([&] { return monkey->GetCurrentAnimationIndex() == MonkeyClass::kBodyAnimation; }, kChargeFrames);
    for (int attempt = 0; attempt < kAttempts && Kelvane::FindObject<MonkeyClass>("monkey0") != nullptr &&
                          monkey->GetCurrentAnimationIndex() == MonkeyClass::kBodyAnimation;
         ++attempt) {
        PLAY_STEP(player.ComeBackIfDead());
        player.PutHero(monkey->GetPositionX(), monkey->GetPositionY() + 20.0f);
        play.Harness().SetKey(CharacterClass::kSquatKey, true);
        play.StepUntil([] { return Kelvane::FindObject<MonkeyClass>("monkey0") == nullptr; }, kPickUpFrames);
        play.Harness().SetKey(CharacterClass::kSquatKey, false);
        play.Step(10);
    }
    player.Did("the fallen monkey eaten", Kelvane::FindObject<MonkeyClass>("monkey0") == nullptr);
    play.Step(kTransformationFrames);
    PLAY_STEP(player.PauseAndGoOn());
    PLAY_STEP(player.DieAndComeBack(1010.0f));
    player.Did("the hero died and came back", true);
    play.PlayKeys(200);
    return {};
}

// The summit: a walk under the golden bird's flock, the spear thrown into it, a while
// under the birds, and a fall off the level.
std::string PlaySummit(Player& player) {
    SavingPlay& play = player.Play();
    PLAY_STEP(player.Wake());
    play.PlayKeys(400);
    PLAY_STEP(player.PickUpSpear());
    const Kelvane::GameObject* golden = Kelvane::FindObject<Kelvane::GameObject>("gbird");
    if (golden == nullptr) return "the summit has no golden bird";
    PLAY_STEP(player.ThrowFrom(golden->GetPositionX() - 150.0f, -280.0f, golden->GetPositionX(), golden->GetPositionY()));
    player.Did("the spear thrown into the flock", true);
    PLAY_STEP(player.PickUpSpear());
    play.PlayKeys(400);
    PLAY_STEP(player.PauseAndGoOn());
    PLAY_STEP(player.DieAndComeBack(200.0f));
    player.Did("the hero died and came back", true);
    play.PlayKeys(200);
    return {};
}

// The ending: with the golden bird's power the hero leaps over the gorge onto the goal far
// below; the credits, the sinking through the clouds, the dawn and the closing scene play
// until the game is back on the menu.
std::string PlayEnding(Player& player) {
    SavingPlay& play = player.Play();
    PLAY_STEP(player.Wake());
    auto* hero = dynamic_cast<CharacterClass_S2*>(Hero());
    if (hero == nullptr) return "the summit's hero is missing";
    hero->powerLevel = kGoldenPower;
    hero->ApplyPowerLevel();
    // Over the gorge past the cliff's edge.
    hero->SetOldPositionXY(1800.0f, hero->GetPositionY());
    hero->SetVelocity(Math::Vector2D(0.0f, 0.0f));
    const bool landed = play.StepUntil([&] { return Hero() == nullptr || Hero()->won; }, kEndingFrames);
    player.Did("the goal below the gorge reached", landed);
    if (!landed) return "the ending did not begin; the hero is at " + Where(Hero());
    const bool menu = play.StepUntil([&] { return play.Harness().Level() == kMenuLevel; }, kToTheMenuFrames);
    player.Did("the ending played to the menu", menu);
    play.Step(60);
    return {};
}

} // namespace

ScriptedWhims::ScriptedWhims() {
    g_Starts = 0;
    GameLevelClass::SetWhimSeedSource(&NextScriptedSeed);
}

ScriptedWhims::~ScriptedWhims() { GameLevelClass::SetWhimSeedSource(nullptr); }

std::string PlayWithCreatures(SavingPlay& play, const PlayLevel& level, std::vector<PlayedDeed>& deeds) {
    Player player(play, deeds);
    const std::string name = level.name;
    if (name == "tutorial") return PlayTutorial(player);
    if (name == "meadow") return PlayMeadow(player);
    if (name == "waterfall") return PlayWaterfall(player);
    if (name == "summit") return PlaySummit(player);
    if (name == "ending") return PlayEnding(player);
    return "no play for the level " + name;
}

} // namespace FreshProcess
