// Sprites of the game's screens found by name, and the mute icons that every screen with
// a volume control shares.
#pragma once

#include "core/String.h"
#include "framework/FindObject.h"
#include "framework/Sprite.h"

namespace ScreenSprites {

inline Kelvane::Sprite* FindSprite(const char* name) {
    return Kelvane::FindObject<Kelvane::Sprite>(Core::String(name));
}

// A click on the icon in view ("vol_1": sound on, "vol_0": muted) swaps the two: the other
// one moves to `shownY`, the clicked one out of view, and the game's mute flag follows.
void UpdateMuteIcons(const Kelvane::Sprite& cursor, float shownY);

} // namespace ScreenSprites
