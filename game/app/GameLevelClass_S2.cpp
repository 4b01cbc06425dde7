#include "game/app/GameLevelClass_S2.h"

CORE_IMPLEMENT_CLASS(GameLevelClass_S2, "GameLevelClass_S2")

void GameLevelClass_S2::OnStart() { StartHunger({hungerRunning, barX, blinkStep}, false); }

void GameLevelClass_S2::Update(float dt) {
    (void)dt;
    UpdateButtons();
    if (CameraPushesLeftLimit()) {
        hungerRunning = false;
        return;
    }
    UpdateHunger({hungerRunning, barX, blinkStep});
}
