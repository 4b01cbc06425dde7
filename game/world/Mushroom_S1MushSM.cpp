// "mush" (MushroomMachine.h): an eaten (hidden) mushroom grows back out of sight for 1200
// frames, then comes up again where it was and fades in.
#include "game/world/Mushroom_S1.h"
#include "game/world/MushroomMachine.h"
#include "game/world/WorldObject.h"

void Mushroom_S1::GrowEnter(float) { MushroomMachine::GrowEnter(*this); }

void Mushroom_S1::GrowUpdate(float) { ++counter; }

void Mushroom_S1::StopEnter(float) { MushroomMachine::StopEnter(*this); }

void Mushroom_S1::StopUpdate(float) { WorldObject::FadeIn(*this, opacity); }

bool Mushroom_S1::RegrowDone(float) { return MushroomMachine::RegrowDone(*this); }

bool Mushroom_S1::IsHidden(float) { return WorldObject::IsHidden(*this); }

Core::SmartPointer<Mushroom_S1::Machine> Mushroom_S1::BuildMushSM(Mushroom_S1* owner) {
    return MushroomMachine::Build(owner);
}
