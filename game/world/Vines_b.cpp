// The family "vineb": its segments build and swing the chain of VineChain.h.
#include "game/world/Vines_b.h"

#include "core/Memory.h"
#include "game/world/VineChain.h"

CORE_IMPLEMENT_CLASS(Vines_b, "Vines_b")

Core::Object* Vines_b::Clone() { return ENGINE_NEW Vines_b(*this); }

void Vines_b::OnStart() { VineChain::Start(*this); }

void Vines_b::Update(float dt) {
    (void)dt;
    VineChain::Step(*this);
}
