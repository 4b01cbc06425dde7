#include "game/world/BBQClass.h"

#include "core/Memory.h"

CORE_IMPLEMENT_CLASS(BBQClass, "BBQClass")

BBQClass::BBQClass(lua_State* state) : Kelvane::Sprite(state) {}

Core::Object* BBQClass::Clone() { return ENGINE_NEW BBQClass(*this); }

void BBQClass::OnStart() {
    reach = 30;
    biasLeft = 0;
    biasRight = 0;
}

void BBQClass::Update(float dt) { (void)dt; }
