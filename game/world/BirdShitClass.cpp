// The dropping's object: kills the character it hits and vanishes on lines and the spear.
#include "game/world/BirdShitClass.h"

#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/player/CharacterClass.h"
#include "game/player/CharacterClass_S2.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(BirdShitClass, "BirdShitClass")

namespace {

// The dropping's own collision circles that splash.
constexpr std::uint32_t kSplashCircle = 7;
// Ground, branches, walls and pits all end a dropping.
constexpr std::uint32_t kLastEndingLine = 3;

} // namespace

Core::Object* BirdShitClass::Clone() { return ENGINE_NEW BirdShitClass(*this); }

void BirdShitClass::Update(float dt) {
    (void)dt;
    if (WorldObject::HoldAndFreezeWhilePaused(*this, savedVelocity, paused, wasPlaying)) return;
    savedVelocity = WorldObject::CurrentVelocity(*this);
    const Kelvane::CollisionData results = GetCollisionData();
    if (results.IsCollidedWithSprite(WorldObject::kCharacterName, true)) {
        // The droppings fall on the last stage: its character keeps its own `dead`.
        if (auto* stage2 = Kelvane::FindObject<CharacterClass_S2>(WorldObject::kCharacterName))
            stage2->dead = true;
        else if (auto* character = Kelvane::FindObject<CharacterClass>(WorldObject::kCharacterName))
            character->dead = true;
        Destroy();
    }
    if (results.IsMyCircleCollided(kSplashCircle)) WorldObject::PlaySound("shit2");
    bool ends = false;
    for (std::uint32_t line = 0; line <= kLastEndingLine && !ends; ++line) ends = results.IsCollidedWithLineSegment(line);
    if (!ends && results.IsCollidedWithSprite(WorldObject::kSpearName, true)) {
        const auto* spear = Kelvane::FindObject<Kelvane::Sprite>(WorldObject::kSpearName);
        ends = spear != nullptr && spear->GetVisible();
    }
    // A second request in the same frame is ignored by Destroy.
    if (ends) Destroy();
}
