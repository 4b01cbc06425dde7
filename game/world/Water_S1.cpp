// The water's object: splashes round the character in every frame of contact.
#include "game/world/Water_S1.h"

#include "core/Memory.h"
#include "game/world/DebrisBurst.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(Water_S1, "Water_S1")

Core::Object* Water_S1::Clone() { return ENGINE_NEW Water_S1(*this); }

void Water_S1::Update(float dt) {
    (void)dt;
    if (!WorldObject::IsTouching(*this, WorldObject::kCharacterName)) return;
    const Kelvane::Sprite* character = WorldObject::FindCharacterSprite();
    if (character == nullptr) return;
    // Restarted in every frame of contact, as the droplets are thrown anew.
    WorldObject::PlaySound("drowned");
    DebrisBurst::Spawn(DebrisBurst::Kind::Water,
                       Math::Point2D(static_cast<float>(character->GetPositionX()),
                                     static_cast<float>(character->GetPositionY())));
}
