#include "game/world/BirdGlowClass.h"

#include "core/Memory.h"

CORE_IMPLEMENT_CLASS(BirdGlowClass, "BirdGlowClass")

BirdGlowClass::BirdGlowClass(lua_State* state) : BirdClass(state) {}

Core::Object* BirdGlowClass::Clone() { return ENGINE_NEW BirdGlowClass(*this); }

void BirdGlowClass::Update(float dt) { (void)dt; }
