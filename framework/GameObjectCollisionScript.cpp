// Script face of a game object's collision results of the current frame. Index arguments
// outside the lists answer nothing (nil), as do objects without results.
#include "framework/GameObject.h"

#include "collision/CollisionEngine.h"
#include "collision/CollisionResults.h"
#include "collision/CollisionResultsScript.h"
#include "framework/CollisionData.h"
#include "framework/GameServices.h"
#include "lua.hpp"

#include <cmath>

namespace Kelvane {

namespace {

// Answers a script's questions about what a game object has touched. The methods read their
// arguments from the stack, take a CollisionData from GetCollisionData, ask it one thing and push
// the answer; the number they return is the count of values Lua receives. An argument of the wrong
// type ends a call with no values, which a script sees differently from a pushed false or nil. An
// object without a game or collision id gets a default CollisionData, so the queries need no test
// of their own. The four tile map entry queries share TileEntries, which differs only by three
// flags.
constexpr int kFirst = 2;

// Refuses numeric strings, since lua_type is checked before any conversion. A fraction is cut off,
// so 2.9 reads as index 2, while -0.5 is refused because the sign is tested before the cut.
bool ReadIndex(lua_State* state, int index, std::size_t& value) {
    if (lua_type(state, index) != LUA_TNUMBER) return false;
    const double number = lua_tonumber(state, index);
    // Written as a negated comparison so that NaN fails too. The upper bound of 2^32 keeps the
    // cast in range even where size_t has 32 bits.
    if (!(number >= 0.0) || number >= 4294967296.0) return false;
    value = static_cast<std::size_t>(number);
    return true;
}

// Holds the number inside the int32 range, because casting a double outside it is undefined: 3e9
// reads as 2147483647 and -1.7 as -1.
bool ReadInt(lua_State* state, int index, std::int32_t& value) {
    if (lua_type(state, index) != LUA_TNUMBER) return false;
    const double number = lua_tonumber(state, index);
    // NaN compares false with both bounds and would fall through to the cast, so it is picked off
    // first.
    if (std::isnan(number)) value = 0;
    else if (number >= 2147483647.0) value = 2147483647;
    else if (number <= -2147483648.0) value = -2147483647 - 1;
    else value = static_cast<std::int32_t>(number);
    return true;
}

// A user id as the collision records hold it: the low 32 bits of the truncated number.
bool ReadUserId(lua_State* state, int index, std::uint32_t& value) {
    if (lua_type(state, index) != LUA_TNUMBER) return false;
    const double number = std::trunc(lua_tonumber(state, index));
    // Going through int64 lets a negative number wrap: -1 gives 4294967295, and 4294967297 gives
    // 1. NaN, infinities and magnitudes close to 2^63 or beyond cannot make that step and become
    // 0.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) value = 0;
    else value = static_cast<std::uint32_t>(static_cast<std::int64_t>(number));
    return true;
}

int PushCount(lua_State* state, std::size_t count) {
    lua_pushnumber(state, static_cast<double>(count));
    return 1;
}

int PushBoolean(lua_State* state, bool value) {
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}

// A script table of a result, or nil when the record is missing or its constructor fails.
int PushRecordOrNil(lua_State* state, int pushedIndex) {
    // The argument is what a record push returned, or -1 when there was no record. Adding nil on a
    // negative value means one result is there to return in both cases.
    if (pushedIndex < 0) lua_pushnil(state);
    return 1;
}

// Builds a Lua array, which counts from 1: entries {4, 9} become t[1] = 4 and t[2] = 9. An empty
// vector gives an empty table, not nil.
int PushEntries(lua_State* state, const std::vector<std::uint8_t>& entries) {
    lua_createtable(state, static_cast<int>(entries.size()), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        lua_pushnumber(state, entries[i]);
        // The table lies at -2 beneath the number just pushed; lua_rawseti pops that number, so
        // the table is on top again for the next round.
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

} // namespace

CollisionData GameObject::GetCollisionData() const {
    // The engine is asked only when there is a game and a nonzero id; 0 stands for no collision
    // object.
    if (!HasGame() || m_CollisionId == 0) return CollisionData();
    return CollisionData(GetCollisionEngine()->GetObjectCollisionData(m_CollisionId));
}

int GameObject::ScriptGetNumberOfCollidedSprites(lua_State* state) {
    // The flag has to be present, though an explicit nil or false is enough. In Lua the number 0
    // counts as true.
    if (lua_gettop(state) < kFirst) return 0;
    return PushCount(state, GetCollisionData().GetSpritesCount(lua_toboolean(state, kFirst) != 0));
}

int GameObject::ScriptGetNumberOfCollidedCircles(lua_State* state) {
    return PushCount(state, GetCollisionData().GetCirclesCount());
}

int GameObject::ScriptGetNumberOfCollidedLineSegments(lua_State* state) {
    return PushCount(state, GetCollisionData().GetLineSegmentsCount());
}

int GameObject::ScriptGetNumberOfCollidedTileMaps(lua_State* state) {
    return PushCount(state, GetCollisionData().GetTileMapsCount());
}

int GameObject::ScriptGetCollidedSprite(lua_State* state) {
    std::size_t index = 0;
    if (!ReadIndex(state, kFirst, index)) return 0;
    // A missing second argument reads as false.
    GameObject* owner = GetCollisionData().GetCollidedSprite(index, lua_toboolean(state, kFirst + 1) != 0);
    return owner != nullptr ? owner->PushToLua(state) : 0;
}

int GameObject::ScriptGetCollidedTileMap(lua_State*) { return 0; }

int GameObject::ScriptIsCollidedWithSprite(lua_State* state) {
    // Tests for a real string, as lua_tostring would also accept a number and turn the stack slot
    // into a string.
    if (lua_type(state, kFirst) != LUA_TSTRING) return 0;
    return PushBoolean(state, GetCollisionData().IsCollidedWithSprite(Core::String(lua_tostring(state, kFirst)),
                                                                      lua_toboolean(state, kFirst + 1) != 0));
}

int GameObject::ScriptIsCollidedWithSpriteLineSegment(lua_State* state) {
    std::uint32_t id = 0;
    if (!ReadUserId(state, kFirst, id)) return 0;
    return PushBoolean(state, GetCollisionData().IsCollidedWithSpriteLineSegment(id));
}

int GameObject::ScriptIsCollidedWithSpriteCircle(lua_State* state) {
    std::uint32_t id = 0;
    if (!ReadUserId(state, kFirst, id)) return 0;
    return PushBoolean(state, GetCollisionData().IsCollidedWithSpriteCircle(id));
}

int GameObject::ScriptIsCollidedWithLineSegment(lua_State* state) {
    std::uint32_t id = 0;
    if (!ReadUserId(state, kFirst, id)) return 0;
    return PushBoolean(state, GetCollisionData().IsCollidedWithLineSegment(id));
}

int GameObject::ScriptIsCollidedWithCircle(lua_State* state) {
    std::uint32_t id = 0;
    if (!ReadUserId(state, kFirst, id)) return 0;
    return PushBoolean(state, GetCollisionData().IsCollidedWithCircle(id));
}

int GameObject::ScriptIsCollidedWithTileMap(lua_State* state) {
    if (lua_type(state, kFirst) != LUA_TSTRING) return 0;
    return PushBoolean(state, GetCollisionData().IsCollidedWithTileMap(Core::String(lua_tostring(state, kFirst))));
}

int GameObject::ScriptIsMyLineSegmentCollided(lua_State* state) {
    std::uint32_t own = 0;
    std::uint32_t partner = 0;
    if (!ReadUserId(state, kFirst, own)) return 0;
    // The partner is optional: a missing or non-number argument passes a null pointer, whereas a
    // given 0 is passed on as a partner id of 0.
    const bool withPartner = ReadUserId(state, kFirst + 1, partner);
    return PushBoolean(state, GetCollisionData().IsMyLineSegmentCollided(own, withPartner ? &partner : nullptr));
}

int GameObject::ScriptIsMyCircleCollided(lua_State* state) {
    std::uint32_t own = 0;
    std::uint32_t partner = 0;
    if (!ReadUserId(state, kFirst, own)) return 0;
    const bool withPartner = ReadUserId(state, kFirst + 1, partner);
    return PushBoolean(state, GetCollisionData().IsMyCircleCollided(own, withPartner ? &partner : nullptr));
}

namespace {

// tile, [hot spot,] cell x, cell y, [side,] result index, first entry
int TileEntries(lua_State* state, const CollisionData& data, bool hotSpot, bool side, bool newEntries) {
    // The five fixed values are tile, cell x, cell y, result index and first entry. Both options
    // together make seven, the size of the array below.
    const int needed = 5 + (hotSpot ? 1 : 0) + (side ? 1 : 0);
    std::int32_t values[7] = {};
    for (int i = 0; i < needed; ++i)
        if (!ReadInt(state, kFirst + i, values[i])) return 0;
    CollisionData::TileFilter filter;
    int next = 0;
    // The order of these reads is the script's argument order. With hot spot and side, (3, 1, 10,
    // 4, 2, 0, 1) gives tile 3, hot spot 1, cell (10, 4), side 2, result 0, first entry 1. The
    // tile keeps its low 8 bits, so 260 becomes 4.
    filter.tile = static_cast<std::uint8_t>(values[next++]);
    if (hotSpot) filter.hotSpot = values[next++];
    filter.cellX = values[next++];
    filter.cellY = values[next++];
    if (side) filter.side = values[next++];
    const std::int32_t result = values[next++];
    const std::int32_t first = values[next];
    // A negative index would turn into a huge size_t, so it is answered here with an empty table.
    if (result < 0) return PushEntries(state, {});
    return PushEntries(state, data.GetTileMapEntries(static_cast<std::size_t>(result), first, filter, newEntries));
}

} // namespace

int GameObject::ScriptGetTileMapNewEntriesUsingBoundingRectangle(lua_State* state) {
    return TileEntries(state, GetCollisionData(), false, true, true);
}

int GameObject::ScriptGetTileMapStaticEntriesUsingBoundingRectangle(lua_State* state) {
    return TileEntries(state, GetCollisionData(), false, true, false);
}

int GameObject::ScriptGetTileMapNewEntriesUsingHotSpot(lua_State* state) {
    return TileEntries(state, GetCollisionData(), true, true, true);
}

// Takes a hot spot but no side, so the result index is the fifth script argument here and not the
// sixth.
int GameObject::ScriptGetTileMapStaticEntriesUsingHotSpot(lua_State* state) {
    return TileEntries(state, GetCollisionData(), true, false, false);
}

int GameObject::ScriptGetCollidedCircleData(lua_State* state) {
    std::size_t index = 0;
    if (!ReadIndex(state, kFirst, index)) return 0;
    const Collision2D::ContactResult* result = GetCollisionData().GetCircleResult(index);
    // A null result becomes a pushed nil, unlike an unreadable index, which returns no values.
    return PushRecordOrNil(state, result != nullptr ? Collision2D::PushCIR_C(state, result) : -1);
}

int GameObject::ScriptGetCollidedLineSegmentData(lua_State* state) {
    std::size_t index = 0;
    if (!ReadIndex(state, kFirst, index)) return 0;
    const Collision2D::ContactResult* result = GetCollisionData().GetLineSegmentResult(index);
    return PushRecordOrNil(state, result != nullptr ? Collision2D::PushLNS_C(state, result) : -1);
}

int GameObject::ScriptGetCollidedTileMapData(lua_State* state) {
    std::size_t index = 0;
    if (!ReadIndex(state, kFirst, index)) return 0;
    const Collision2D::TMAP_C* result = GetCollisionData().GetTileMapResult(index);
    return PushRecordOrNil(state, result != nullptr ? Collision2D::PushTMAP_C(state, result) : -1);
}

int GameObject::ScriptGetCollidedSpriteData(lua_State* state) {
    std::size_t index = 0;
    if (!ReadIndex(state, kFirst, index)) return 0;
    const CollisionData data = GetCollisionData();
    // The flag chooses which list the index counts in: geometry results when true, rectangle
    // results when false or missing.
    if (lua_toboolean(state, kFirst + 1) != 0) {
        const Collision2D::DGEO_C* result = data.GetGeometryResult(index);
        return PushRecordOrNil(state, result != nullptr ? Collision2D::PushDGEO_C(state, result) : -1);
    }
    const Collision2D::BRECT_C* result = data.GetRectangleResult(index);
    return PushRecordOrNil(state, result != nullptr ? Collision2D::PushBRECT_C(state, result) : -1);
}

} // namespace Kelvane
