// Tile map object: the engine map under the object's node, cell edits mirrored into the
// collision tile map, the colour of each frame and the saved record.
#include "framework/TileMap.h"

#include "collision/CollisionEngine.h"
#include "collision/TileMap.h"
#include "core/File.h"
#include "engine/RenderingApplication.h"
#include "framework/GameServices.h"
#include "platform/FileSystem.h"

namespace Kelvane {

// Holds an engine tile map under the object's node and keeps the object's collision tile map, when
// there is one, in step with tile and visibility edits. The cell methods go through Clamp first,
// which fails without an engine map and pulls coordinates past the edge back to the last cell.
// Flips, the HUD flag and the colour reach only the engine map. Save walks the cells column by
// column and Load replays them in that order through the same setters scripts' edits rely on, so
// both loops must change together.
CORE_IMPLEMENT_CLASS(Kelvane::TileMap, "Kelvane::TileMap")

namespace {

// Bytes of one saved cell: Column, Row, visible, flip horizontal, flip vertical.
constexpr std::uint64_t kCellRecordBytes = 5;

} // namespace

TileMap::TileMap() = default;

TileMap::TileMap(std::int32_t columns, std::int32_t rows, const Core::SmartPointer<Engine::TileBank>& bank) {
    MakeEngineMap(columns, rows, bank);
}

TileMap::TileMap(const TileMap& source) : GameObject(source) {
    if (source.m_EngineMap) {
        // The copy needs an engine map of its own, because the source's map already hangs under
        // the source's node.
        m_EngineMap = static_cast<Engine::TileMap*>(source.m_EngineMap->Clone());
        GetNode().AddChild(Engine::NodePtr(m_EngineMap.Get()));
    }
}

TileMap::~TileMap() = default;

Core::Object* TileMap::Clone() { return ENGINE_NEW TileMap(*this); }

void TileMap::MakeEngineMap(std::int64_t columns, std::int64_t rows, const Core::SmartPointer<Engine::TileBank>& bank) {
    // A map without cells has no last cell to clamp to, and the product is taken in 64
    // bits so that no size wraps into a small one.
    if (columns < 1 || rows < 1 || !bank) return;
    // The size is checked before the old map is removed, so a refused request leaves the present
    // map in place.
    if (static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(rows) > kMaxScriptCells) return;
    // The old map must leave the node while m_EngineMap still points to it; after the assignment
    // it would stay there beside the new one.
    if (m_EngineMap) GetNode().RemoveChild(Engine::NodePtr(m_EngineMap.Get()));
    m_EngineMap = Engine::TileMap::Create(static_cast<std::int32_t>(columns), static_cast<std::int32_t>(rows), bank);
    if (m_EngineMap) GetNode().AddChild(Engine::NodePtr(m_EngineMap.Get()));
}

Collision2D::TileMap* TileMap::GetCollisionTileMap() const {
    // Identifier 0 counts as having no collision map, and without a game the collision engine is
    // not asked. Callers take null to mean that only the engine map changes.
    if (!HasGame() || GetCollisionIdentifier() == 0) return nullptr;
    return GetCollisionEngine()->FindTileMap(GetCollisionIdentifier());
}

// Corrects the caller's coordinates in place: on a map of 10 columns, column 12 becomes 9, and so
// does a negative number converted to unsigned. Subtracting 1 relies on the map having at least
// one column and one row, which MakeEngineMap and Load both check before creating it.
bool TileMap::Clamp(std::uint32_t& column, std::uint32_t& row) const {
    if (!m_EngineMap) return false;
    const auto columns = static_cast<std::uint32_t>(m_EngineMap->GetColumnsCount());
    const auto rows = static_cast<std::uint32_t>(m_EngineMap->GetRowsCount());
    if (column >= columns) column = columns - 1;
    if (row >= rows) row = rows - 1;
    return true;
}

void TileMap::SetTile(std::uint32_t column, std::uint32_t row, const TileBankEntry& entry) {
    if (!Clamp(column, row)) return;
    // Both maps get the clamped coordinates, so an edit past the edge changes the same cell in
    // each.
    const auto c = static_cast<std::int32_t>(column);
    const auto r = static_cast<std::int32_t>(row);
    m_EngineMap->SetTile(c, r, Engine::TileMapCell(entry.GetTileIndex()));
    if (Collision2D::TileMap* collision = GetCollisionTileMap()) {
        // The collision map numbers the bank's tiles row by row; a tile it does not hold
        // leaves its cell as it was.
        const std::int32_t tile = entry.Row * 16 + entry.Column;
        // The two numberings differ: for column 3, row 2 the engine index is 3 * 16 + 2 = 50,
        // while the collision tile is 2 * 16 + 3 = 35.
        collision->SetCellTile(c, r, tile);
    }
}

TileBankEntry TileMap::GetTile(std::uint32_t column, std::uint32_t row) const {
    if (!Clamp(column, row)) return TileBankEntry();
    Engine::TileMapCell cell;
    m_EngineMap->GetTile(cell, static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
    // The entry is rebuilt from the engine's index, so 50 comes back as column 3, row 2.
    return TileBankEntry::FromTileIndex(cell.GetTileIndex());
}

void TileMap::SetVisibleTile(std::uint32_t column, std::uint32_t row, bool visible) {
    if (!Clamp(column, row)) return;
    m_EngineMap->SetTileVisible(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row), visible);
    // Visibility governs collision as well as drawing: a hidden cell is also marked unused in the
    // collision map.
    if (Collision2D::TileMap* collision = GetCollisionTileMap())
        collision->SetCellUsed(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row), visible);
}

