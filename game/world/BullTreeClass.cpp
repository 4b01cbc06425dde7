// The trees the bull knocks over: construction, records and the per-frame step around
// their machine.
#include "game/world/BullTreeClass.h"

#include "core/Memory.h"
#include "framework/FindObject.h"

CORE_IMPLEMENT_CLASS(BullTreeClass, "BullTreeClass")

namespace {

constexpr const char* kBull = "bull";

} // namespace

BullTreeClass::BullTreeClass() : fallingSM(BuildBullTreeFallingSM(this)) {}

// FallingTreeFields is missing from the initialisers, so the copy of a half-fallen tree begins
// with default fall values. The machine is cloned for `this`, so that its steps work on the copy.
BullTreeClass::BullTreeClass(const BullTreeClass& source)
    : Kelvane::Sprite(source), fallingSM(WorldObject::CloneMachine(source.fallingSM, this)) {}

Core::Object* BullTreeClass::Clone() { return ENGINE_NEW BullTreeClass(*this); }

void BullTreeClass::Save(Core::File& file) {
    Kelvane::Sprite::Save(file);
    // Checked before the fall is written; Load can check only after reading, once the values are
    // there.
    FallingTree::CheckRecord(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<FallingTreeFields&>(*this), fallingSM);
}

void BullTreeClass::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<FallingTreeFields&>(*this), fallingSM);
    FallingTree::CheckRecord(file, *this);
}

void BullTreeClass::AddToStateHash(Kelvane::StateHash& hash) {
    WorldObject::HashOwnState(hash, static_cast<const FallingTreeFields&>(*this), fallingSM);
}

void BullTreeClass::OnStart() {
    // Reset first: done after the next step, it would wipe the angle just taken from the sprite.
    static_cast<FallingTreeFields&>(*this) = FallingTreeFields();
    // A tree placed leaning starts its fall from there.
    angle = GetRotationAngle();
}

void BullTreeClass::Update(float dt) {
    if (WorldObject::SkipWhilePaused()) return;
    // The machine runs before the touch test and the turning, so a `landed` set further down
    // reaches HasFallen on the next unpaused frame.
    WorldObject::UpdateMachine(fallingSM, dt);
    // Both flags must be clear, so a bull that keeps touching the tree neither restarts the fall
    // nor repeats its sound.
    if (!falling && !landed && Kelvane::FindObject<Kelvane::Sprite>(kBull) != nullptr &&
        WorldObject::IsTouching(*this, kBull)) {
        falling = true;
        WorldObject::PlaySound("treeFall");
    }
    // Not an else: the frame of the touch already turns the tree.
    if (falling) {
        FallingTree::Step(*this, DustName());
        SetRotationAngle(angle);
    }
}

const char* BullTreeClass::DustName() const { return GetName() == "tree0" ? "smoke0" : "smoke1"; }
