/*
 * Finds the level's tree, bull, spear and glowing bird by name and reads or sets their state, so
 * that callers need not include those classes. Nothing is cached: each call looks its object up
 * afresh, and the flag queries answer false when it is absent.
 */
#include "game/player/CharacterNeighbours.h"

#include "game/player/SpearClass.h"
#include "game/world/BirdGlowClass.h"
#include "game/world/BullClass.h"
#include "game/world/TreeClass.h"

namespace CharacterNeighbours {

namespace {

TreeClass* FindTree() { return Kelvane::FindObject<TreeClass>("tree"); }
SpearClass* FindSpear() { return Kelvane::FindObject<SpearClass>("spear"); }

} // namespace

bool TreeIsFalling() {
    const TreeClass* tree = FindTree();
    return tree != nullptr && tree->falling;
}

bool TreeHasLanded() {
    const TreeClass* tree = FindTree();
    return tree != nullptr && tree->landed;
}

bool BullIsStopped() {
    const BullClass* bull = Kelvane::FindObject<BullClass>("bull");
    return bull != nullptr && bull->dead;
}

// The view is a copy taken at the call and does not follow the spear afterwards; after TakeSpear,
// a new call is needed to see owned set.
SpearView LookAtSpear() {
    SpearView view;
    const SpearClass* spear = FindSpear();
    if (spear == nullptr) return view;
    view.found = true;
    view.visible = spear->GetVisible();
    view.x = spear->GetPositionX();
    view.y = spear->GetPositionY();
    view.pickUpReach = spear->pickUpReach;
    view.owned = spear->owned;
    view.flying = spear->flying;
    view.inHand = spear->inHand;
    return view;
}

void TakeSpear() {
    if (SpearClass* spear = FindSpear()) spear->owned = true;
}

Kelvane::GameObject* FindSpearObject() { return FindSpear(); }

Kelvane::GameObject* FindGlowTemplate() { return Kelvane::FindObject<BirdGlowClass>("birdcharge"); }

} // namespace CharacterNeighbours
