// Gives a screen sprite the bounding rectangle that the game's clicks test: a collision
// object in its layer's collision layer, as large as its picture's frame (or a given
// size), taking part also while nothing moves. The rectangles' shapes are kept for the
// whole run, one per size, so that levels made and unmade again and again share them.
#pragma once

#include <initializer_list>

namespace Kelvane {
class Sprite;
}

namespace ClickBox {

// What becomes of a sprite without a collision object: at a level's start it gets one; after
// a load it stays without, since its saved game held none (a script removed it, and the game
// it saved went on without it).
enum class Missing { kMake, kLeave };

// Nothing when the sprite already has a collision object with its rectangle, is in no
// layer with a collision layer, or (without a size) has no picture. A collision object
// without one (a sprite read from a saved game) gets the rectangle again.
void Ensure(Kelvane::Sprite& sprite, Missing missing = Missing::kMake);
void Ensure(Kelvane::Sprite& sprite, float width, float height, Missing missing = Missing::kMake);

// The current level's sprite "cursor" (a small rectangle at its point) and the named
// sprites (their pictures' size), those that exist.
void EnsureCursorAndButtons(std::initializer_list<const char*> buttons, Missing missing = Missing::kMake);

} // namespace ClickBox
