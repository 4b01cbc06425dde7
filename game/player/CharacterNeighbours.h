// What the player character reads and writes of the level's other objects: the big tree,
// the bull, the spear and the glowing bird it copies for its transformation. Each is
// looked up by name every time it is needed, as the class of its stage; a missing object
// answers as an absent one would act (a tree that does not fall, a bull that is not
// stopped, a spear out of reach).
#pragma once

#include "core/String.h"
#include "framework/FindObject.h"
#include "framework/Sprite.h"

#include <cstdint>

namespace CharacterNeighbours {

inline Kelvane::Sprite* FindSprite(const char* name) {
    return Kelvane::FindObject<Kelvane::Sprite>(Core::String(name));
}

// "tree" has begun to fall (and keeps the flag for the rest of the level).
bool TreeIsFalling();
// "tree" lies fallen.
bool TreeHasLanded();
// "bull" has run into a wall and stopped for good: touching it is harmless then.
bool BullIsStopped();

// The spear as the character's machines see it.
struct SpearView {
    bool found = false;
    bool visible = false;
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t pickUpReach = 0;  // half-width of the pick-up box
    bool owned = false;            // held or thrown, not lying free
    bool flying = false;
    bool inHand = false;
};
SpearView LookAtSpear();
// Marks the spear as the character's own (picked up); nothing without a spear.
void TakeSpear();
// The spear as a game object, for its collision object; null without one.
Kelvane::GameObject* FindSpearObject();
// The glowing bird "birdcharge" that the transformation copies; null without one.
Kelvane::GameObject* FindGlowTemplate();

} // namespace CharacterNeighbours
