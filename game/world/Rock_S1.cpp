// The rock's object: broken once by the charging character.
#include "game/world/Rock_S1.h"

#include "collision/DynamicObject.h"
#include "core/Memory.h"
#include "framework/FindObject.h"
#include "game/player/CharacterClass_S1.h"
#include "game/world/DebrisBurst.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(Rock_S1, "Rock_S1")

Core::Object* Rock_S1::Clone() { return ENGINE_NEW Rock_S1(*this); }

void Rock_S1::Update(float dt) {
    (void)dt;
    // Broken for good once it is out of sight.
    if (!GetVisible() || !WorldObject::IsTouching(*this, WorldObject::kCharacterName)) return;
    const auto* character = Kelvane::FindObject<CharacterClass_S1>(WorldObject::kCharacterName);
    if (character == nullptr || character->walkForce != kChargeForce) return;
    WorldObject::PlaySound("rock");
    SetVisible(false);
    // The character runs on through where it stood.
    if (Collision2D::DynamicObject* collision = GetCollisionObject()) collision->SetCanCollid(0, false);
    DebrisBurst::Spawn(DebrisBurst::Kind::Rock, Math::Point2D(static_cast<float>(GetPositionX()),
                                                              static_cast<float>(GetPositionY())));
}
