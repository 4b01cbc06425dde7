// The tutorial spear's construction, records, per-frame logic and respawn.
#include "game/player/SpearClass_T.h"

#include "core/File.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/app/Camera0Class_T.h"
#include "game/player/SpearSteps.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(SpearClass_T, "SpearClass_T")

namespace {

const Math::Point2D kTutorialRespawn(1053.0f, -225.0f);
// A spear this low, a throw of kLongestThrowFrames or a deadly segment puts the spear back.
constexpr float kLowestY = -500.0f;
constexpr std::uint32_t kOutOfPlay = 3;

} // namespace

// In the place of the base's machine, which goes.
SpearClass_T::SpearClass_T() { MovingSM = BuildSpearTMovingSM(this); }

SpearClass_T::SpearClass_T(lua_State* state) : SpearClass(state) { MovingSM = BuildSpearTMovingSM(this); }

SpearClass_T::SpearClass_T(const SpearClass_T& source) : SpearClass(source) {}

SpearClass_T::~SpearClass_T() = default;

Core::Object* SpearClass_T::Clone() { return ENGINE_NEW SpearClass_T(*this); }

void SpearClass_T::Save(Core::File& file) {
    SaveVariantBasePart(file);
    WorldObject::SaveMachines(file, MovingSM);
}

void SpearClass_T::Load(Core::File& file) {
    LoadVariantBasePart(file);
    WorldObject::LoadMachines(file, MovingSM);
}

void SpearClass_T::Update(float dt) {
    if (HoldForPause()) return;
    MovingSM->UpdateWithOwner(dt);
    // Out of play in any state, not only while thrown: a spear lying below the level
    // comes back too.
    if (GetPositionY() <= kLowestY) Respawn(0, 0);
    ShowHints(Kelvane::FindObject<Camera0Class_T>(Core::String("camera0")), !inHand && !flying, kNoHintLimit);
    if (throwFrames >= kLongestThrowFrames || GetCollisionData().IsCollidedWithLineSegment(kOutOfPlay)) {
        throwFrames = 0;
        Respawn(0, 0);
    }
}

void SpearClass_T::Respawn(std::int32_t x, std::int32_t y) {
    throwFrames = 0;
    const Math::Point2D place =
        x == 0 && y == 0 ? kTutorialRespawn : Math::Point2D(static_cast<float>(x), static_cast<float>(y));
    PlaceAt(place);
}
