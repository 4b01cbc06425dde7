#include "game/app/GameLevelClass_S1.h"

CORE_IMPLEMENT_CLASS(GameLevelClass_S1, "GameLevelClass_S1")

void GameLevelClass_S1::OnStart() { StartHunger({hungerRunning, barX, blinkStep}, false); }

void GameLevelClass_S1::Update(float dt) {
    (void)dt;
    UpdateButtons();
    UpdateHunger({hungerRunning, barX, blinkStep});
}
