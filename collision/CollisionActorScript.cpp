// Script face of CollisionActor ("CollisionActor").
#include "collision/CollisionActor.h"

#include "collision/CollisionScriptSupport.h"
#include "core/Object.h"

namespace Collision2D {

using namespace Script;

int CollisionActor::PushToLua(lua_State* state) {
    return Core::PushPointerUserdata(state, this, kScriptName);
}

// Only an animation's own userdata is taken (see CollisionAnimation::AddCollisionFrame).
int CollisionActor::ScriptAddCollisionAnimation(lua_State* state) {
    if (ArgumentCount(state) < 1) return 0;
    if (CollisionAnimation* animation = ToCollisionObject<CollisionAnimation>(state, kFirstArgument))
        AddAnimation(animation);
    return 0;
}

const LuaMethodEntry<CollisionActor> CollisionActor::s_ScriptMethods[] = {
    {"AddCollisionAnimation", &CollisionActor::ScriptAddCollisionAnimation},
    {nullptr, nullptr},
};

} // namespace Collision2D
