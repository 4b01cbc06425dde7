#include "game/world/BirdClass.h"

#include "core/Memory.h"

CORE_IMPLEMENT_CLASS(BirdClass, "BirdClass")

BirdClass::BirdClass() : birdSM(BuildBirdSM(this)) {}

BirdClass::BirdClass(lua_State* state) : Kelvane::Sprite(state), birdSM(BuildBirdSM(this)) {}

BirdClass::BirdClass(const BirdClass& source) : Kelvane::Sprite(source) {
    birdSM = static_cast<Kelvane::StateMachine<BirdClass>*>(source.birdSM->Clone());
    birdSM->SetOwner(this);
}

Core::Object* BirdClass::Clone() { return ENGINE_NEW BirdClass(*this); }

void BirdClass::Save(Core::File& file) {
    Kelvane::Sprite::Save(file);
    birdSM->Save(file);
}

void BirdClass::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    if (file.HasFailed()) return;
    birdSM->Load(file);
}

void BirdClass::OnStart() {
    edible = false;
    startX = static_cast<std::int32_t>(GetPositionX());
    startY = static_cast<std::int32_t>(GetPositionY());
    reach = 30;
    biasLeft = 0;
    biasRight = 0;
    paused = false;
    wasPlaying = false;
}

void BirdClass::Update(float dt) { (void)dt; }

void BirdClass::FlightStep() {}

void BirdClass::FlySoundRule() {}
