// The last stage's spear: construction, records, the per-frame step with the freeze of
// the ending, and the respawn that ends a throw at once.
#include "game/player/SpearClass_S2.h"

#include "collision/DynamicObject.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/Camera0Class_S2.h"
#include "game/player/SpearSteps.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(SpearClass_S2, "SpearClass_S2")

namespace {

using Kelvane::FindObject;

constexpr std::uint8_t kCharacterZ = 1;
constexpr std::uint8_t kBirdZ = 2;
constexpr std::uint8_t kFallenZ = 3;
const Math::Point2D kDefaultPoint(44.0f, -275.0f);
// The left hints are not shown once the view has passed the cliff's edge.
constexpr float kLeftHintsBelowX = 1610.0f;

} // namespace

// In the place of the base's machine, which goes.
SpearClass_S2::SpearClass_S2() { MovingSM = BuildSpearMovingSM_S2(this); }

SpearClass_S2::SpearClass_S2(lua_State* state) : SpearClass(state) { MovingSM = BuildSpearMovingSM_S2(this); }

SpearClass_S2::SpearClass_S2(const SpearClass_S2& source) : SpearClass(source), SpearClass_S2Fields() {}

SpearClass_S2::~SpearClass_S2() = default;

Core::Object* SpearClass_S2::Clone() { return ENGINE_NEW SpearClass_S2(*this); }

void SpearClass_S2::Save(Core::File& file) {
    SaveVariantBasePart(file);
    WorldObject::SaveOwnRecord(file, static_cast<SpearClass_S2Fields&>(*this), MovingSM);
}

void SpearClass_S2::Load(Core::File& file) {
    LoadVariantBasePart(file);
    WorldObject::LoadOwnRecord(file, static_cast<SpearClass_S2Fields&>(*this), MovingSM);
}

void SpearClass_S2::AddToStateHash(Kelvane::StateHash& hash) {
    SpearClass::AddToStateHash(hash);
    // The machine is in the SpearClass part's.
    WorldObject::HashOwnState(hash, static_cast<const SpearClass_S2Fields&>(*this));
}

void SpearClass_S2::OnStart() {
    SpearClass::OnStart();
    static_cast<SpearClass_S2Fields&>(*this) = SpearClass_S2Fields();
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) {
        collision->SetCanCollid(kBirdZ, true);
        collision->SetCanCollid(kCharacterZ, false);
        collision->SetCanCollid(kFallenZ, false);
    }
}

void SpearClass_S2::Update(float dt) {
    if (HoldForPause()) return;
    const Camera0Class_S2* camera = FindObject<Camera0Class_S2>(Core::String("camera0"));
    // The view moves on towards the ending: the spear is out of the game.
    if (camera != nullptr && camera->minX > 0) {
        if (Kelvane::Sprite* cursor = FindObject<Kelvane::Sprite>(Core::String("cursor"))) {
            cursor->SetCurrentFrameIndex(kCursorNoThrow, false);
            cursor->Pause();
        }
        HideHints();
        return;
    }
    MovingSM->UpdateWithOwner(dt);
    ShowHints(camera, !inHand && !flying, kLeftHintsBelowX);
}

void SpearClass_S2::Respawn(std::int32_t x, std::int32_t y) {
    SpearSteps::RespawnEndingThrow(*this, x, y, [] { return kDefaultPoint; });
}
