// Script face of Kelvane::Layer ("Layer"): the layer is at stack index 1 and the arguments
// follow; wrong or missing arguments change nothing and return no values.
#include "framework/Layer.h"

#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "framework/GameObject.h"
#include "framework/GameServices.h"
#include "framework/script/LuaValues.h"
#include "framework/script/SavedNumbers.h"
#include "framework/script/ScriptObjects.h"
#include "lua.hpp"

#include <cmath>
#include <cstdio>

namespace Kelvane {

namespace {

// The layer takes index 1, so in layer:SetScale(2, 3) the 2 is at index 2 and the 3 at index 3.
constexpr int kFirst = 2;
constexpr int kSecond = 3;
constexpr int kThird = 4;
constexpr int kFourth = 5;

// The layer is not counted: for layer:SetScale(2, 3) lua_gettop gives 3 and this gives 2. A nil
// that was passed still counts, so callers test the types as well.
int ArgumentCount(lua_State* state) { return lua_gettop(state) - 1; }
// Tests the type itself, where lua_isnumber would also take a string such as "5".
bool IsNumber(lua_State* state, int index) { return lua_type(state, index) == LUA_TNUMBER; }
bool IsTable(lua_State* state, int index) { return lua_type(state, index) == LUA_TTABLE; }

// Says nothing about the object's class. Callers that need a GameObject put the result through
// dynamic_cast, which answers null both for null and for an object of another class.
Core::Object* ToObject(lua_State* state, int index) {
    return static_cast<Core::Object*>(ScriptEngine::ToEngineObject(state, index));
}

// Truncated toward zero, held inside the i64 range (0 for NaN).
std::int64_t Truncated(lua_State* state, int index) {
    const double number = lua_tonumber(state, index);
    if (std::isnan(number)) return 0;
    // The bounds lie just inside the 64-bit range (2^63 is about 9.223e18), because converting a
    // double that does not fit is undefined in C++. The final cast therefore sees only values it
    // can hold.
    if (number >= 9.2e18) return INT64_MAX;
    if (number <= -9.2e18) return INT64_MIN;
    return static_cast<std::int64_t>(number);
}

std::int32_t TruncatedInt32(lua_State* state, int index) {
    const std::int64_t value = Truncated(state, index);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

int PushNumber(lua_State* state, double value) {
    lua_pushnumber(state, value);
    return 1;
}

// Leaves one table with the objects at keys 1 to n, or an empty table for an empty list. The store
// at -2 relies on PushToLua leaving exactly one value above the table.
int PushObjects(lua_State* state, const std::vector<GameObject*>& objects) {
    lua_createtable(state, static_cast<int>(objects.size()), 0);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        objects[i]->PushToLua(state);
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

} // namespace

// No layer exists yet, so the depth is read from index 1 and not from kFirst. Anything but a
// number there gives depth 0.
Layer::Layer(lua_State* state)
    : Layer(lua_type(state, 1) == LUA_TNUMBER ? static_cast<float>(lua_tonumber(state, 1)) : 0.0f, true) {}

int Layer::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

// Script names and the methods they reach. The header declares the array without a size, so the
// pair of nulls marks its end and new entries must go before it.
const LuaMethodEntry<Layer> Layer::s_ScriptMethods[] = {
    {"SetName", &Layer::ScriptSetName},
    {"GetName", &Layer::ScriptGetName},
    {"SetZOrder", &Layer::ScriptSetZOrder},
    {"GetZOrder", &Layer::ScriptGetZOrder},
    {"SetScale", &Layer::ScriptSetScale},
    {"GetScale", &Layer::ScriptGetScale},
    {"SetRotation", &Layer::ScriptSetRotation},
    {"GetRotation", &Layer::ScriptGetRotation},
    {"GetIndex", &Layer::ScriptGetIndex},
    {"GetLayerCollision", &Layer::ScriptGetLayerCollision},
    {"AddGameObject", &Layer::ScriptAddGameObject},
    {"AddNetworkGameObject", &Layer::ScriptAddNetworkGameObject},
    {"RemoveGameObject", &Layer::ScriptRemoveGameObject},
    {"AddCollisionData", &Layer::ScriptAddCollisionData},
    {"ReadInformation_StaticCollision", &Layer::ScriptReadInformationStaticCollision},
    {"SetCollisionProperties", &Layer::ScriptSetCollisionProperties},
    {"GetCollisionId", &Layer::ScriptGetCollisionId},
    {"GetGameObjects", &Layer::ScriptGetGameObjects},
    {"GetGameObjectsCount", &Layer::ScriptGetGameObjectsCount},
    {"SetVisibleCollisionData", &Layer::ScriptSetVisibleCollisionData},
    {"GetVisibleCollisionData", &Layer::ScriptGetVisibleCollisionData},
    {"SetCollisionDataColor", &Layer::ScriptSetCollisionDataColor},
    {"GetCollisionDataColor", &Layer::ScriptGetCollisionDataColor},
    // The partition's flag has no face of its own: these reach the collision data's.
    {"SetVisibleLayerPartition", &Layer::ScriptSetVisibleCollisionData},
    {"GetVisibleLayerPartition", &Layer::ScriptGetVisibleCollisionData},
    {"SetLayerPartitionColor", &Layer::ScriptSetLayerPartitionColor},
    {"GetLayerPartitionColor", &Layer::ScriptGetLayerPartitionColor},
    {nullptr, nullptr},
};

int Layer::ScriptSetName(lua_State* state) {
    // A number is taken too: lua_tostring turns it into a string on the stack, so 7 names the
    // layer "7".
    if (lua_type(state, kFirst) == LUA_TSTRING || IsNumber(state, kFirst))
        m_Name = Core::String(lua_tostring(state, kFirst));
    return 0;
}

int Layer::ScriptGetName(lua_State* state) {
    lua_pushlstring(state, m_Name.data(), m_Name.size());
    return 1;
}

// The depth, the scale and the rotation make the layer's transform, which every draw of its
// objects multiplies: held to the saved bound, so that it stays finite.
int Layer::ScriptSetZOrder(lua_State* state) {
    if (IsNumber(state, kFirst)) SetZOrder(ScriptNumbers::SavedNumber(state, kFirst, "a layer's depth"));
    return 0;
}

int Layer::ScriptGetZOrder(lua_State* state) { return PushNumber(state, m_ZOrder); }

int Layer::ScriptSetScale(lua_State* state) {
    // Both factors are required; a single number leaves the scale as it was, so an even scale is
    // passed twice.
    if (ArgumentCount(state) >= 2 && IsNumber(state, kFirst) && IsNumber(state, kSecond))
        SetScale(ScriptNumbers::SavedNumber(state, kFirst, "a layer's scale's x"),
                 ScriptNumbers::SavedNumber(state, kSecond, "a layer's scale's y"));
    return 0;
}

// Returns one vector value, not two numbers.
int Layer::ScriptGetScale(lua_State* state) {
    PushVector2DToLua(state, m_ScaleX, m_ScaleY);
    return 1;
}

int Layer::ScriptSetRotation(lua_State* state) {
    if (IsNumber(state, kFirst)) SetRotation(ScriptNumbers::SavedNumber(state, kFirst, "a layer's rotation"));
    return 0;
}

int Layer::ScriptGetRotation(lua_State* state) { return PushNumber(state, m_Rotation); }
int Layer::ScriptGetIndex(lua_State* state) { return PushNumber(state, m_Index); }

int Layer::ScriptGetLayerCollision(lua_State* state) {
    // Looked up by identifier at each call, so no pointer to the collision layer is kept here.
    // Without an engine or such a layer the script gets no value.
    Collision2D::CollisionEngine* collision = GetCollisionEngine();
    Collision2D::CollisionLayer* layer = collision != nullptr ? collision->GetLayer(m_CollisionLayerId) : nullptr;
    if (layer == nullptr) return 0;
    return layer->PushToLua(state);
}

int Layer::ScriptAddGameObject(lua_State* state) {
    auto* object = dynamic_cast<GameObject*>(ToObject(state, kFirst));
    if (object == nullptr) return 0;
    // Only the boolean true asks for a networked object. A number such as 1 counts as false here,
    // although Lua itself treats it as true.
    const bool networked = lua_type(state, kSecond) == LUA_TBOOLEAN && lua_toboolean(state, kSecond) != 0;
    // The third argument goes along as the owner. The answer is dropped, so a script is not told
    // when the object was refused.
    AddGameObject(object, networked, ToObject(state, kThird));
    return 0;
}

int Layer::ScriptAddNetworkGameObject(lua_State* state) {
    // Unlike SetName, a number is not accepted as a name here.
    if (lua_type(state, kFirst) != LUA_TSTRING) return 0;
    GameObject* made = CreateNetworkObject(Core::String(lua_tostring(state, kFirst)), ToObject(state, kSecond));
    if (made == nullptr) return 0;
    return made->PushToLua(state);
}

int Layer::ScriptRemoveGameObject(lua_State* state) {
    if (auto* object = dynamic_cast<GameObject*>(ToObject(state, kFirst))) RemoveGameObject(*object);
    return 0;
}

// Arguments are a point, then a radius or a second point, then z and an optional user identifier.
// The type of the second one picks the shape: a number makes a circle, a table a segment, and
// anything else adds nothing.
int Layer::ScriptAddCollisionData(lua_State* state) {
    if (ArgumentCount(state) < 3 || !IsTable(state, kFirst) || !IsNumber(state, kThird)) return 0;
    // Keeps the low eight bits, so values wrap instead of stopping at the ends: 300 becomes 44 and
    // -1 becomes 255.
    const auto z = static_cast<std::uint8_t>(static_cast<std::uint64_t>(Truncated(state, kThird)) & 0xFFu);
    std::uint32_t userId = 0;
    // Keeps the low 32 bits, so -1 becomes 4294967295. A missing or non-numeric identifier stays
    // 0.
    if (IsNumber(state, kFourth)) userId = static_cast<std::uint32_t>(static_cast<std::uint64_t>(Truncated(state, kFourth)));
    // The shapes go into the layer's collision record, which a saved game keeps.
    const Math::Point2D first = ScriptNumbers::SavedPoint(state, kFirst, "a static collision shape's first point");
    if (IsNumber(state, kSecond)) {
        AddStaticCircle(first, ScriptNumbers::SavedNumber(state, kSecond, "a static collision circle's radius"), z,
                        userId);
    } else if (IsTable(state, kSecond)) {
        AddStaticSegment(first, ScriptNumbers::SavedPoint(state, kSecond, "a static collision segment's second point"),
                         z, userId);
    }
    return 0;
}

int Layer::ScriptReadInformationStaticCollision(lua_State* state) {
    // The result is dropped, so a script cannot tell a file that failed from one that was read.
    if (lua_type(state, kFirst) == LUA_TSTRING) ReadStaticCollisionFile(lua_tostring(state, kFirst));
    return 0;
}

int Layer::ScriptSetCollisionProperties(lua_State* state) {
    if (ArgumentCount(state) < 3 || !IsTable(state, kFirst) || !IsNumber(state, kSecond) || !IsNumber(state, kThird))
        return 0;
    const std::int32_t width = TruncatedInt32(state, kSecond);
    const std::int32_t height = TruncatedInt32(state, kThird);
    // Counted before SetCollisionProperties is called, so a refused size leaves the layer's
    // present grid alone.
    const std::uint64_t cells = CollisionCells(width, height);
    if (cells > MostCollisionCells()) {
        // Lua's own formatting knows no 64-bit counts.
        char words[160];
        std::snprintf(words, sizeof words, "a layer's collision grid of %d by %d units is %llu cells, outside 1 to %llu",
                      static_cast<int>(width), static_cast<int>(height), static_cast<unsigned long long>(cells),
                      static_cast<unsigned long long>(MostCollisionCells()));
        // luaL_error does not return. It may leave by longjmp, which skips destructors, so no
        // local that owns memory should be alive here. Lua copies the text, so the local buffer
        // may go, and "%s" keeps the text from being read as a format.
        return luaL_error(state, "%s", words);
    }
    SetCollisionProperties(GetPoint2DFromLua(state, kFirst), width, height);
    return 0;
}

int Layer::ScriptGetCollisionId(lua_State* state) { return PushNumber(state, m_CollisionLayerId); }

int Layer::ScriptGetGameObjects(lua_State* state) {
    std::vector<GameObject*> objects;
    CollectGameObjects(objects);
    return PushObjects(state, objects);
}

// Counts the update set alone; objects that are still only in the pending additions are not
// included.
int Layer::ScriptGetGameObjectsCount(lua_State* state) { return PushNumber(state, static_cast<double>(m_UpdateSet.size())); }

int Layer::ScriptSetVisibleCollisionData(lua_State* state) {
    // Only a boolean switches the display; nil or a number leaves it as it is.
    if (lua_type(state, kFirst) == LUA_TBOOLEAN) SetVisibleCollisionData(lua_toboolean(state, kFirst) != 0);
    return 0;
}

int Layer::ScriptGetVisibleCollisionData(lua_State* state) {
    lua_pushboolean(state, m_VisibleCollisionData != 0 ? 1 : 0);
    return 1;
}

int Layer::ScriptSetCollisionDataColor(lua_State* state) {
    if (IsTable(state, kFirst)) SetCollisionDataColor(GetColorFromLua(state, kFirst));
    return 0;
}

int Layer::ScriptGetCollisionDataColor(lua_State* state) {
    const Math::Color& c = m_CollisionDataColor;
    PushColorToLua(state, c.r, c.g, c.b, c.a);
    return 1;
}

int Layer::ScriptSetLayerPartitionColor(lua_State* state) {
    if (IsTable(state, kFirst)) m_LayerPartitionColor = GetColorFromLua(state, kFirst);
    return 0;
}

// Answers the collision data's colour, as the game's scripts have always read it.
int Layer::ScriptGetLayerPartitionColor(lua_State* state) { return ScriptGetCollisionDataColor(state); }

} // namespace Kelvane
