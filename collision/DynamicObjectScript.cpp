// Script face of DynamicObject ("DynamicObject"): its settings, poses and collision
// actor, and the shapes of its current frame and pose as script values.
#include "collision/DynamicObject.h"

#include "collision/CollisionActor.h"
#include "collision/CollisionFrame.h"
#include "collision/CollisionScriptSupport.h"
#include "core/Object.h"
#include "framework/script/SavedNumbers.h"
#include "framework/script/LuaValues.h"

namespace Collision2D {

using namespace Script;

namespace {

// An actor argument and the animation and frame indices after it (0 when missing), handed
// to `use`; nothing happens without an actor.
template <class Use>
int WithActorFrame(lua_State* state, Use use) {
    CollisionActor* actor = ToCollisionObject<CollisionActor>(state, kFirstArgument);
    if (actor == nullptr) return 0;
    std::int32_t animation = 0;
    std::int32_t frame = 0;
    ReadInt32(state, kSecondArgument, animation);
    ReadInt32(state, kThirdArgument, frame);
    use(actor, animation, frame);
    return 0;
}

} // namespace

// The script gets a pointer to this object, not a copy, so setters called on it act on this very
// object, which must outlive the script's use of it.
int DynamicObject::PushToLua(lua_State* state) {
    return Core::PushPointerUserdata(state, this, kScriptName);
}

int DynamicObject::ScriptSetZCollision(lua_State* state) {
    std::uint8_t z = 0;
    if (ReadByte(state, kFirstArgument, z)) SetZCollision(z);
    return 0;
}

// Anything but a table is ignored and the position stays as it is. The old position has a setter
// of its own, and PrepareFrame takes the motion from the difference of the two.
int DynamicObject::ScriptSetPosition(lua_State* state) {
    if (IsTable(state, kFirstArgument))
        SetPosition(ScriptNumbers::SavedPoint(state, kFirstArgument, "a collision object's position"));
    return 0;
}

// The old pose is where the sweep starts. With old (0, 0) and current (3, 4) PrepareFrame finds a
// move of length 5; a script that wants a jump without a sweep sets both to the same point.
int DynamicObject::ScriptSetOldPosition(lua_State* state) {
    if (IsTable(state, kFirstArgument))
        SetOldPosition(ScriptNumbers::SavedPoint(state, kFirstArgument, "a collision object's old position"));
    return 0;
}

// The value is in degrees, as Placement and the sub-step count take it, and a missing argument
// leaves the orientation alone.
int DynamicObject::ScriptSetOrientation(lua_State* state) {
    float degrees = 0.0f;
    if (ScriptNumbers::SavedNumberIfGiven(state, kFirstArgument, degrees, "a collision object's orientation"))
        SetOrientation(degrees);
    return 0;
}

int DynamicObject::ScriptSetOldOrientation(lua_State* state) {
    float degrees = 0.0f;
    if (ScriptNumbers::SavedNumberIfGiven(state, kFirstArgument, degrees, "a collision object's old orientation"))
        SetOldOrientation(degrees);
    return 0;
}

int DynamicObject::ScriptSetUpdateOnIdle(lua_State* state) {
    // lua_toboolean also gives 0 for an absent argument, so without the count test an empty call
    // would switch the setting off.
    if (ArgumentCount(state) >= 1) SetUpdateOnIdle(lua_toboolean(state, kFirstArgument) != 0);
    return 0;
}

int DynamicObject::ScriptAddCollisionData(lua_State* state) {
    return WithActorFrame(state, [this](CollisionActor* actor, std::int32_t animation, std::int32_t frame) {
        AddCollisionData(actor, animation, frame);
    });
}

int DynamicObject::ScriptSetCollisionActor(lua_State* state) {
    return WithActorFrame(state, [this](CollisionActor* actor, std::int32_t animation, std::int32_t frame) {
        SetCollisionActor(actor, animation, frame);
    });
}

// Changes the current frame itself, and so every object showing that frame.
int DynamicObject::ScriptSetBoundingRectangle(lua_State* state) {
    const KelRect* rect = ToCollisionObject<KelRect>(state, kFirstArgument);
    if (rect == nullptr || m_Frame == nullptr) return 0;
    // Left out, the second argument counts as true, while an explicit false or nil counts as
    // false. The change reaches m_FrameRect and the placed rectangles of this object when
    // PrepareFrame next runs with this frame.
    m_Frame->SetBoundingRectangle(*rect, ArgumentCount(state) < 2 || lua_toboolean(state, kSecondArgument) != 0);
    return 0;
}

int DynamicObject::ScriptSetCollisionType(lua_State* state) {
    // Only false and nil give 0. The number 0 is true in Lua, so SetCollisionType(0) passes on 1.
    if (ArgumentCount(state) >= 1) SetCollisionType(lua_toboolean(state, kFirstArgument) != 0 ? 1 : 0);
    return 0;
}

int DynamicObject::ScriptSetCanCollid(lua_State* state) {
    std::uint8_t z = 0;
    // Both arguments are required: a level alone would read the absent flag as false and turn that
    // level off.
    if (ArgumentCount(state) >= 2 && ReadByte(state, kFirstArgument, z))
        SetCanCollid(z, lua_toboolean(state, kSecondArgument) != 0);
    return 0;
}

int DynamicObject::ScriptSetCurrentCollisionFrame(lua_State* state) {
    std::int32_t animation = 0;
    std::int32_t frame = 0;
    // Both indices must be readable, or nothing changes; the two flags after them may be left out
    // and are then false.
    if (!ReadInt32(state, kFirstArgument, animation) || !ReadInt32(state, kSecondArgument, frame)) return 0;
    SetCurrentCollisionFrame(animation, frame, lua_toboolean(state, kThirdArgument) != 0,
                             lua_toboolean(state, kFourthArgument) != 0);
    return 0;
}

int DynamicObject::ScriptSetCollisionThickness(lua_State* state) {
    float thickness = 0.0f;
    if (ScriptNumbers::SavedNumberIfGiven(state, kFirstArgument, thickness, "a collision object's thickness"))
        SetCollisionThickness(thickness);
    return 0;
}

int DynamicObject::ScriptSetBoundingRectangleCheckingTileMap(lua_State* state) {
    if (ArgumentCount(state) >= 1) SetBoundingRectangleCheckingTileMap(lua_toboolean(state, kFirstArgument) != 0);
    return 0;
}

int DynamicObject::ScriptGetCurrentHotSpot(lua_State* state) {
    std::uint8_t index = 0;
    if (!ReadByte(state, kFirstArgument, index)) return 0;
    // The index counts from 0: with three hot spots, 0 to 2 give placed points and 3 gives a
    // default Math::Point2D, so a script cannot tell an index past the end by a missing value. An
    // unreadable index returns nothing at all.
    return PushPoint(state, index < m_CurrentHotSpots.size() ? m_CurrentHotSpots[index] : Math::Point2D());
}

// A copy is pushed, so a script that edits it does not change the object. PrepareFrame takes this
// rectangle from the frame in the current flip variant, before any placing.
int DynamicObject::ScriptGetBoundingRectangle(lua_State* state) { return PushRectangleCopy(state, m_FrameRect); }

int DynamicObject::ScriptGetBoundingRectangleCheckingTileMap(lua_State* state) {
    lua_pushboolean(state, m_CheckingTileMap);
    return 1;
}

int DynamicObject::ScriptGetCanCollid(lua_State* state) {
    std::uint8_t z = 0;
    // Without a readable level the script gets no value, which is not the same as an explicit
    // false.
    if (!ReadByte(state, kFirstArgument, z)) return 0;
    lua_pushboolean(state, GetCanCollid(z));
    return 1;
}

int DynamicObject::ScriptGetCurrentBoundingRectangle(lua_State* state) {
    return PushRectangleCopy(state, m_CurrentRect);
}

// These methods split into two groups: the first three hand out the frame's stored shapes, the
// next three the lists PlaceShapes fills for the current pose.
int DynamicObject::ScriptGetCircles(lua_State* state) { return PushFrameCircles(state); }
int DynamicObject::ScriptGetLineSegments(lua_State* state) { return PushFrameLineSegments(state); }
int DynamicObject::ScriptGetHotSpots(lua_State* state) { return PushFrameHotSpots(state); }
int DynamicObject::ScriptGetCurrentCircles(lua_State* state) { return PushCurrentCircles(state); }
int DynamicObject::ScriptGetCurrentLineSegments(lua_State* state) { return PushCurrentLineSegments(state); }
int DynamicObject::ScriptGetCurrentHotSpots(lua_State* state) { return PushCurrentHotSpots(state); }

int DynamicObject::PushFrameLineSegments(lua_State* state) {
    // No frame means no return value rather than an empty array, so a script must be ready for
    // nil.
    if (m_Frame == nullptr) return 0;
    const CollisionFrame& frame = *m_Frame;
    // The frame's shape objects hold their flip variants themselves; this object's flip flags are
    // not applied here.
    return PushArray(state, frame.GetLineSegmentCount(),
                     [&](std::size_t i) { frame.GetLineSegment(i)->PushToLua(state); });
}

int DynamicObject::PushFrameCircles(lua_State* state) {
    if (m_Frame == nullptr) return 0;
    const CollisionFrame& frame = *m_Frame;
    return PushArray(state, frame.GetCircleCount(), [&](std::size_t i) { frame.GetCircle(i)->PushToLua(state); });
}

int DynamicObject::PushFrameHotSpots(lua_State* state) {
    if (m_Frame == nullptr) return 0;
    const CollisionFrame& frame = *m_Frame;
    return PushArray(state, frame.GetHotSpotCount(), [&](std::size_t i) { frame.GetHotSpot(i)->PushToLua(state); });
}

int DynamicObject::PushCurrentLineSegments(lua_State* state) {
    // The length is that of the placed list, not the frame's count, so m_Frame is not needed and
    // an empty list is no special case.
    return PushArray(state, m_CurrentSegments.size(), [&](std::size_t i) { m_CurrentSegments[i].PushToLua(state); });
}

int DynamicObject::PushCurrentCircles(lua_State* state) {
    return PushArray(state, m_CurrentCircles.size(), [&](std::size_t i) { m_CurrentCircles[i].PushToLua(state); });
}

int DynamicObject::PushCurrentHotSpots(lua_State* state) {
    // A placed hot spot is a bare Math::Point2D, so it goes through PushPoint, while
    // PushFrameHotSpots pushes the frame's hot-spot objects.
    return PushArray(state, m_CurrentHotSpots.size(), [&](std::size_t i) { PushPoint(state, m_CurrentHotSpots[i]); });
}

// The first string is the name scripts call, so renaming one breaks them. The pair of null
// pointers must stay last: it marks the end for code that walks the table without a count.
const LuaMethodEntry<DynamicObject> DynamicObject::s_ScriptMethods[] = {
    {"SetZCollision", &DynamicObject::ScriptSetZCollision},
    {"SetPosition", &DynamicObject::ScriptSetPosition},
    {"SetOldPosition", &DynamicObject::ScriptSetOldPosition},
    {"SetOrientation", &DynamicObject::ScriptSetOrientation},
    {"SetOldOrientation", &DynamicObject::ScriptSetOldOrientation},
    {"SetUpdateOnIdle", &DynamicObject::ScriptSetUpdateOnIdle},
    {"AddCollisionData", &DynamicObject::ScriptAddCollisionData},
    {"SetBoundingRectangle", &DynamicObject::ScriptSetBoundingRectangle},
    {"SetCollisionType", &DynamicObject::ScriptSetCollisionType},
    {"SetCanCollid", &DynamicObject::ScriptSetCanCollid},
    {"SetCollisionActor", &DynamicObject::ScriptSetCollisionActor},
    {"SetCurrentCollisionFrame", &DynamicObject::ScriptSetCurrentCollisionFrame},
    {"SetCollisionThickness", &DynamicObject::ScriptSetCollisionThickness},
    {"SetBoundingRectangleCheckingTileMap", &DynamicObject::ScriptSetBoundingRectangleCheckingTileMap},
    {"GetCurrentHotSpot", &DynamicObject::ScriptGetCurrentHotSpot},
    {"GetBoundingRectangle", &DynamicObject::ScriptGetBoundingRectangle},
    {"GetBoundingRectangleCheckingTileMap", &DynamicObject::ScriptGetBoundingRectangleCheckingTileMap},
    {"GetCanCollid", &DynamicObject::ScriptGetCanCollid},
    {"GetCircles", &DynamicObject::ScriptGetCircles},
    {"GetCurrentBoundingRectangle", &DynamicObject::ScriptGetCurrentBoundingRectangle},
    {"GetCurrentCircles", &DynamicObject::ScriptGetCurrentCircles},
    {"GetCurrentHotSpots", &DynamicObject::ScriptGetCurrentHotSpots},
    {"GetCurrentLineSegments", &DynamicObject::ScriptGetCurrentLineSegments},
    {"GetHotSpots", &DynamicObject::ScriptGetHotSpots},
    {"GetLineSegments", &DynamicObject::ScriptGetLineSegments},
    {nullptr, nullptr},
};

} // namespace Collision2D
