// The game machine's steps (playing, the win at a goal segment and the fade after it)
// that the stage characters share, written over the owning class and called from that
// class's member function.
#pragma once

#include "framework/FindObject.h"
#include "framework/ParticleSystem.h"
#include "framework/Sound.h"
#include "game/app/MyGame.h"
#include "game/player/CharacterNeighbours.h"

namespace CharacterSteps {

constexpr double kFadeStep = 0.01;

inline Kelvane::Sound* FindMusic() { return Kelvane::FindObject<Kelvane::Sound>("BGM"); }
inline Kelvane::ParticleSystem* FindTorch() { return Kelvane::FindObject<Kelvane::ParticleSystem>("torch"); }

// Per-frame steps are summed in double precision and stored in single, as the game's
// other fades do, so that 100 steps reach 1.0.
inline float FadeStep(float value, double step) { return static_cast<float>(static_cast<double>(value) + step); }

// After the win: the loading picture fades in over the music, then the level is done.
template <class Character>
void TransitUpdate(Character& self) {
    Kelvane::Sprite* loading = CharacterNeighbours::FindSprite("loading");
    // Without the loading picture there is nothing to fade: the level ends at once.
    if (loading != nullptr && loading->GetOpacity() < 1.0f) {
        if (Kelvane::Sound* music = FindMusic()) music->SetVolume(FadeStep(music->GetVolume(), -kFadeStep));
        loading->SetVisible(true);
        loading->SetOpacity(FadeStep(loading->GetOpacity(), kFadeStep));
        return;
    }
    if (!self.levelFinished) {
        self.levelFinished = true;
        if (MyGame* game = GetMyGame()) game->levelComplete = true;
    }
}

inline void PlayEnter() {
    if (Kelvane::ParticleSystem* torch = FindTorch()) torch->SetVisible(false);
}

// The music comes back up to full volume.
inline void PlayUpdate() {
    Kelvane::Sound* music = FindMusic();
    if (music != nullptr && music->GetVolume() < 1.0f) music->SetVolume(FadeStep(music->GetVolume(), kFadeStep));
}

template <class Character>
void WinEnter(Character& self) {
    if (Kelvane::ParticleSystem* torch = FindTorch()) {
        torch->SetVisible(true);
        torch->Reset();
    }
    self.won = true;
    self.controlsEnabled = false;
}

} // namespace CharacterSteps
