// BullTreeClass's FallingSM (FallingTreeMachine.h): standing, just fallen (the crash; held
// 0.4 s), settled.
#include "game/world/BullTreeClass.h"

#include "game/world/FallingTreeMachine.h"

WorldObject::Machine<BullTreeClass> BuildBullTreeFallingSM(BullTreeClass* owner) {
    return FallingTree::BuildFallingSM(owner, &BullTreeClass::FellEnter);
}

bool BullTreeClass::HasFallen(float) { return landed; }
bool BullTreeClass::Always(float) { return true; }

void BullTreeClass::FellEnter(float) { WorldObject::PlaySound("treeCrash"); }
// Settled: the turning ends.
void BullTreeClass::StopEnter(float) { falling = false; }
void BullTreeClass::StopUpdate(float) { FallingTree::SettleDust(DustName()); }
void BullTreeClass::NeutralEnter(float) { landed = false; }
