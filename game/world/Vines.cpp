// The family "vine": its segments build and swing the chain of VineChain.h.
#include "game/world/Vines.h"

#include "core/Memory.h"
#include "core/RecordCheck.h"
#include "game/world/VineChain.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(Vines, "Vines")

Core::Object* Vines::Clone() { return ENGINE_NEW Vines(*this); }

// The record's checked values, for its writer and its reader alike. The numbers are outside
// input: the climber loops over them, so a number beyond the family's length is refused.
static void CheckVineRecord(Core::File& file, const VinesFields& fields, std::int32_t last) {
    Core::RecordCheck(file, "the vine")
        .Within("last number", fields.lastIndex, 0, last)
        .Within("number", fields.index, 0, last);
}

void Vines::Save(Core::File& file) {
    Kelvane::Sprite::Save(file);
    CheckVineRecord(file, *this, LastSegment());
    WorldObject::SaveOwnRecord(file, static_cast<VinesFields&>(*this));
}

void Vines::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<VinesFields&>(*this));
    CheckVineRecord(file, *this, LastSegment());
}

void Vines::AddToStateHash(Kelvane::StateHash& hash) {
    WorldObject::HashOwnState(hash, static_cast<const VinesFields&>(*this));
}

void Vines::RebuildAfterLoad() {
    if (GetName() == VineChain::SegmentName(Prefix(), 0)) VineChain::IgnoreClimber(*this);
}

void Vines::OnStart() { VineChain::Start(*this); }

void Vines::Update(float dt) {
    (void)dt;
    VineChain::Step(*this);
}
