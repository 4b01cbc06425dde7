#include "game/player/CharacterNeighbours.h"

namespace CharacterNeighbours {

bool TreeIsFalling() { return false; }

bool TreeHasLanded() { return false; }

bool BullIsStopped() { return false; }

SpearView LookAtSpear() { return SpearView(); }

void TakeSpear() {}

Kelvane::GameObject* FindSpearObject() { return nullptr; }

Kelvane::GameObject* FindGlowTemplate() { return nullptr; }

} // namespace CharacterNeighbours
