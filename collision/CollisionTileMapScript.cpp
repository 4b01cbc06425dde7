// Script face of the collision tile map ("CollisionTileMap") and of its tiles and cells.
#include "collision/CollisionScriptSupport.h"
#include "collision/DynamicObject.h"
#include "collision/TileMap.h"
#include "collision/Truncate.h"
#include "framework/script/SavedNumbers.h"
#include "math/ScriptSupport.h"

#include "lua.hpp"

#include <vector>

namespace Collision2D {

using namespace Math::Script;

namespace {

constexpr const char* kDynamicObjectName = "DynamicObject";

// An empty list gives an empty table, not nil. Byte i goes to key i + 1, as Lua sequences start at
// 1.
int PushIds(lua_State* state, const std::vector<std::uint8_t>& ids) {
    lua_createtable(state, static_cast<int>(ids.size()), 0);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        lua_pushinteger(state, ids[i]);
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// The dynamic object of the first argument; anything else is an argument error.
const DynamicObject& CheckDynamicObject(lua_State* state) {
    const void* object = ToObject(state, kFirstArgument, kDynamicObjectName);
    // luaL_argerror does not return, so the dereference below is reached only with an object.
    if (object == nullptr) luaL_argerror(state, 1, "DynamicObject expected");
    return *static_cast<const DynamicObject*>(object);
}

} // namespace

int Tile::PushToLua(lua_State* state) { return PushObject(state, this, kScriptName); }

int Tile::ScriptCurrentId(lua_State* state) {
    lua_pushinteger(state, GetCurrentId());
    return 1;
}

int Tile::ScriptCurrentImage(lua_State* state) {
    lua_pushinteger(state, GetCurrentImage());
    return 1;
}

const LuaMethodEntry<Tile> Tile::s_ScriptMethods[] = {
    {"CurrentId", &Tile::ScriptCurrentId},
    {"CurrentImage", &Tile::ScriptCurrentImage},
    {nullptr, nullptr},
};

int Cell::PushToLua(lua_State* state) { return PushObject(state, this, kScriptName); }

// The Lua state is not used, so arguments given by the script have no effect on the construction.
TileMap::TileMap(lua_State*) : TileMap() {}

int TileMap::PushToLua(lua_State* state) { return PushObject(state, this, kScriptName); }

int TileMap::ScriptReadInformation(lua_State* state) {
    // lua_isstring also accepts numbers, which lua_tostring then turns into strings in place.
    // Other values are ignored without an error.
    if (GetArgumentCount(state) < 1 || !lua_isstring(state, kFirstArgument)) return 0;
    // The pointer belongs to Lua and stays valid here because the argument remains on the stack
    // during the call.
    ReadInformation(lua_tostring(state, kFirstArgument));
    return 0;
}

int TileMap::ScriptSetPosition(lua_State* state) {
    if (GetArgumentCount(state) < 1 || !IsTable(state, kFirstArgument)) return 0;
    const Math::Point2D position = ReadPoint(state, kFirstArgument);
    // Raises before SetPosition runs, so a refused position leaves the map where it was. A missing
    // or non-table argument, by contrast, is ignored silently.
    Script::CheckSavedPoint(state, position, "a tile map's position");
    SetPosition(position);
    return 0;
}

int TileMap::ScriptSetZCollision(lua_State* state) {
    if (GetArgumentCount(state) < 1) return 0;
    // Unlike the position, a value that is neither a number nor a numeric string raises an error
    // here.
    const lua_Number z = luaL_checknumber(state, kFirstArgument);
    // Truncated toward zero, the low 8 bits kept.
    const float value = static_cast<float>(z);
    // 257.9 becomes 257 and then 1; -1 becomes 255.
    m_Z = static_cast<std::uint8_t>(static_cast<std::uint32_t>(TruncateToInt(value)) & 0xFFu);
    return 0;
}

// The value scripts get under this name is m_CellSize, not the width or height.
int TileMap::ScriptDimension(lua_State* state) {
    lua_pushnumber(state, m_CellSize);
    return 1;
}

int TileMap::ScriptWidth(lua_State* state) {
    lua_pushnumber(state, m_Width);
    return 1;
}

int TileMap::ScriptHeight(lua_State* state) {
    lua_pushnumber(state, m_Height);
    return 1;
}

int TileMap::ScriptNumberOfRows(lua_State* state) {
    lua_pushnumber(state, m_Rows);
    return 1;
}

int TileMap::ScriptNumberOfColumns(lua_State* state) {
    lua_pushnumber(state, m_Columns);
    return 1;
}

int TileMap::ScriptSetBoundingRectangle(lua_State* state) {
    // Four numbers are needed, in the order top, left, right, bottom; with fewer the rectangle is
    // left as it is.
    if (GetArgumentCount(state) < 4) return 0;
    KelRect r;
    r.top = ScriptNumbers::SavedNumber(state, kFirstArgument, "a tile map's bounding rectangle's top");
    r.left = ScriptNumbers::SavedNumber(state, kFirstArgument + 1, "a tile map's bounding rectangle's left");
    r.right = ScriptNumbers::SavedNumber(state, kFirstArgument + 2, "a tile map's bounding rectangle's right");
    r.bottom = ScriptNumbers::SavedNumber(state, kFirstArgument + 3, "a tile map's bounding rectangle's bottom");
    // Stored after all four checks, each of which may raise, so a refused number cannot leave a
    // half-changed rectangle.
    m_BoundingRectangle = r;
    return 0;
}

// A copy, so scripts change the map's rectangle through SetBoundingRectangle, not by editing this
// one.
int TileMap::ScriptGetBoundingRectangle(lua_State* state) { return Script::PushRectangleCopy(state, m_BoundingRectangle); }

// Reads m_CurrentRectangle, which ScriptSetBoundingRectangle does not write.
int TileMap::ScriptGetCurrentBoundingRectangle(lua_State* state) {
    return Script::PushRectangleCopy(state, m_CurrentRectangle);
}

// The cell itself, so that scripts can set it; nil outside the grid.
int TileMap::ScriptGetCell(lua_State* state) {
    // With too few arguments nothing is returned, whereas a cell outside the grid gives one nil.
    if (GetArgumentCount(state) < 2) return 0;
    const lua_Integer column = luaL_checkinteger(state, kFirstArgument);
    const lua_Integer row = luaL_checkinteger(state, kSecondArgument);
    // Indices start at 0, so a map of 3 columns takes 0 to 2. The range is tested on the
    // lua_Integer, before narrowing, since a larger value could otherwise wrap into the grid.
    Cell* cell = column >= 0 && column < m_Columns && row >= 0 && row < m_Rows
                     ? GetCell(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row))
                     : nullptr;
    if (cell == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return cell->PushToLua(state);
}

int TileMap::ScriptGetCellUsed(lua_State* state) {
    if (GetArgumentCount(state) < 2) return 0;
    const lua_Integer column = luaL_checkinteger(state, kFirstArgument);
    const lua_Integer row = luaL_checkinteger(state, kSecondArgument);
    // The && chain keeps GetCellUsed from being called with a cell outside the grid; such a cell
    // counts as unused.
    const bool used = column >= 0 && column < m_Columns && row >= 0 && row < m_Rows &&
                      GetCellUsed(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
    lua_pushboolean(state, used ? 1 : 0);
    return 1;
}

int TileMap::ScriptGetCollidedCellId(lua_State* state) {
    if (GetArgumentCount(state) < 2 || !IsTable(state, kFirstArgument)) return 0;
    const Math::Point2D point = ReadPoint(state, kFirstArgument);
    const lua_Integer direction = luaL_checkinteger(state, kSecondArgument);
    // Directions 0 to 8 pass through and others become 0, so 9 or -1 asks the same as 0.
    const std::int32_t d = direction >= 0 && direction <= 8 ? static_cast<std::int32_t>(direction) : 0;
    lua_pushinteger(state, GetCollidedCellId(point, d));
    return 1;
}

int TileMap::ScriptGetCollidedCellsIDWithBoundingRectangle(lua_State* state) {
    if (GetArgumentCount(state) < 2) return 0;
    const DynamicObject& object = CheckDynamicObject(state);
    const lua_Integer direction = luaL_checkinteger(state, kSecondArgument);
    std::vector<std::uint8_t> ids;
    // 0 is not accepted here, unlike in GetCollidedCellId: outside 1 to 8 the search is skipped
    // and the script gets an empty table.
    if (direction >= 1 && direction <= 8) {
        GetCollidedCellsIDWithBoundingRectangle(object, static_cast<std::int32_t>(direction), ids);
    }
    return PushIds(state, ids);
}

int TileMap::ScriptGetCollidedCellsIDWithHotSpots(lua_State* state) {
    if (GetArgumentCount(state) < 2) return 0;
    // Raises for anything but a DynamicObject, before the direction is looked at; a direction out
    // of range merely gives an empty table.
    const DynamicObject& object = CheckDynamicObject(state);
    const lua_Integer direction = luaL_checkinteger(state, kSecondArgument);
    std::vector<std::uint8_t> ids;
    if (direction >= 1 && direction <= 8) {
        GetCollidedCellsIDWithHotSpots(object, static_cast<std::int32_t>(direction), ids);
    }
    return PushIds(state, ids);
}

// Scripts call the methods by these names, so changing a string breaks scripts, while renaming the
// C++ method behind it does not.
const LuaMethodEntry<TileMap> TileMap::s_ScriptMethods[] = {
    {"ReadInformation", &TileMap::ScriptReadInformation},
    {"SetPosition", &TileMap::ScriptSetPosition},
    {"SetZCollision", &TileMap::ScriptSetZCollision},
    {"Dimension", &TileMap::ScriptDimension},
    {"Width", &TileMap::ScriptWidth},
    {"Height", &TileMap::ScriptHeight},
    {"NumberOfRows", &TileMap::ScriptNumberOfRows},
    {"NumberOfColumns", &TileMap::ScriptNumberOfColumns},
    {"SetBoundingRectangle", &TileMap::ScriptSetBoundingRectangle},
    {"GetBoundingRectangle", &TileMap::ScriptGetBoundingRectangle},
    {"GetCell", &TileMap::ScriptGetCell},
    {"GetCellUsed", &TileMap::ScriptGetCellUsed},
    {"GetCollidedCellId", &TileMap::ScriptGetCollidedCellId},
    {"GetCollidedCellsIDWithBoundingRectangle", &TileMap::ScriptGetCollidedCellsIDWithBoundingRectangle},
    {"GetCollidedCellsIDWithHotSpots", &TileMap::ScriptGetCollidedCellsIDWithHotSpots},
    {"GetCurrentBoundingRectangle", &TileMap::ScriptGetCurrentBoundingRectangle},
    {nullptr, nullptr},
};

} // namespace Collision2D
