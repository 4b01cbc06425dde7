// The family "vinee": its segments build and swing the chain of VineChain.h.
#include "game/world/Vines_e.h"

#include "core/Memory.h"
#include "game/world/VineChain.h"

CORE_IMPLEMENT_CLASS(Vines_e, "Vines_e")

Core::Object* Vines_e::Clone() { return ENGINE_NEW Vines_e(*this); }

void Vines_e::OnStart() { VineChain::Start(*this); }

void Vines_e::Update(float dt) {
    (void)dt;
    VineChain::Step(*this);
}
