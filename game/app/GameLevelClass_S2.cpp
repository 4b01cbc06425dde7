/*
 * Runs the shared hunger display each frame until the minX of "camera0" rises above 0, after which
 * only the buttons are still updated.
 */
#include "game/app/GameLevelClass_S2.h"

#include "framework/FindObject.h"
#include "game/app/Camera0Class_S2.h"
#include "game/player/CharacterClass_S2.h"

CORE_IMPLEMENT_CLASS(GameLevelClass_S2, "GameLevelClass_S2")

void GameLevelClass_S2::OnStart() { StartHunger(false); }

void GameLevelClass_S2::Update(float dt) {
    (void)dt;
    // Ahead of the camera test, so the mute icons and dialog still respond once hunger has
    // stopped.
    UpdateButtons();
    if (CameraPushesLeftLimit()) {
        hungerRunning = false;
        return;
    }
    UpdateHunger();
}

GameLevelClass::Character GameLevelClass_S2::FindCharacter() {
    Character found;
    if (CharacterClass_S2* character = Kelvane::FindObject<CharacterClass_S2>(Core::String("character"))) {
        found.dead = &character->dead;
        found.asleep = character->asleep;
    }
    return found;
}

bool GameLevelClass_S2::CameraPushesLeftLimit() {
    const Camera0Class_S2* camera = Kelvane::FindObject<Camera0Class_S2>(Core::String("camera0"));
    // Strictly above 0: a minX of exactly 0 leaves hunger running.
    return camera != nullptr && camera->minX > 0;
}