bool TileMap::IsTileVisible(std::uint32_t column, std::uint32_t row) const {
    // Clamp has to be the left operand, since it both guards m_EngineMap and corrects the
    // coordinates the right one uses. Without a map the answer is false.
    return Clamp(column, row) &&
           m_EngineMap->IsTileVisible(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
}

void TileMap::SetTileFlipHorizontal(std::uint32_t column, std::uint32_t row, bool flip) {
    if (Clamp(column, row))
        m_EngineMap->SetTileFlipHorizontal(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row), flip);
}

bool TileMap::GetTileFlipHorizontal(std::uint32_t column, std::uint32_t row) const {
    return Clamp(column, row) &&
           m_EngineMap->GetTileFlipHorizontal(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
}

void TileMap::SetTileFlipVertical(std::uint32_t column, std::uint32_t row, bool flip) {
    if (Clamp(column, row))
        m_EngineMap->SetTileFlipVertical(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row), flip);
}

bool TileMap::GetTileFlipVertical(std::uint32_t column, std::uint32_t row) const {
    return Clamp(column, row) &&
           m_EngineMap->GetTileFlipVertical(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
}

// Goes through SetVisibleTile cell by cell, rather than to the engine map directly, so that the
// collision cells follow.
void TileMap::ShowAllTiles() {
    const auto columns = static_cast<std::uint32_t>(GetColumnsCount());
    const auto rows = static_cast<std::uint32_t>(GetRowsCount());
    for (std::uint32_t c = 0; c < columns; ++c)
        for (std::uint32_t r = 0; r < rows; ++r) SetVisibleTile(c, r, true);
}

void TileMap::HideAllTiles() {
    const auto columns = static_cast<std::uint32_t>(GetColumnsCount());
    const auto rows = static_cast<std::uint32_t>(GetRowsCount());
    for (std::uint32_t c = 0; c < columns; ++c)
        for (std::uint32_t r = 0; r < rows; ++r) SetVisibleTile(c, r, false);
}

void TileMap::SetHUDObject(bool hud) {
    if (m_EngineMap) m_EngineMap->SetScreenSpace(hud);
}

bool TileMap::IsHUDObject() const { return m_EngineMap && m_EngineMap->IsScreenSpace(); }

void TileMap::SyncEngineNode(float) {
    if (!m_EngineMap) return;
    const Math::Color& color = GetColor();
    m_EngineMap->SetOpacity(GetOpacity());
    m_EngineMap->SetModulationColor(color.r, color.g, color.b, color.a);
}

// A map-less object writes no bank and a size of 0 x 0, which reads back as such.
void TileMap::Save(Core::File& file) {
    GameObject::Save(file);
    file.WriteObject(m_EngineMap ? m_EngineMap->GetTileBank().Get() : nullptr);
    const auto columns = static_cast<std::uint32_t>(GetColumnsCount());
    const auto rows = static_cast<std::uint32_t>(GetRowsCount());
    file.WriteUInt32(columns);
    file.WriteUInt32(rows);
    // Rows run fastest: a map of 2 columns and 3 rows writes (0,0), (0,1), (0,2), then (1,0) and
    // so on, 6 cells in 30 bytes. A change to the bytes of a cell must also change
    // kCellRecordBytes and the indices Load uses.
    for (std::uint32_t c = 0; c < columns; ++c) {
        for (std::uint32_t r = 0; r < rows; ++r) {
            const TileBankEntry entry = GetTile(c, r);
            file.WriteByte(entry.Column);
            file.WriteByte(entry.Row);
            file.WriteByte(IsTileVisible(c, r) ? 1 : 0);
            file.WriteByte(GetTileFlipHorizontal(c, r) ? 1 : 0);
            file.WriteByte(GetTileFlipVertical(c, r) ? 1 : 0);
        }
    }
    file.WriteByte(IsHUDObject() ? 1 : 0);
}

void TileMap::Load(Core::File& file) {
    GameObject::Load(file);
    if (file.HasFailed()) return;
    // The bank's record names its texture under the game's resources.
    if (Engine::RenderingApplication* application = Engine::RenderingApplication::GetInstance())
        application->SetResourcePath(Core::String(PAL::GetExecutableDirectory()) + "\\Resources");
    Core::SmartPointer<Engine::TileBank> bank;
    file >> bank;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    file.ReadUInt32(columns);
    file.ReadUInt32(rows);
    if (file.HasFailed()) return;
    // This is what Save writes for an object without a map. The HUD byte is still read, so that
    // the stream stands at whatever follows the record.
    if (columns == 0 && rows == 0 && !bank) {
        std::uint8_t hud = 0;
        file.ReadByte(hud);
        return;
    }
    // A map needs a bank and at least one cell, and every cell's bytes must be there
    // before the map is made.
    const std::uint64_t cells = static_cast<std::uint64_t>(columns) * rows;
    // Dividing the bytes left, instead of multiplying the cell count, cannot overflow: 34 bytes
    // left hold 34 / 5 = 6 whole cells, so a 2 x 3 map passes and a 7 x 1 map fails. The INT32_MAX
    // tests keep the casts for Create in range.
    if (!bank || columns == 0 || rows == 0 || columns > INT32_MAX || rows > INT32_MAX ||
        cells > file.GetBytesLeft() / kCellRecordBytes) {
        // Refusing here, before the old map is removed, leaves the object's present map untouched.
        file.SetFailed();
        return;
    }
    if (m_EngineMap) GetNode().RemoveChild(Engine::NodePtr(m_EngineMap.Get()));
    m_EngineMap = Engine::TileMap::Create(static_cast<std::int32_t>(columns), static_cast<std::int32_t>(rows), bank);
    GetNode().AddChild(Engine::NodePtr(m_EngineMap.Get()));
    // The new map follows the object's visibility.
    SetVisible(GetVisible());
    for (std::uint32_t c = 0; c < columns; ++c) {
        for (std::uint32_t r = 0; r < rows; ++r) {
            std::uint8_t bytes[kCellRecordBytes] = {0, 0, 0, 0, 0};
            for (std::uint8_t& byte : bytes) file.ReadByte(byte);
            if (file.HasFailed()) return;
            // The object's own setters are used so that tile and visibility also reach the
            // collision map, if the object has one by now.
            SetTile(c, r, TileBankEntry(bytes[0], bytes[1]));
            SetVisibleTile(c, r, bytes[2] != 0);
            SetTileFlipHorizontal(c, r, bytes[3] != 0);
            SetTileFlipVertical(c, r, bytes[4] != 0);
        }
    }
    std::uint8_t hud = 0;
    // The flag is applied only when its byte was read; otherwise the new map keeps the setting it
    // was created with.
    if (file.ReadByte(hud)) SetHUDObject(hud != 0);
}

} // namespace Kelvane
