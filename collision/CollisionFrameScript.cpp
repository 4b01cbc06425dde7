// Script face of CollisionFrame ("CollisionFrame"): scripts fill a frame with hot spots,
// line segments and circles and give it its bounding rectangle.
#include "collision/CollisionFrame.h"

#include "collision/CollisionScriptSupport.h"
#include "core/Object.h"
#include "framework/script/SavedNumbers.h"

namespace Collision2D {

using namespace Script;

int CollisionFrame::PushToLua(lua_State* state) {
    return Core::PushPointerUserdata(state, this, kScriptName);
}

int CollisionFrame::ScriptAddCollisionData(lua_State* state) {
    const int count = ArgumentCount(state);
    if (count == 2) {
        const Math::Point2D point = CheckPoint(state, kFirstArgument);
        CheckSavedPoint(state, point, "a hot spot");
        AddHotSpot(point, lua_toboolean(state, kSecondArgument) != 0);
    } else if (count == 4) {
        // Everything is read (and checked) before anything is added.
        const Math::Point2D first = CheckPoint(state, kFirstArgument);
        CheckSavedPoint(state, first, "a collision shape's first point");
        // Only the second argument's type separates the two forms: a table is the segment's other
        // end, and anything else is read as a radius.
        if (IsTable(state, kSecondArgument)) {
            const Math::Point2D second = CheckPoint(state, kSecondArgument);
            CheckSavedPoint(state, second, "a collision segment's second point");
            // luaL_checknumber raises a Lua error for a value that is no number, which leaves the
            // method before AddLineSegment runs, so the frame is unchanged.
            const std::uint32_t userId = ToUint32(luaL_checknumber(state, kThirdArgument));
            AddLineSegment(first, second, userId, lua_toboolean(state, kFourthArgument) != 0);
        } else {
            const float radius = ScriptNumbers::SavedNumber(state, kSecondArgument, "a collision circle's radius");
            const std::uint32_t userId = ToUint32(luaL_checknumber(state, kThirdArgument));
            // The mirror flag follows Lua truth: nil and false switch it off, while the number 0
            // counts as true.
            AddCircle(first, radius, userId, lua_toboolean(state, kFourthArgument) != 0);
        }
    }
    return 0;
}

int CollisionFrame::ScriptSetBoundingRectangle(lua_State* state) {
    const int count = ArgumentCount(state);
    if (count < 1 || count > 2) return 0;
    const KelRect* rect = ToCollisionObject<KelRect>(state, kFirstArgument);
    // Without a rectangle the method returns quietly and the old bounds stay.
    if (rect == nullptr) return 0;
    // The count is tested first because a missing argument reads as false in Lua, which would turn
    // the default of mirroring off.
    SetBoundingRectangle(*rect, count == 1 || lua_toboolean(state, kSecondArgument) != 0);
    return 0;
}

// The null entry ends the table, so new methods go above it.
const LuaMethodEntry<CollisionFrame> CollisionFrame::s_ScriptMethods[] = {
    {"AddCollisionData", &CollisionFrame::ScriptAddCollisionData},
    {"SetBoundingRectangle", &CollisionFrame::ScriptSetBoundingRectangle},
    {nullptr, nullptr},
};

} // namespace Collision2D
