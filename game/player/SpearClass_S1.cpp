// The stage-1 spear's construction, records, per-frame logic and respawn.
#include "game/player/SpearClass_S1.h"

#include "collision/DynamicObject.h"
#include "core/File.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/Camera0Class_S1.h"
#include "game/player/SpearSteps.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(SpearClass_S1, "SpearClass_S1")

namespace {

// Default respawn points: beyond the waterfall once the character is past it.
constexpr float kFarPointFromX = 1150.0f;
const Math::Point2D kFarPoint(940.0f, 348.0f);
const Math::Point2D kNearPoint(510.0f, -275.0f);
// The left hints stop at the end of the stage.
constexpr float kLeftHintsBelowX = 1610.0f;
constexpr std::uint8_t kVineZ = 1;
constexpr std::uint8_t kVineZHigh = 2;

} // namespace

// In the place of the base's machine, which goes.
SpearClass_S1::SpearClass_S1() { MovingSM = BuildSpear_S1MovingSM(this); }

SpearClass_S1::SpearClass_S1(const SpearClass_S1& source) : SpearClass(source), SpearClass_S1Fields() {}

SpearClass_S1::~SpearClass_S1() = default;

Core::Object* SpearClass_S1::Clone() { return ENGINE_NEW SpearClass_S1(*this); }

void SpearClass_S1::Save(Core::File& file) {
    SaveVariantBasePart(file);
    WorldObject::SaveOwnRecord(file, static_cast<SpearClass_S1Fields&>(*this), MovingSM);
}

void SpearClass_S1::Load(Core::File& file) {
    LoadVariantBasePart(file);
    WorldObject::LoadOwnRecord(file, static_cast<SpearClass_S1Fields&>(*this), MovingSM);
}

void SpearClass_S1::AddToStateHash(Kelvane::StateHash& hash) {
    SpearClass::AddToStateHash(hash);
    // The machine is in the SpearClass part's.
    WorldObject::HashOwnState(hash, static_cast<const SpearClass_S1Fields&>(*this));
}

void SpearClass_S1::OnStart() {
    SpearClass::OnStart();
    static_cast<SpearClass_S1Fields&>(*this) = SpearClass_S1Fields();
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) {
        collision->SetCanCollid(kVineZHigh, true);
        collision->SetCanCollid(kVineZ, true);
    }
}

void SpearClass_S1::Update(float dt) {
    if (HoldForPause()) return;
    MovingSM->UpdateWithOwner(dt);
    ShowHints(Kelvane::FindObject<Camera0Class_S1>(Core::String("camera0")), !inHand && !flying, kLeftHintsBelowX);
}

void SpearClass_S1::Respawn(std::int32_t x, std::int32_t y) {
    SpearSteps::RespawnEndingThrow(*this, x, y, [] {
        const Kelvane::Sprite* character = Kelvane::FindObject<Kelvane::Sprite>(Core::String("character"));
        return character != nullptr && character->GetPositionX() > kFarPointFromX ? kFarPoint : kNearPoint;
    });
}
