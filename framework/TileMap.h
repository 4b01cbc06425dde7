// A game object that owns an engine tile map and lets scripts build and edit it: which
// bank tile each cell shows, whether it shows, whether it is flipped. Cell edits reach the
// collision tile map registered under the object's collision id, so that what is drawn
// and what collides stay the same. Bound to scripts as "TileMap".
#pragma once

#include "engine/TileMap.h"
#include "framework/GameObject.h"
#include "framework/TileBank.h"

#include <cstdint>

namespace Collision2D {
class TileMap;
}

namespace Kelvane {

class TileMap : public GameObject {
    CORE_DECLARE_CLASS(Kelvane::TileMap)
public:
    static constexpr const char* kScriptName = "TileMap";
    // Most cells a script may ask for in one map, as many as a collision tile map holds
    // (a 1024 x 1024 grid).
    static constexpr std::uint64_t kMaxScriptCells = 1024ull * 1024ull;

    // Made by the class registry: no engine map until Load.
    TileMap();
    // Null when the size is refused (no columns or rows, more than kMaxScriptCells) or
    // there is no bank.
    TileMap(std::int32_t columns, std::int32_t rows, const Core::SmartPointer<Engine::TileBank>& bank);
    // TileMap.new(columns, rows, tile bank [, tile-map file name]).
    explicit TileMap(lua_State* state);
    TileMap(const TileMap& source);
    ~TileMap() override;

    int PushToLua(lua_State* state) override;
    Core::Object* Clone() override;
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void SyncEngineNode(float dt) override;

    // Null only while the object has no map; every cell operation then does nothing and
    // every query answers 0 or false.
    Engine::TileMap* GetEngineMap() const { return m_EngineMap.Get(); }
    std::int32_t GetColumnsCount() const { return m_EngineMap ? m_EngineMap->GetColumnsCount() : 0; }
    std::int32_t GetRowsCount() const { return m_EngineMap ? m_EngineMap->GetRowsCount() : 0; }

    // Columns and rows past the map (negative ones from scripts included) are clamped to
    // the last column or row.
    void SetTile(std::uint32_t column, std::uint32_t row, const TileBankEntry& entry);
    TileBankEntry GetTile(std::uint32_t column, std::uint32_t row) const;
    void SetVisibleTile(std::uint32_t column, std::uint32_t row, bool visible);
    bool IsTileVisible(std::uint32_t column, std::uint32_t row) const;
    void SetTileFlipHorizontal(std::uint32_t column, std::uint32_t row, bool flip);
    bool GetTileFlipHorizontal(std::uint32_t column, std::uint32_t row) const;
    void SetTileFlipVertical(std::uint32_t column, std::uint32_t row, bool flip);
    bool GetTileFlipVertical(std::uint32_t column, std::uint32_t row) const;
    void ShowAllTiles();
    void HideAllTiles();
    void SetHUDObject(bool hud);
    bool IsHUDObject() const;

    // Fills the map from a tile-map text file (read through the platform's path resolver;
    // LF or CRLF line ends) and gives `bank` the animations the file lists. A file that
    // cannot be opened changes nothing; reading stops at the first part that does not fit.
    void ReadTileMapFile(const char* fileName, TileBank& bank);
    // The same from the file's bytes; false when the text stopped early.
    bool ReadTileMapText(const std::uint8_t* text, std::size_t size, TileBank& bank);

    int ScriptGetColumnsCount(lua_State* state);
    int ScriptGetRowsCount(lua_State* state);
    int ScriptSetTile(lua_State* state);
    int ScriptGetTile(lua_State* state);
    int ScriptSetVisibleTile(lua_State* state);
    int ScriptGetVisibleTile(lua_State* state);
    int ScriptSetFlipHorizontal(lua_State* state);
    int ScriptGetFlipHorizontal(lua_State* state);
    int ScriptSetFlipVertical(lua_State* state);
    int ScriptGetFlipVertical(lua_State* state);
    int ScriptShowAllTiles(lua_State* state);
    int ScriptHideAllTiles(lua_State* state);
    int ScriptSetHUDObject(lua_State* state);
    int ScriptIsHUDObject(lua_State* state);
    static const LuaMethodEntry<TileMap> s_ScriptMethods[];

private:
    void MakeEngineMap(std::int64_t columns, std::int64_t rows, const Core::SmartPointer<Engine::TileBank>& bank);
    // The collision tile map registered under this object's collision id, or null.
    Collision2D::TileMap* GetCollisionTileMap() const;
    // False while there is no map; else the cell clamped into it.
    bool Clamp(std::uint32_t& column, std::uint32_t& row) const;

    Core::SmartPointer<Engine::TileMap> m_EngineMap;
};

} // namespace Kelvane
