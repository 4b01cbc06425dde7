// TreeClass's FallingSM (FallingTreeMachine.h): standing, just fallen (held 0.4 s), settled.
#include "game/world/TreeClass.h"

#include "game/world/FallingTreeMachine.h"

WorldObject::Machine<TreeClass> BuildTreeFallingSM(TreeClass* owner) {
    return FallingTree::BuildFallingSM<TreeClass>(owner, nullptr);
}

bool TreeClass::HasFallen(float) { return landed; }
bool TreeClass::Always(float) { return true; }

// Settled: the turning ends.
void TreeClass::StopEnter(float) { falling = false; }
void TreeClass::StopUpdate(float) { FallingTree::SettleDust(kDustName); }
void TreeClass::NeutralEnter(float) { landed = false; }
