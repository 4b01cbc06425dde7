// The spear's construction, records, per-frame logic and respawn.
#include "game/player/SpearClass.h"

#include "core/File.h"
#include "core/Memory.h"

CORE_IMPLEMENT_CLASS(SpearClass, "SpearClass")

Core::SmartPointer<Kelvane::StateMachine<SpearClass>> BuildSpearMovingSM(SpearClass* owner);

SpearClass::SpearClass() : MovingSM(BuildSpearMovingSM(this)) {}

SpearClass::SpearClass(lua_State* state) : Kelvane::Sprite(state), MovingSM(BuildSpearMovingSM(this)) {}

SpearClass::SpearClass(const SpearClass& source) : Kelvane::Sprite(source) {
    MovingSM = static_cast<Kelvane::StateMachine<SpearClass>*>(source.MovingSM->Clone());
    MovingSM->SetOwner(this);
}

SpearClass::~SpearClass() { MovingSM = nullptr; }

Core::Object* SpearClass::Clone() { return ENGINE_NEW SpearClass(*this); }

void SpearClass::Save(Core::File& file) {
    Kelvane::Sprite::Save(file);
    MovingSM->Save(file);
}

void SpearClass::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    MovingSM->Load(file);
}

void SpearClass::OnStart() {
    angleOffset = 0.0f;
    inHand = false;
    flying = false;
    owned = true;
    badLanding = false;
    pickUpReach = 48;
    paused = false;
}

void SpearClass::Update(float dt) { MovingSM->UpdateWithOwner(dt); }

void SpearClass::Respawn(std::int32_t x, std::int32_t y) {
    (void)x;
    (void)y;
}
