// The family "vine": its segments build and swing the chain of VineChain.h.
#include "game/world/Vines.h"

#include "core/Memory.h"
#include "game/world/VineChain.h"

CORE_IMPLEMENT_CLASS(Vines, "Vines")

Core::Object* Vines::Clone() { return ENGINE_NEW Vines(*this); }

void Vines::OnStart() { VineChain::Start(*this); }

void Vines::Update(float dt) {
    (void)dt;
    VineChain::Step(*this);
}
