#include "game/app/GameLevelClass_T.h"

CORE_IMPLEMENT_CLASS(GameLevelClass_T, "GameLevelClass_T")

void GameLevelClass_T::OnStart() { StartHunger({hungerRunning, barX, blinkStep}, false); }

void GameLevelClass_T::Update(float dt) {
    (void)dt;
    UpdateButtons();
    UpdateHunger({hungerRunning, barX, blinkStep});
}
