#include "game/world/GBunnyClass.h"

#include "core/Memory.h"

CORE_IMPLEMENT_CLASS(GBunnyClass, "GBunnyClass")

GBunnyClass::GBunnyClass() : animationSM(BuildAnimationSM(this)) {}

GBunnyClass::GBunnyClass(lua_State* state) : BunnyClass(state), animationSM(BuildAnimationSM(this)) {}

GBunnyClass::GBunnyClass(const GBunnyClass& source) : BunnyClass(source) {
    animationSM = static_cast<Kelvane::StateMachine<GBunnyClass>*>(source.animationSM->Clone());
    animationSM->SetOwner(this);
}

Core::Object* GBunnyClass::Clone() { return ENGINE_NEW GBunnyClass(*this); }

void GBunnyClass::Save(Core::File& file) {
    BunnyClass::Save(file);
    animationSM->Save(file);
}

void GBunnyClass::Load(Core::File& file) {
    BunnyClass::Load(file);
    if (file.HasFailed()) return;
    animationSM->Load(file);
}

void GBunnyClass::OnStart() {
    dead = false;
    reach = 30;
    startX = static_cast<std::int32_t>(GetPositionX());
    startY = static_cast<std::int32_t>(GetPositionY());
    counter = 0;
    opacity = 1.0f;
    duration = 0;
    biasLeft = 0;
    biasRight = 0;
    goUp = true;
    active = false;
    BunnyClass::paused = false;
    BunnyClass::wasPlaying = false;
}

void GBunnyClass::Update(float dt) { (void)dt; }
