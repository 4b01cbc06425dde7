// A grid of equal square cells that a collision layer holds beside its moving objects:
// a used cell refers to one tile of the map's tile set, and a tile is a short animation
// of frames, each with an image number, a duration and an 8-bit id. Moving objects are
// tested against the used cells by whole cells, by rectangle or by hot spots.
#pragma once

#include "collision/KelRect.h"
#include "collision/MainCollisionObject.h"
#include "core/Base.h"
#include "math/Point2D.h"

#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/LuaMethodEntry.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Collision2D {

class DynamicObject;
class TMAP_C;

class Tile {
public:
    static constexpr const char* kScriptName = "Tile";
    static constexpr bool kHasObjectScript = false;
    // The id and image reported by a tile without frames, as for a cell without a tile.
    static constexpr std::uint8_t kNoId = 255;

    Tile() = default;
    virtual ~Tile() = default;
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);

    // Copies the frames and starts the animation at frame 0, activated.
    void SetFrames(std::int32_t count, const std::int32_t* images, const float* durations, const std::uint8_t* ids);
    // One step of the animation: an activated tile of two or more frames moves on by one
    // frame once the current frame's duration is reached (the excess is dropped).
    void Animate(float seconds);

    std::uint8_t GetCurrentId() const;
    std::int32_t GetCurrentImage() const;
    std::int32_t GetFrameCount() const { return static_cast<std::int32_t>(m_Ids.size()); }
    std::int32_t GetCurrentFrame() const { return m_CurrentFrame; }
    float GetElapsed() const { return m_Elapsed; }
    bool IsActivated() const { return m_Activated; }
    void SetActivated(bool activated) { m_Activated = activated; }
    const std::vector<std::int32_t>& GetImages() const { return m_Images; }
    const std::vector<float>& GetDurations() const { return m_Durations; }
    const std::vector<std::uint8_t>& GetIds() const { return m_Ids; }

    // i32 frame count, per frame (i32 image, f32 duration, byte id), i32 current frame,
    // f32 elapsed, byte activated.
    void Save(Core::File& file) const;
    // Whole or not at all; the frame count is bounded by the bytes left and the current
    // frame must name a frame (or be 0 without frames).
    bool Load(Core::File& file);

    int ScriptCurrentId(lua_State* state);
    int ScriptCurrentImage(lua_State* state);
    static const LuaMethodEntry<Tile> s_ScriptMethods[];

private:
    std::vector<std::int32_t> m_Images;
    std::vector<float> m_Durations;
    std::vector<std::uint8_t> m_Ids;
    std::int32_t m_CurrentFrame = 0;
    float m_Elapsed = 0.0f;
    bool m_Activated = false;
};

struct Cell {
    static constexpr const char* kScriptName = "Cell";
    static constexpr bool kHasObjectScript = false;

    virtual ~Cell() = default;
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);

    // The current id of the cell's tile, 255 without one.
    std::uint8_t GetCurrentId() const { return tile != nullptr ? tile->GetCurrentId() : Tile::kNoId; }

    Tile* tile = nullptr;
    bool isUsed = false;
    std::int32_t myTileIndex = -1;
};

class TileMap : public MainCollisionObject, public Core::Base {
public:
    static constexpr const char* kScriptName = "CollisionTileMap";
    static constexpr bool kHasObjectScript = false;
    // Bounds of what a text file or a record may ask for: the cells of one map and the
    // frames of one tile.
    static constexpr std::int64_t kMaximumCells = 1 << 20;
    static constexpr std::int32_t kMaximumTiles = 1 << 16;
    static constexpr std::int32_t kMaximumFrames = 1 << 12;

