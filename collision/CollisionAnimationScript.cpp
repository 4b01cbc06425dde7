// Script face of CollisionAnimation ("CollisionAnimation").
#include "collision/CollisionActor.h"

#include "collision/CollisionScriptSupport.h"
#include "core/Object.h"

namespace Collision2D {

using namespace Script;

int CollisionAnimation::PushToLua(lua_State* state) {
    return Core::PushPointerUserdata(state, this, kScriptName);
}

// Only a frame's own userdata is taken: any other object handed here would later be read
// as a frame by every dynamic object bound to the actor.
int CollisionAnimation::ScriptAddCollisionFrame(lua_State* state) {
    if (ArgumentCount(state) < 1) return 0;
    if (CollisionFrame* frame = ToCollisionObject<CollisionFrame>(state, kFirstArgument)) AddFrame(frame);
    return 0;
}

const LuaMethodEntry<CollisionAnimation> CollisionAnimation::s_ScriptMethods[] = {
    {"AddCollisionFrame", &CollisionAnimation::ScriptAddCollisionFrame},
    {nullptr, nullptr},
};

} // namespace Collision2D
