// "mush" (MushroomMachine.h): an eaten (hidden) mushroom grows back out of sight for 1200
// frames, then comes up again where it was and fades in.
#include "game/world/Mushroom_T.h"
#include "game/world/MushroomMachine.h"
#include "game/world/WorldObject.h"

void Mushroom_T::GrowEnter(float) { MushroomMachine::GrowEnter(*this); }

void Mushroom_T::GrowUpdate(float) { ++counter; }

void Mushroom_T::StopEnter(float) { MushroomMachine::StopEnter(*this); }

void Mushroom_T::StopUpdate(float) { WorldObject::FadeIn(*this, opacity); }

bool Mushroom_T::RegrowDone(float) { return MushroomMachine::RegrowDone(*this); }

bool Mushroom_T::IsHidden(float) { return WorldObject::IsHidden(*this); }

Core::SmartPointer<Kelvane::StateMachine<Mushroom_T>> BuildMushroomTMushSM(Mushroom_T* owner) {
    return MushroomMachine::Build(owner);
}
