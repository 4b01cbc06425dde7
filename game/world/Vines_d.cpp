// The family "vined": its segments build and swing the chain of VineChain.h.
#include "game/world/Vines_d.h"

#include "core/Memory.h"
#include "game/world/VineChain.h"

CORE_IMPLEMENT_CLASS(Vines_d, "Vines_d")

Core::Object* Vines_d::Clone() { return ENGINE_NEW Vines_d(*this); }

void Vines_d::OnStart() { VineChain::Start(*this); }

void Vines_d::Update(float dt) {
    (void)dt;
    VineChain::Step(*this);
}
