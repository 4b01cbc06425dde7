// The family "vinec": its segments build and swing the chain of VineChain.h.
#include "game/world/Vines_c.h"

#include "core/Memory.h"
#include "game/world/VineChain.h"

CORE_IMPLEMENT_CLASS(Vines_c, "Vines_c")

Core::Object* Vines_c::Clone() { return ENGINE_NEW Vines_c(*this); }

void Vines_c::OnStart() { VineChain::Start(*this); }

void Vines_c::Update(float dt) {
    (void)dt;
    VineChain::Step(*this);
}
