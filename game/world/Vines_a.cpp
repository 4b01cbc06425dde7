// The family "vinea": its segments build and swing the chain of VineChain.h.
#include "game/world/Vines_a.h"

#include "core/Memory.h"
#include "game/world/VineChain.h"

CORE_IMPLEMENT_CLASS(Vines_a, "Vines_a")

Core::Object* Vines_a::Clone() { return ENGINE_NEW Vines_a(*this); }

void Vines_a::OnStart() { VineChain::Start(*this); }

void Vines_a::Update(float dt) {
    (void)dt;
    VineChain::Step(*this);
}
