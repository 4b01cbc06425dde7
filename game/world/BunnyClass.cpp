#include "game/world/BunnyClass.h"

#include "core/Memory.h"

CORE_IMPLEMENT_CLASS(BunnyClass, "BunnyClass")

BunnyClass::BunnyClass() : animationSM(BuildAnimationSM(this)) {}

BunnyClass::BunnyClass(lua_State* state) : Kelvane::Sprite(state), animationSM(BuildAnimationSM(this)) {}

BunnyClass::BunnyClass(const BunnyClass& source) : Kelvane::Sprite(source) {
    animationSM = static_cast<Kelvane::StateMachine<BunnyClass>*>(source.animationSM->Clone());
    animationSM->SetOwner(this);
}

Core::Object* BunnyClass::Clone() { return ENGINE_NEW BunnyClass(*this); }

void BunnyClass::Save(Core::File& file) {
    Kelvane::Sprite::Save(file);
    animationSM->Save(file);
}

void BunnyClass::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    if (file.HasFailed()) return;
    animationSM->Load(file);
}

void BunnyClass::OnStart() {
    dead = false;
    reach = 30;
    startX = static_cast<std::int32_t>(GetPositionX());
    startY = static_cast<std::int32_t>(GetPositionY());
    counter = 0;
    opacity = 1.0f;
    duration = 0;
    biasLeft = 0;
    biasRight = 0;
    paused = false;
    wasPlaying = false;
}

void BunnyClass::Update(float dt) { (void)dt; }
