// Script face of CollisionEngine ("CollisionEngine"): objects named by their collision
// ids, layers by their index. Ids that name nothing (0, a removed object, an id kept
// across Clear) get the same answers as ids of another kind.
#include "collision/CollisionEngine.h"

#include "collision/CollisionLayer.h"
#include "collision/CollisionScriptSupport.h"
#include "collision/DynamicObject.h"
#include "collision/InterpolationLimit.h"
#include "core/Object.h"
#include "framework/script/SavedNumbers.h"

namespace Collision2D {

using namespace Script;

CollisionEngine::CollisionEngine(lua_State*) {}

// The userdata holds a pointer to this engine, so the engine has to outlive its use by scripts.
int CollisionEngine::PushToLua(lua_State* state) {
    return Core::PushPointerUserdata(state, this, kScriptName);
}

// An unreadable argument and an id that names no dynamic object both come back as null. Getters
// that must tell the two apart test the argument with IsNumber first.
DynamicObject* CollisionEngine::ScriptDynamicObject(lua_State* state) const {
    std::uint32_t id = 0;
    return ReadUint32(state, kFirstArgument, id) ? FindDynamicObject(id) : nullptr;
}

// The index is kept at 32 bits all the way to GetLayer, so 256 is out of range or a real position
// and does not wrap to layer 0.
CollisionLayer* CollisionEngine::ScriptLayer(lua_State* state) const {
    std::uint32_t layer = 0;
    return ReadUint32(state, kFirstArgument, layer) ? GetLayer(layer) : nullptr;
}

// The value is held outside the engine, so setting it through one engine is not limited to that
// engine. An unreadable argument leaves it as it was.
int CollisionEngine::ScriptSetMaximumInterpolationValue(lua_State* state) {
    std::int32_t value = 0;
    if (ReadInt32(state, kFirstArgument, value)) SetMaximumInterpolationValue(value);
    return 0;
}

int CollisionEngine::ScriptGetMaximumInterpolationValue(lua_State* state) {
    lua_pushinteger(state, GetMaximumInterpolationValue());
    return 1;
}

// An id that names no dynamic object pushes false; an unreadable argument pushes nothing.
int CollisionEngine::ScriptObjectInCollision(lua_State* state) {
    std::uint32_t id = 0;
    if (!ReadUint32(state, kFirstArgument, id)) return 0;
    lua_pushboolean(state, ObjectInCollision(id));
    return 1;
}

// Both arguments are read before anything changes, so a bad Z leaves the object alone. The pushed
// number is what SetObjectZCollision returns: 0 for an id without a kind or slot, otherwise the id
// itself, whether or not an object was found.
int CollisionEngine::ScriptSetObjectZCollision(lua_State* state) {
    std::uint32_t id = 0;
    std::uint8_t z = 0;
    if (!ReadUint32(state, kFirstArgument, id) || !ReadByte(state, kSecondArgument, z)) return 0;
    lua_pushnumber(state, SetObjectZCollision(id, z));
    return 1;
}

// The Z the id was made with, read from the id itself.
int CollisionEngine::ScriptGetObjectZCollision(lua_State* state) {
    // No object is looked up, so the id of a removed object still gives its number.
    std::uint32_t id = 0;
    if (!ReadUint32(state, kFirstArgument, id)) return 0;
    lua_pushinteger(state, DecodeCollisionId(id).z);
    return 1;
}

// The count is checked because lua_toboolean reads a missing argument as false, and a call without
// the third argument would then switch the flag off.
int CollisionEngine::ScriptSetDynamicObjectCanCollid(lua_State* state) {
    std::uint8_t z = 0;
    if (ArgumentCount(state) < 3 || !ReadByte(state, kSecondArgument, z)) return 0;
    if (DynamicObject* object = ScriptDynamicObject(state))
        object->SetCanCollid(z, lua_toboolean(state, kThirdArgument) != 0);
    return 0;
}

// Pushes false both for a Z the object does not collide with and for an id that names no dynamic
// object.
int CollisionEngine::ScriptGetDynamicObjectCanCollid(lua_State* state) {
    std::uint32_t id = 0;
    std::uint8_t z = 0;
    if (!ReadUint32(state, kFirstArgument, id) || !ReadByte(state, kSecondArgument, z)) return 0;
    const DynamicObject* object = FindDynamicObject(id);
    lua_pushboolean(state, object != nullptr && object->GetCanCollid(z));
    return 1;
}

// The script's boolean is stored as type 1 or 0. Lua treats only nil and false as false, so
// passing the number 0 stores type 1.
int CollisionEngine::ScriptSetDynamicObjectCollisionType(lua_State* state) {
    if (ArgumentCount(state) < 2) return 0;
    if (DynamicObject* object = ScriptDynamicObject(state))
        object->SetCollisionType(lua_toboolean(state, kSecondArgument) != 0 ? 1 : 0);
    return 0;
}

// Without a numeric argument nothing is pushed; a number that names no dynamic object pushes
// false. ScriptDynamicObject alone returns null for both, hence the separate test.
int CollisionEngine::ScriptGetDynamicObjectCollisionType(lua_State* state) {
    if (!IsNumber(state, kFirstArgument)) return 0;
    const DynamicObject* object = ScriptDynamicObject(state);
    // Only type 1 reads as true; any other stored type is reported as false.
    lua_pushboolean(state, object != nullptr && object->GetCollisionType() == 1);
    return 1;
}

// There is no argument count check here: leaving out the second argument reads as false and clears
// the flag, while the collision type setter above changes nothing in that case.
int CollisionEngine::ScriptSetDynamicObjectUpdateOnIdle(lua_State* state) {
    if (DynamicObject* object = ScriptDynamicObject(state))
        object->SetUpdateOnIdle(lua_toboolean(state, kSecondArgument) != 0);
    return 0;
}

int CollisionEngine::ScriptGetDynamicObjectUpdateOnIdle(lua_State* state) {
    if (!IsNumber(state, kFirstArgument)) return 0;
    const DynamicObject* object = ScriptDynamicObject(state);
    lua_pushboolean(state, object != nullptr && object->GetUpdateOnIdle());
    return 1;
}

// The number is read before the object is looked up, and when SavedNumberIfGiven returns false the
// object keeps its thickness. The text passed along names the value being read.
int CollisionEngine::ScriptSetDynamicObjectCollisionThickness(lua_State* state) {
    float thickness = 0.0f;
    if (!ScriptNumbers::SavedNumberIfGiven(state, kSecondArgument, thickness, "a collision object's thickness"))
        return 0;
    if (DynamicObject* object = ScriptDynamicObject(state)) object->SetCollisionThickness(thickness);
    return 0;
}

// A result of 0 can mean a thickness of 0 or an id that names no dynamic object; scripts cannot
// tell them apart from this call.
int CollisionEngine::ScriptGetDynamicObjectCollisionThickness(lua_State* state) {
    if (!IsNumber(state, kFirstArgument)) return 0;
    const DynamicObject* object = ScriptDynamicObject(state);
    lua_pushnumber(state, object != nullptr ? object->GetCollisionThickness() : 0.0f);
    return 1;
}

// As with the collision type, a missing second argument changes nothing instead of counting as
// false.
int CollisionEngine::ScriptSetDynamicObjectBoundingRectangleCheckingTileMap(lua_State* state) {
    if (ArgumentCount(state) < 2) return 0;
    if (DynamicObject* object = ScriptDynamicObject(state))
        object->SetBoundingRectangleCheckingTileMap(lua_toboolean(state, kSecondArgument) != 0);
    return 0;
}

int CollisionEngine::ScriptGetDynamicObjectBoundingRectangleCheckingTileMap(lua_State* state) {
    if (!IsNumber(state, kFirstArgument)) return 0;
    const DynamicObject* object = ScriptDynamicObject(state);
    lua_pushboolean(state, object != nullptr && object->GetBoundingRectangleCheckingTileMap());
    return 1;
}

// Here the first argument is a layer index, not a collision id. The layer pushes the values itself
// and its return value becomes the number of Lua results, so it has to match what was pushed.
int CollisionEngine::ScriptGetStaticLineSegments(lua_State* state) {
    const CollisionLayer* layer = ScriptLayer(state);
    return layer != nullptr ? layer->PushStaticLineSegments(state) : 0;
}

int CollisionEngine::ScriptGetStaticCircles(lua_State* state) {
    const CollisionLayer* layer = ScriptLayer(state);
    return layer != nullptr ? layer->PushStaticCircles(state) : 0;
}

// A layer that does not exist pushes nothing, so a script sees nil and not a count of 0.
int CollisionEngine::ScriptGetStaticLineSegmentsNumber(lua_State* state) {
    const CollisionLayer* layer = ScriptLayer(state);
    if (layer == nullptr) return 0;
    lua_pushnumber(state, layer->GetLineSegmentsNumber());
    return 1;
}

int CollisionEngine::ScriptGetStaticCirclesNumber(lua_State* state) {
    const CollisionLayer* layer = ScriptLayer(state);
    if (layer == nullptr) return 0;
    lua_pushnumber(state, layer->GetCirclesNumber());
    return 1;
}

// The object's return value is passed to Lua as the number of results. An unreadable argument, an
// unknown id and an id of another kind all give no results; the five getters that follow work the
// same way.
int CollisionEngine::ScriptGetDynamicObjectLineSegments(lua_State* state) {
    DynamicObject* object = ScriptDynamicObject(state);
    return object != nullptr ? object->PushFrameLineSegments(state) : 0;
}

int CollisionEngine::ScriptGetDynamicObjectCircles(lua_State* state) {
    DynamicObject* object = ScriptDynamicObject(state);
    return object != nullptr ? object->PushFrameCircles(state) : 0;
}

int CollisionEngine::ScriptGetDynamicObjectHotSpots(lua_State* state) {
    DynamicObject* object = ScriptDynamicObject(state);
    return object != nullptr ? object->PushFrameHotSpots(state) : 0;
}

// From here the Current calls of the object answer, in place of the Frame calls used by the three
// getters above.
int CollisionEngine::ScriptGetCurrentDynamicObjectLineSegments(lua_State* state) {
    DynamicObject* object = ScriptDynamicObject(state);
    return object != nullptr ? object->PushCurrentLineSegments(state) : 0;
}

int CollisionEngine::ScriptGetCurrentDynamicObjectCircles(lua_State* state) {
    DynamicObject* object = ScriptDynamicObject(state);
    return object != nullptr ? object->PushCurrentCircles(state) : 0;
}

int CollisionEngine::ScriptGetCurrentDynamicObjectHotSpots(lua_State* state) {
    DynamicObject* object = ScriptDynamicObject(state);
    return object != nullptr ? object->PushCurrentHotSpots(state) : 0;
}

// The rectangle is checked before it is dereferenced: an argument that is not a KelRect userdata
// makes the call do nothing. The result of SetObjectBoundingRectangle is dropped, so the script is
// not told whether the id matched an object.
int CollisionEngine::ScriptSetObjectBoundingRectangle(lua_State* state) {
    std::uint32_t id = 0;
    const KelRect* rect = ToCollisionObject<KelRect>(state, kSecondArgument);
    if (rect != nullptr && ReadUint32(state, kFirstArgument, id)) SetObjectBoundingRectangle(id, *rect);
    return 0;
}

// The id is read first and the lookup runs only if that worked. The script receives a copy because
// rect is a local that ends with this call; changing the copy does not change the object, which
// takes a call to SetObjectBoundingRectangle.
int CollisionEngine::ScriptGetObjectBoundingRectangle(lua_State* state) {
    std::uint32_t id = 0;
    KelRect rect;
    if (!ReadUint32(state, kFirstArgument, id) || !GetObjectBoundingRectangle(id, rect)) return 0;
    return PushRectangleCopy(state, rect);
}

// Differs from the getter above only in its source: the current rectangle of a dynamic object or
// tile map. Static circles and line segments push nothing in either.
int CollisionEngine::ScriptGetCurrentObjectBoundingRectangle(lua_State* state) {
    std::uint32_t id = 0;
    KelRect rect;
    if (!ReadUint32(state, kFirstArgument, id) || !GetCurrentObjectBoundingRectangle(id, rect)) return 0;
    return PushRectangleCopy(state, rect);
}

// Pairs each script name with its method. Scripts call these exact strings, so their spelling,
// CanCollid included, has to stay. The null pair closes the table, and new entries belong before
// it.
const LuaMethodEntry<CollisionEngine> CollisionEngine::s_ScriptMethods[] = {
    {"SetMaximumInterpolationValue", &CollisionEngine::ScriptSetMaximumInterpolationValue},
    {"GetMaximumInterpolationValue", &CollisionEngine::ScriptGetMaximumInterpolationValue},
    {"ObjectInCollision", &CollisionEngine::ScriptObjectInCollision},
    {"SetObjectZCollision", &CollisionEngine::ScriptSetObjectZCollision},
    {"GetObjectZCollision", &CollisionEngine::ScriptGetObjectZCollision},
    {"SetDynamicObjectCanCollid", &CollisionEngine::ScriptSetDynamicObjectCanCollid},
    {"GetDynamicObjectCanCollid", &CollisionEngine::ScriptGetDynamicObjectCanCollid},
    {"SetDynamicObjectCollisionType", &CollisionEngine::ScriptSetDynamicObjectCollisionType},
    {"GetDynamicObjectCollisionType", &CollisionEngine::ScriptGetDynamicObjectCollisionType},
    {"SetDynamicObjectUpdateOnIdle", &CollisionEngine::ScriptSetDynamicObjectUpdateOnIdle},
    {"GetDynamicObjectUpdateOnIdle", &CollisionEngine::ScriptGetDynamicObjectUpdateOnIdle},
    {"SetDynamicObjectCollisionThickness", &CollisionEngine::ScriptSetDynamicObjectCollisionThickness},
    {"GetDynamicObjectCollisionThickness", &CollisionEngine::ScriptGetDynamicObjectCollisionThickness},
    {"SetDynamicObjectBoundingRectangleCheckingTileMap",
     &CollisionEngine::ScriptSetDynamicObjectBoundingRectangleCheckingTileMap},
    {"GetDynamicObjectBoundingRectangleCheckingTileMap",
     &CollisionEngine::ScriptGetDynamicObjectBoundingRectangleCheckingTileMap},
    {"GetStaticLineSegments", &CollisionEngine::ScriptGetStaticLineSegments},
    {"GetStaticCircles", &CollisionEngine::ScriptGetStaticCircles},
    {"GetStaticLineSegmentsNumber", &CollisionEngine::ScriptGetStaticLineSegmentsNumber},
    {"GetStaticCirclesNumber", &CollisionEngine::ScriptGetStaticCirclesNumber},
    {"GetDynamicObjectLineSegments", &CollisionEngine::ScriptGetDynamicObjectLineSegments},
    {"GetDynamicObjectCircles", &CollisionEngine::ScriptGetDynamicObjectCircles},
    {"GetDynamicObjectHotSpots", &CollisionEngine::ScriptGetDynamicObjectHotSpots},
    {"GetCurrentDynamicObjectLineSegments", &CollisionEngine::ScriptGetCurrentDynamicObjectLineSegments},
    {"GetCurrentDynamicObjectCircles", &CollisionEngine::ScriptGetCurrentDynamicObjectCircles},
    {"GetCurrentDynamicObjectHotSpots", &CollisionEngine::ScriptGetCurrentDynamicObjectHotSpots},
    {"SetObjectBoundingRectangle", &CollisionEngine::ScriptSetObjectBoundingRectangle},
    {"GetObjectBoundingRectangle", &CollisionEngine::ScriptGetObjectBoundingRectangle},
    {"GetCurrentObjectBoundingRectangle", &CollisionEngine::ScriptGetCurrentObjectBoundingRectangle},
    {nullptr, nullptr},
};

} // namespace Collision2D
