// The tree the charging character knocks over: construction, records and the per-frame
// step around its machine.
#include "game/world/TreeClass.h"

#include "collision/DynamicObject.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/player/CharacterClass.h"

// The tree's per-frame step runs the falling machine first, then looks for a charging character,
// and turns the sprite while `falling` is set. The flags in FallingTreeFields link these parts:
// CheckCharge raises `falling`, and the machine's steps clear `falling` and `landed` again.
// Saving, loading and hashing cover those fields together with the machine.
CORE_IMPLEMENT_CLASS(TreeClass, "TreeClass")

namespace {

// The character's walk force while it charges.
constexpr std::int32_t kChargingWalkForce = 480;
// After the hit the tree meets only what lies in Z 1: the character walks over it.
constexpr std::uint8_t kFallenZ = 1;
constexpr std::uint8_t kStandingZ = 0;

} // namespace

TreeClass::TreeClass() : fallingSM(BuildTreeFallingSM(this)) {}

// The fall fields are not in the initializer list, so a copy of a fallen tree begins with default
// ones. The cloned machine gets `this` as its owner.
TreeClass::TreeClass(const TreeClass& source)
    : Kelvane::Sprite(source), fallingSM(WorldObject::CloneMachine(source.fallingSM, this)) {}

Core::Object* TreeClass::Clone() { return ENGINE_NEW TreeClass(*this); }

void TreeClass::Save(Core::File& file) {
    Kelvane::Sprite::Save(file);
    FallingTree::CheckRecord(file, *this);
    WorldObject::SaveOwnRecord(file, static_cast<FallingTreeFields&>(*this), fallingSM);
}

void TreeClass::Load(Core::File& file) {
    Kelvane::Sprite::Load(file);
    WorldObject::LoadOwnRecord(file, static_cast<FallingTreeFields&>(*this), fallingSM);
    // Checked after the fields are read, since before that they still hold the old values; Save
    // checks before it writes them.
    FallingTree::CheckRecord(file, *this);
}

void TreeClass::AddToStateHash(Kelvane::StateHash& hash) {
    WorldObject::HashOwnState(hash, static_cast<const FallingTreeFields&>(*this), fallingSM);
}

void TreeClass::OnStart() { static_cast<FallingTreeFields&>(*this) = FallingTreeFields(); }

void TreeClass::Update(float dt) {
    if (WorldObject::SkipWhilePaused()) return;
    WorldObject::UpdateMachine(fallingSM, dt);
    CheckCharge();
    // CheckCharge may have set `falling` just above, so the fall begins in the frame of the hit.
    if (falling) {
        FallingTree::Step(*this, kDustName);
        // This tree falls the other way.
        SetRotationAngle(-angle);
    }
    if (WorldObject::IsTouching(*this, WorldObject::kCharacterName)) WorldObject::PlaySound("bigTreeFalling");
}

void TreeClass::CheckCharge() {
    if (falling || landed) return;
    if (!WorldObject::IsTouching(*this, WorldObject::kCharacterName) || !IsCharacterCharging()) return;
    StopCharacter();
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) {
        collision->SetZCollision(kFallenZ);
        collision->SetCanCollid(kStandingZ, false);
    }
    falling = true;
}

// ---------------------------------------------------------------------------------------
// The character

bool TreeClass::IsCharacterCharging() const {
    const CharacterClass* character = Kelvane::FindObject<CharacterClass>(WorldObject::kCharacterName);
    // Compared for equality: a larger walk force does not count as charging either.
    return character != nullptr && character->walkForce == kChargingWalkForce;
}

void TreeClass::StopCharacter() {
    if (CharacterClass* character = Kelvane::FindObject<CharacterClass>(WorldObject::kCharacterName)) {
        // Forces go as well as velocity, or they would speed the character up again.
        character->RemoveAllForces();
        character->SetVelocity(Math::Vector2D(0.0f, 0.0f));
    }
}
