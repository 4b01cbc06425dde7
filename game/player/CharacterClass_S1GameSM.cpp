// The stage-1 character's game machine: playing, the win at a goal segment and the fade
// that tells the game the level is done, on this class's own finished flag.
#include "game/app/MyGame.h"
#include "game/app/StateMachineTable.h"
#include "game/player/CharacterClass_S1.h"
#include "game/player/CharacterNeighbours.h"

#include "framework/ParticleSystem.h"
#include "framework/Sound.h"

namespace {

using C = CharacterClass_S1;

constexpr float kWinTime = 2.0f;

const StateRow<C> kStates[] = {
    {"TRANSIT", 0.0f, &C::TransitEnter, &C::TransitUpdate, nullptr},
    {"PLAY", 0.0f, &C::PlayEnter, &C::PlayUpdate, nullptr},
    {"WIN", kWinTime, &C::WinEnter, &C::WinUpdate, nullptr},
};

const TransitionRow<C> kTransitions[] = {
    {C::kPlay, C::kWin, &C::TouchesGoal, 0.0f},
    {C::kWin, C::kTransit, &C::Always, 0.0f},
};

constexpr double kFadeStep = 0.01;

Kelvane::Sound* FindMusic() { return Kelvane::FindObject<Kelvane::Sound>("BGM"); }
Kelvane::ParticleSystem* FindTorch() { return Kelvane::FindObject<Kelvane::ParticleSystem>("torch"); }
float Step(float value, double step) { return static_cast<float>(static_cast<double>(value) + step); }

} // namespace

Core::SmartPointer<CharacterClass_S1::Machine> BuildCharacter_S1GameSM(CharacterClass_S1* owner) {
    return BuildStateMachine(kStates, kTransitions, C::kPlay, 0.0f, owner, "GameSM");
}

void CharacterClass_S1::TransitEnter(float) {}

void CharacterClass_S1::TransitUpdate(float) {
    Kelvane::Sprite* loading = CharacterNeighbours::FindSprite("loading");
    if (loading != nullptr && loading->GetOpacity() < 1.0f) {
        if (Kelvane::Sound* music = FindMusic()) music->SetVolume(Step(music->GetVolume(), -kFadeStep));
        loading->SetVisible(true);
        loading->SetOpacity(Step(loading->GetOpacity(), kFadeStep));
        return;
    }
    if (!levelFinished) {
        levelFinished = true;
        if (MyGame* game = GetMyGame()) game->levelComplete = true;
    }
}

void CharacterClass_S1::PlayEnter(float) {
    if (Kelvane::ParticleSystem* torch = FindTorch()) torch->SetVisible(false);
}

void CharacterClass_S1::PlayUpdate(float) {
    Kelvane::Sound* music = FindMusic();
    if (music != nullptr && music->GetVolume() < 1.0f) music->SetVolume(Step(music->GetVolume(), kFadeStep));
}

void CharacterClass_S1::WinEnter(float) {
    if (Kelvane::ParticleSystem* torch = FindTorch()) {
        torch->SetVisible(true);
        torch->Reset();
    }
    won = true;
    controlsEnabled = false;
}

void CharacterClass_S1::WinUpdate(float) { controlsEnabled = false; }

bool CharacterClass_S1::TouchesGoal(float) { return GetCollisionData().IsCollidedWithLineSegment(kGoalSegment); }
