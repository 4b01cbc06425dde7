// Script face of Kelvane::TileMap ("TileMap"): the object at stack index 1, the arguments
// after it; with fewer arguments than a method needs it does nothing and returns nothing.
#include "framework/TileMap.h"

#include "core/ScriptUserdata.h"
#include "lua.hpp"

#include <cmath>

namespace Kelvane {

namespace {

constexpr int kFirst = 2;
constexpr int kSecond = 3;
constexpr int kThird = 4;

// Leaves out the object itself: map:SetTile(3, 4, entry) puts four values on the stack and counts
// as three. A nil passed explicitly counts too.
int ArgumentCount(lua_State* state) { return lua_gettop(state) - 1; }

// A checked number truncated toward zero, as a cell index: negative ones wrap as an
// unsigned index does (and so clamp to the last column or row); huge ones saturate.
std::uint32_t CheckCellIndex(lua_State* state, int index) {
    // A value that Lua cannot convert to a number raises a script error here and does not return.
    // Truncation comes before the sign test, so -0.5 becomes zero and names the first cell, not
    // the last.
    const double number = std::trunc(luaL_checknumber(state, index));
    // NaN fails every comparison below and would reach the final cast, where converting it is
    // undefined.
    if (std::isnan(number)) return 0;
    if (number >= 4294967295.0) return 0xFFFFFFFFu;
    if (number <= -2147483648.0) return 0x80000000u;
    // A negative double may not be cast straight to an unsigned type, so it goes through the
    // signed 64-bit type first. For example, -1 becomes 0xFFFFFFFF, which the clamp then brings
    // back to the last column or row.
    return number < 0 ? static_cast<std::uint32_t>(static_cast<std::int64_t>(number))
                      : static_cast<std::uint32_t>(number);
}

// A checked map size truncated toward zero, held inside the i64 range.
std::int64_t CheckSize(lua_State* state, int index) {
    const double number = std::trunc(luaL_checknumber(state, index));
    // Written as a negated test so that NaN is caught along with zero and negatives. A size of 0.7
    // has already been truncated to 0, which gives no map.
    if (!(number > 0.0)) return 0;
    // INT64_MAX rounds up to 2^63 as a double, which would overflow the cast, so the cut is made
    // lower. A huge size stays huge and cannot wrap into a small, acceptable one.
    return number >= 9.0e18 ? INT64_MAX : static_cast<std::int64_t>(number);
}

int PushBoolean(lua_State* state, bool value) {
    lua_pushboolean(state, value ? 1 : 0);
    return 1;
}

} // namespace

// No object is on the stack yet, so the arguments start at index 1 here, not at kFirst. A wrong
// argument count or bank leaves m_EngineMap null without raising an error.
TileMap::TileMap(lua_State* state) : GameObject(state) {
    const int arguments = lua_gettop(state);
    if (arguments != 3 && arguments != 4) return;
    const std::int64_t columns = CheckSize(state, 1);
    const std::int64_t rows = CheckSize(state, 2);
    auto* bank = static_cast<TileBank*>(Core::ToScriptObject(state, 3, TileBank::kScriptName));
    // Anything but a tile bank leaves the object without a map.
    if (bank == nullptr) return;
    if (arguments == 4) {
        std::size_t length = 0;
        const char* fileName = luaL_checklstring(state, 4, &length);
        MakeEngineMap(columns, rows, bank->GetEngineBank());
        // The map has to exist first, because the file's cells are written into it. Without this
        // test a refused size would still let the file set animations on the script's bank. The
        // reader reports nothing back, so the script keeps the map even when the file cannot be
        // opened.
        if (m_EngineMap) ReadTileMapFile(Core::String(fileName, length).c_str(), *bank);
        return;
    }
    MakeEngineMap(columns, rows, bank->GetEngineBank());
}

int TileMap::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

int TileMap::ScriptGetColumnsCount(lua_State* state) {
    lua_pushnumber(state, GetColumnsCount());
    return 1;
}

int TileMap::ScriptGetRowsCount(lua_State* state) {
    lua_pushnumber(state, GetRowsCount());
    return 1;
}

// A non-numeric index raises an error, whereas a wrong entry is ignored. SetTile(-1, 0, entry)
// changes the last column of the first row.
int TileMap::ScriptSetTile(lua_State* state) {
    if (ArgumentCount(state) < 3) return 0;
    const std::uint32_t column = CheckCellIndex(state, kFirst);
    const std::uint32_t row = CheckCellIndex(state, kSecond);
    // Anything but a tile-bank entry changes nothing.
    auto* entry = static_cast<TileBankEntry*>(Core::ToScriptObject(state, kThird, TileBankEntry::kScriptName));
    if (entry != nullptr) SetTile(column, row, *entry);
    return 0;
}

int TileMap::ScriptGetTile(lua_State* state) {
    if (ArgumentCount(state) < 2) return 0;
    const std::uint32_t column = CheckCellIndex(state, kFirst);
    const std::uint32_t row = CheckCellIndex(state, kSecond);
    // A copy for the script alone, freed when the script lets go of it.
    auto* entry = new (__FILE__, __LINE__) TileBankEntry(GetTile(column, row));
    // The deleter casts back first, since deleting through a void pointer is undefined. The type
    // name is the one ScriptSetTile asks for, so a script can pass the entry straight on to
    // SetTile.
    return Core::PushOwnedValueUserdata(
        state, entry, [](void* value) { delete static_cast<TileBankEntry*>(value); }, TileBankEntry::kScriptName);
}

int TileMap::ScriptSetVisibleTile(lua_State* state) {
    if (ArgumentCount(state) < 3) return 0;
    const std::uint32_t column = CheckCellIndex(state, kFirst);
    const std::uint32_t row = CheckCellIndex(state, kSecond);
    // Lua counts only nil and false as false, so passing 0 shows the tile.
    SetVisibleTile(column, row, lua_toboolean(state, kThird) != 0);
    return 0;
}

int TileMap::ScriptGetVisibleTile(lua_State* state) {
    if (ArgumentCount(state) < 2) return 0;
    const std::uint32_t column = CheckCellIndex(state, kFirst);
    const std::uint32_t row = CheckCellIndex(state, kSecond);
    return PushBoolean(state, IsTileVisible(column, row));
}

int TileMap::ScriptSetFlipHorizontal(lua_State* state) {
    if (ArgumentCount(state) < 3) return 0;
    const std::uint32_t column = CheckCellIndex(state, kFirst);
    const std::uint32_t row = CheckCellIndex(state, kSecond);
    SetTileFlipHorizontal(column, row, lua_toboolean(state, kThird) != 0);
    return 0;
}

int TileMap::ScriptGetFlipHorizontal(lua_State* state) {
    if (ArgumentCount(state) < 2) return 0;
    const std::uint32_t column = CheckCellIndex(state, kFirst);
    const std::uint32_t row = CheckCellIndex(state, kSecond);
    return PushBoolean(state, GetTileFlipHorizontal(column, row));
}

int TileMap::ScriptSetFlipVertical(lua_State* state) {
    if (ArgumentCount(state) < 3) return 0;
    const std::uint32_t column = CheckCellIndex(state, kFirst);
    const std::uint32_t row = CheckCellIndex(state, kSecond);
    SetTileFlipVertical(column, row, lua_toboolean(state, kThird) != 0);
    return 0;
}

int TileMap::ScriptGetFlipVertical(lua_State* state) {
    if (ArgumentCount(state) < 2) return 0;
    const std::uint32_t column = CheckCellIndex(state, kFirst);
    const std::uint32_t row = CheckCellIndex(state, kSecond);
    return PushBoolean(state, GetTileFlipVertical(column, row));
}

int TileMap::ScriptShowAllTiles(lua_State*) {
    ShowAllTiles();
    return 0;
}

int TileMap::ScriptHideAllTiles(lua_State*) {
    HideAllTiles();
    return 0;
}

int TileMap::ScriptSetHUDObject(lua_State* state) {
    // Without this check a missing argument would read as false and turn the HUD state off.
    if (ArgumentCount(state) < 1) return 0;
    SetHUDObject(lua_toboolean(state, kFirst) != 0);
    return 0;
}

int TileMap::ScriptIsHUDObject(lua_State* state) { return PushBoolean(state, IsHUDObject()); }

// The null pair marks the end of the table, so new methods belong above it.
const LuaMethodEntry<TileMap> TileMap::s_ScriptMethods[] = {
    GAME_OBJECT_COMMON_SCRIPT_METHODS(LUA_METHOD_ENTRY, TileMap)
    {"SaveNetworkData", &TileMap::ScriptSaveNetworkData},
    {"LoadNetworkData", &TileMap::ScriptLoadNetworkData},
    {"GetColumnsCount", &TileMap::ScriptGetColumnsCount},
    {"GetRowsCount", &TileMap::ScriptGetRowsCount},
    {"SetTile", &TileMap::ScriptSetTile},
    {"GetTile", &TileMap::ScriptGetTile},
    {"SetVisibleTile", &TileMap::ScriptSetVisibleTile},
    {"GetVisibleTile", &TileMap::ScriptGetVisibleTile},
    {"SetFlipHorizontal", &TileMap::ScriptSetFlipHorizontal},
    {"GetFlipHorizontal", &TileMap::ScriptGetFlipHorizontal},
    {"SetFlipVertical", &TileMap::ScriptSetFlipVertical},
    {"GetFlipVertical", &TileMap::ScriptGetFlipVertical},
    {"ShowAllTiles", &TileMap::ScriptShowAllTiles},
    {"HideAllTiles", &TileMap::ScriptHideAllTiles},
    {"SetHUDObject", &TileMap::ScriptSetHUDObject},
    {"IsHUDObject", &TileMap::ScriptIsHUDObject},
    {"Clone", &TileMap::ScriptClone},
    {nullptr, nullptr},
};

} // namespace Kelvane
