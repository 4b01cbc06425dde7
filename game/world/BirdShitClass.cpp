#include "game/world/BirdShitClass.h"

#include "core/Memory.h"

CORE_IMPLEMENT_CLASS(BirdShitClass, "BirdShitClass")

BirdShitClass::BirdShitClass(lua_State* state) : BirdClass(state) {}

Core::Object* BirdShitClass::Clone() { return ENGINE_NEW BirdShitClass(*this); }

void BirdShitClass::Update(float dt) { (void)dt; }