    TileMap();
    explicit TileMap(lua_State* state);
    // A copy with a new id, its own tiles and cells that refer to them.
    TileMap(const TileMap& source);
    TileMap& operator=(const TileMap&) = delete;
    virtual ~TileMap() = default;
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);
    TileMap* Clone() const { return new (__FILE__, __LINE__) TileMap(*this); }

    // --- placement ---
    void SetPosition(const Math::Point2D& point);
    // Keeps the world placement: the position moves by the change of offset.
    void SetCenter(const Math::Point2D& offset);
    const Math::Point2D& GetPosition() const { return m_Position; }
    const Math::Point2D& GetCenter() const { return m_Center; }
    void SetBoundingRectangle(const KelRect& r) { m_BoundingRectangle = r; }
    KelRect GetBoundingRectangle() const { return m_BoundingRectangle; }
    const KelRect& GetCurrentRectangle() const { return m_CurrentRectangle; }
    // Holds until the next UpdateAnimation recomputes it.
    void SetCurrentRectangle(const KelRect& r) { m_CurrentRectangle = r; }
    void SetZCollision(std::uint8_t z) { m_Z = z; }
    std::uint8_t GetZCollision() const { return m_Z; }

    // --- grid ---
    // Replaces the grid and tile set: `columns` × `rows` free cells and `tiles` default
    // tiles. False (and nothing changed) when a count is negative or the grid too large.
    bool Resize(std::int32_t columns, std::int32_t rows, std::int32_t cellSize, std::int32_t tiles);
    // Whether such a grid is allowed, and its width and height.
    static bool CheckSize(std::int32_t columns, std::int32_t rows, std::int32_t cellSize, std::int32_t tiles,
                          std::int32_t& width, std::int32_t& height);
    std::int32_t GetDimension() const { return m_CellSize; }
    std::int32_t GetWidth() const { return m_Width; }
    std::int32_t GetHeight() const { return m_Height; }
    std::int32_t GetRows() const { return m_Rows; }
    std::int32_t GetColumns() const { return m_Columns; }
    std::int32_t GetTileCount() const { return static_cast<std::int32_t>(m_Tiles.size()); }
    Tile* GetTile(std::int32_t index);
    bool IsCellInside(std::int32_t column, std::int32_t row) const {
        return column >= 0 && column < m_Columns && row >= 0 && row < m_Rows;
    }
    // Null outside the grid.
    Cell* GetCell(std::int32_t column, std::int32_t row);
    const Cell* GetCell(std::int32_t column, std::int32_t row) const;
    // Ignored outside the grid.
    void SetCellUsed(std::int32_t column, std::int32_t row, bool used);
    bool GetCellUsed(std::int32_t column, std::int32_t row) const;
    // Points the cell at tile `tile` (-1 for none) and marks it used. False outside the
    // grid or for a tile index outside the tile set.
    bool SetCellTile(std::int32_t column, std::int32_t row, std::int32_t tile);

    // --- frame ---
    void UpdateAnimation(float seconds);

    // --- text file ---
    // Fills the map from a collision tile-map text file. A file that cannot be opened
    // leaves the map as it was; reading stops at the first malformed part, keeping what
    // was read before it.
    void ReadInformation(const char* path);
    // The same from the bytes of such a file (carriage returns before line feeds dropped).
    // False when the text stopped early or asked for more than the bounds allow.
    bool ReadInformationFromText(const std::uint8_t* text, std::size_t size);

    // --- tests (against a moving object) ---
    // Fills the object's next tile-map result and commits it when anything was found.
    void Collide(DynamicObject& object, const std::uint8_t& layer);
    bool CollideBoundingRectangle(DynamicObject& object);
    bool CollideHotSpots(DynamicObject& object);
    void ScanEdge(DynamicObject& object, std::int32_t side, bool& hit);
    void TestStaticHotSpot(DynamicObject& object, std::int32_t hotSpot, bool& hit);
    std::uint8_t GetCollidedCellId(const Math::Point2D& point, std::int32_t direction) const;
    void GetCollidedCellsIDWithBoundingRectangle(const DynamicObject& object, std::int32_t direction,
                                                 std::vector<std::uint8_t>& ids) const;
    void GetCollidedCellsIDWithHotSpots(const DynamicObject& object, std::int32_t direction,
                                        std::vector<std::uint8_t>& ids) const;
    // The cell of a world point, truncated toward zero (not clamped).
    void FindCell(const Math::Point2D& point, std::int32_t& column, std::int32_t& row) const;

    // --- identity ---
    std::int32_t GetId() const { return m_Id; }
    std::int32_t GetSlot() const { return m_Slot; }
    void SetSlot(std::int32_t slot) { m_Slot = slot; }
    std::uint32_t GetCollisionId(std::uint8_t layer) const;
    static void ResetIdCounter() { s_IdCounter = 1; }
    static std::int32_t GetIdCounter() { return s_IdCounter; }
    static void RestoreIdCounter(std::int32_t value) { s_IdCounter = value; }

    // --- stream ---
    void Save(Core::File& file) const;
    // Reads into a map fresh from the default constructor. Whole or not at all: counts
    // are bounded by the bytes left and must agree with each other, every tile index must
    // name a tile. The stored counter is handed back for the caller to restore once its
    // whole load succeeded.
    bool Load(Core::File& file, std::int32_t& idCounter);
    static constexpr std::size_t kMinimumRecordSize = 4 + 4 + 4 + 16 + 8 + 1 + 6 * 4;

    // --- script ---
    int ScriptReadInformation(lua_State* state);
    int ScriptSetPosition(lua_State* state);
    int ScriptSetZCollision(lua_State* state);
    int ScriptDimension(lua_State* state);
    int ScriptWidth(lua_State* state);
    int ScriptHeight(lua_State* state);
    int ScriptNumberOfRows(lua_State* state);
    int ScriptNumberOfColumns(lua_State* state);
    int ScriptSetBoundingRectangle(lua_State* state);
    int ScriptGetBoundingRectangle(lua_State* state);
    int ScriptGetCell(lua_State* state);
    int ScriptGetCellUsed(lua_State* state);
    int ScriptGetCollidedCellId(lua_State* state);
    int ScriptGetCollidedCellsIDWithBoundingRectangle(lua_State* state);
    int ScriptGetCollidedCellsIDWithHotSpots(lua_State* state);
    int ScriptGetCurrentBoundingRectangle(lua_State* state);
    static const LuaMethodEntry<TileMap> s_ScriptMethods[];

private:
    void AddNew(TMAP_C& record, std::int32_t column, std::int32_t row, std::int32_t side, std::int32_t hotSpot,
                const Math::Point2D& position, float zAngle, bool& hit) const;

    std::vector<Tile> m_Tiles;
    KelRect m_CurrentRectangle{0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t m_Id;
    std::int32_t m_Slot = 0;
    KelRect m_BoundingRectangle{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Point2D m_Position;
    Math::Point2D m_Center;
    std::uint8_t m_Z = 0;
    std::int32_t m_CellSize = 0;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::int32_t m_Rows = 0;
    std::int32_t m_Columns = 0;
    // Column by column: cell [c][r] at c * rows + r.
    std::vector<Cell> m_Cells;

    static std::int32_t s_IdCounter;
};

} // namespace Collision2D
