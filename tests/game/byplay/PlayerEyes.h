// What the scripted player sees of the running game, as a player sees it on the screen:
// where the hero, the spear and the creatures are and what the hero is doing. It only
// reads; nothing here sets a place, a value or a state of the game.
#pragma once

#include "framework/FindObject.h"
#include "framework/GameObject.h"
#include "game/player/CharacterClass.h"
#include "game/player/SpearClass.h"

#include <string>

namespace ByPlay {

inline CharacterClass* Hero() { return Kelvane::FindObject<CharacterClass>("character"); }
inline SpearClass* Spear() { return Kelvane::FindObject<SpearClass>("spear"); }
inline Kelvane::GameObject* Seen(const char* name) { return Kelvane::FindObject<Kelvane::GameObject>(name); }

// Lying in the sleeping animation: asleep, lying down, or back from a respawn until a key
// wakes him.
bool HeroLying();
// Dead, or gone with the level.
bool HeroDead();
// Up and playable: alive, awake, not held by a transformation.
bool HeroUp();
// The spear is in the hero's hand.
bool HoldsSpear();
// The spear lies on the ground, free to be picked up.
bool SpearLies();

// The hero's place and doing, for a message.
std::string DescribeHero();
std::string Where(const Kelvane::GameObject* object);

} // namespace ByPlay
