// A scene node holding a grid of 16-bit cells over one tile bank, drawn as chunks of
// 16 x 16 cells (one mesh each), culled per chunk, with animated tiles.
#pragma once

#include "engine/Mesh.h"
#include "engine/Node.h"
#include "engine/TileBank.h"
#include "math/Color.h"
#include "math/Frustum.h"
#include "renderer/Effect.h"

#include <cstdint>
#include <vector>

namespace Engine {

// Low byte: bit 0 visible, bit 1 flip vertical, bit 2 flip horizontal. High byte: tile.
class TileMapCell {
public:
    static constexpr std::uint8_t kVisible = 1;
    static constexpr std::uint8_t kFlipVertical = 2;
    static constexpr std::uint8_t kFlipHorizontal = 4;

    TileMapCell() = default;
    // Visible, no flips.
    explicit TileMapCell(std::uint8_t tile) : m_Flags(kVisible), m_Tile(tile) {}
    TileMapCell(std::uint8_t tile, std::uint8_t flags) : m_Flags(flags), m_Tile(tile) {}

    std::uint8_t GetTileIndex() const { return m_Tile; }
    std::uint8_t GetFlags() const { return m_Flags; }
    std::uint16_t GetBits() const { return static_cast<std::uint16_t>(m_Tile << 8 | m_Flags); }
    bool IsVisible() const { return (m_Flags & kVisible) != 0; }
    bool GetFlipVertical() const { return (m_Flags & kFlipVertical) != 0; }
    bool GetFlipHorizontal() const { return (m_Flags & kFlipHorizontal) != 0; }
    void SetFlag(std::uint8_t flag, bool set) { m_Flags = set ? (m_Flags | flag) : (m_Flags & ~flag); }

private:
    std::uint8_t m_Flags = 0;
    std::uint8_t m_Tile = 0;
};

struct TileMapChunk {
    std::int32_t firstColumn = 0;
    std::int32_t endColumn = 0;  // exclusive
    std::int32_t firstRow = 0;
    std::int32_t endRow = 0;     // exclusive
    Core::SmartPointer<Mesh> mesh;
    Math::Frustum box;           // pixels
};

class TileMap : public Node {
public:
    static constexpr int kChunkSize = 16;

    // Null for a map of no columns or no rows, or without a bank.
    static Core::SmartPointer<TileMap> Create(std::int32_t columns, std::int32_t rows,
                                              const Core::SmartPointer<TileBank>& bank);
    // Throws std::invalid_argument for no columns, no rows or no bank.
    TileMap(std::int32_t columns, std::int32_t rows, const Core::SmartPointer<TileBank>& bank);
    TileMap(const TileMap& other);

    Core::Object* Clone() override;
    std::size_t GetSize() const override { return sizeof(TileMap); }
    void Update(float dt) override;
    void Render(const Math::ProjectionFrustum& frustum) override;
    void Draw() override;
    void DrawTree() override;
    void AddDrawingSize(DrawingSize& size) const override;

    std::int32_t GetColumnsCount() const { return static_cast<std::int32_t>(m_Cells.size()); }
    std::int32_t GetRowsCount() const { return static_cast<std::int32_t>(m_Cells[0].size()); }
    Core::SmartPointer<TileBank> GetTileBank() const { return m_Bank; }

    // The caller keeps column and row inside the map.
    void GetTile(TileMapCell& cell, std::int32_t column, std::int32_t row) const { cell = m_Cells[column][row]; }
    bool IsTileVisible(std::int32_t column, std::int32_t row) const { return m_Cells[column][row].IsVisible(); }
    bool GetTileFlipHorizontal(std::int32_t column, std::int32_t row) const {
        return m_Cells[column][row].GetFlipHorizontal();
    }
    bool GetTileFlipVertical(std::int32_t column, std::int32_t row) const {
        return m_Cells[column][row].GetFlipVertical();
    }
    void SetTile(std::int32_t column, std::int32_t row, const TileMapCell& cell);
    void SetTileVisible(std::int32_t column, std::int32_t row, bool visible);
    void SetTileFlipHorizontal(std::int32_t column, std::int32_t row, bool flip);
    void SetTileFlipVertical(std::int32_t column, std::int32_t row, bool flip);

    void SetOpacity(float opacity) { m_Opacity = opacity; }
    void SetModulationColor(float r, float g, float b, float a) { m_Color = Math::Color(r, g, b, a); }

    // Tile size in pixels: a sixteenth of the bank texture's width.
    float GetTileSize() const { return m_TileSize; }
    std::size_t GetChunkColumns() const { return m_Chunks.size(); }
    std::size_t GetChunkRows() const { return m_Chunks.empty() ? 0 : m_Chunks[0].size(); }
    const TileMapChunk& GetChunk(std::size_t chunkColumn, std::size_t chunkRow) const {
        return m_Chunks[chunkColumn][chunkRow];
    }
    const Math::Frustum& GetMapBox() const { return m_MapBox; }
    std::uint32_t GetAnimationFrame(int slot) const { return m_AnimationFrames[slot & 0xFF]; }
    const Core::SmartPointer<Renderer::Effect>& GetEffect() const { return m_Effect; }

    // The tile a cell shows now: its own, or the current frame of its bank animation.
    std::uint8_t GetDrawnTile(const TileMapCell& cell) const;
    // The cell's four texture coordinates t0..t3 as (u, v) pairs.
    void ComputeTexCoords(const TileMapCell& cell, float coordinates[8]) const;

private:
    TileMapChunk& ChunkOf(std::int32_t column, std::int32_t row);
    int VertexOf(const TileMapChunk& chunk, std::int32_t column, std::int32_t row) const;
    void WritePositions(TileMapChunk& chunk, std::int32_t column, std::int32_t row);
    void WriteTexCoords(TileMapChunk& chunk, std::int32_t column, std::int32_t row);
    void BuildChunkMesh(TileMapChunk& chunk);
    void RefreshAnimatedCells(TileMapChunk& chunk);
    void QueueChunk(const TileMapChunk& chunk, const Math::Matrix4x4& itemWorld);

    Math::Frustum m_MapBox;
    std::vector<std::vector<TileMapCell>> m_Cells;     // [column][row]
    std::vector<std::vector<TileMapChunk>> m_Chunks;   // [chunk column][chunk row]
    std::uint32_t m_AnimationFrames[TileBank::kSlotCount];
    float m_AnimationTimers[TileBank::kSlotCount];
    Core::SmartPointer<TileBank> m_Bank;
    Core::SmartPointer<Renderer::Effect> m_Effect;
    Math::Color m_Color;
    float m_Opacity = 1.0f;
    float m_TileSize = 0.0f;
};

} // namespace Engine
