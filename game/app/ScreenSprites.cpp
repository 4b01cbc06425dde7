/*
 * Swaps the two mute icons on a left click by moving one to the shown height and the other to 600,
 * and sets the game's mute flag to match.
 */
#include "game/app/ScreenSprites.h"

#include "game/app/GameInput.h"
#include "game/app/MyGame.h"

namespace ScreenSprites {

namespace {
// Below the bottom edge of every screen.
constexpr float kIconHiddenY = 600.0f;
} // namespace

void UpdateMuteIcons(const Kelvane::Sprite& cursor, float shownY) {
    Kelvane::Sprite* on = FindSprite("vol_1");
    Kelvane::Sprite* off = FindSprite("vol_0");
    MyGame* game = GetMyGame();
    // Only the clicked icon must exist: a missing partner or game is skipped and the rest of the
    // swap still happens.
    if (on != nullptr && GameInput::Overlaps(cursor, "vol_1") && GameInput::MouseWentDown(0)) {
        on->SetPositionY(kIconHiddenY);
        if (off != nullptr) off->SetPositionY(shownY);
        if (game != nullptr) game->mute = true;
    }
    if (off != nullptr && GameInput::Overlaps(cursor, "vol_0") && GameInput::MouseWentDown(0)) {
        if (on != nullptr) on->SetPositionY(shownY);
        off->SetPositionY(kIconHiddenY);
        if (game != nullptr) game->mute = false;
    }
}

} // namespace ScreenSprites
