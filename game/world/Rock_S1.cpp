// The rock's object: broken once by the charging character.
#include "game/world/Rock_S1.h"

#include "core/Memory.h"
#include "game/world/DebrisBurst.h"
#include "game/world/WorldObject.h"

CORE_IMPLEMENT_CLASS(Rock_S1, "Rock_S1")

Core::Object* Rock_S1::Clone() { return ENGINE_NEW Rock_S1(*this); }

void Rock_S1::Update(float dt) {
    (void)dt;
    // The charge test joins when the stage character is there.
}
