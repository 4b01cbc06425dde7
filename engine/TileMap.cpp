// Tile map: chunk meshes, cell edits that rewrite only their own vertices, tile
// animation and the per-chunk culled drawing.
#include "engine/TileMap.h"

#include "engine/Boxes.h"
#include "engine/DrawingSize.h"
#include "engine/QuadGeometry.h"
#include "engine/RenderQueue.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Engine {

// Keeps a grid of cells and draws it as one mesh per square chunk. The constructor builds each
// mesh in full; later edits change m_Cells first and then rewrite just that cell's six vertices.
// Update moves one animation state per bank tile and touches no mesh. Draw skips chunks outside
// the frustum, brings the animated cells of the others up to date and queues them. Vertex
// positions are in cells and are scaled to pixels when drawn, while the culling boxes are in
// pixels.
Core::SmartPointer<TileMap> TileMap::Create(std::int32_t columns, std::int32_t rows,
                                            const Core::SmartPointer<TileBank>& bank) {
    if (columns <= 0 || rows <= 0 || !bank) return Core::SmartPointer<TileMap>();
    return Core::SmartPointer<TileMap>(ENGINE_NEW TileMap(columns, rows, bank));
}

// The order of steps matters: BuildChunkMesh reads the cells, the bank, the animation frames and
// m_Effect, so the meshes come after all of these are set.
TileMap::TileMap(std::int32_t columns, std::int32_t rows, const Core::SmartPointer<TileBank>& bank)
    : m_Bank(bank), m_Color(1.0f, 1.0f, 1.0f, 1.0f) {
    // A map without cells has no rows to count and nothing to draw.
    if (columns <= 0 || rows <= 0) throw std::invalid_argument("a tile map needs at least one column and one row");
    if (!bank) throw std::invalid_argument("a tile map needs a tile bank");

    Core::SmartPointer<Renderer::ITexture> texture = bank->GetTexture();
    const int textureWidth = texture ? texture->GetWidth() : 0;
    // The bank is 16 tiles wide, so a 256 pixel texture gives tiles of 16. Without a texture the
    // size is 0.
    m_TileSize = static_cast<float>(textureWidth) * (1.0f / 16.0f);
    const std::int32_t tile = static_cast<std::int32_t>(m_TileSize);

    // Rounds up, so that leftover cells get a partial chunk: exactly kChunkSize columns make one
    // chunk column, one more makes two.
    const std::int32_t chunkColumns = (columns + kChunkSize - 1) / kChunkSize;
    const std::int32_t chunkRows = (rows + kChunkSize - 1) / kChunkSize;
    m_Chunks.resize(static_cast<std::size_t>(chunkColumns));
    for (std::int32_t cx = 0; cx < chunkColumns; ++cx) {
        m_Chunks[cx].resize(static_cast<std::size_t>(chunkRows));
        for (std::int32_t cy = 0; cy < chunkRows; ++cy) {
            TileMapChunk& chunk = m_Chunks[cx][cy];
            chunk.firstColumn = kChunkSize * cx;
            chunk.endColumn = std::min(kChunkSize * cx + kChunkSize, columns);
            chunk.firstRow = kChunkSize * cy;
            chunk.endRow = std::min(kChunkSize * cy + kChunkSize, rows);
            // The full chunk extent, also for a partial chunk at the edge.
            const float x = static_cast<float>(kChunkSize * cx * tile);
            const float y = static_cast<float>(kChunkSize * cy * tile);
            const float extent = static_cast<float>(kChunkSize * tile);
            chunk.box = MakeBox(x, x + extent, y, y + extent, -1.0f, 0.0f);
        }
    }

    std::memset(m_AnimationFrames, 0, sizeof(m_AnimationFrames));
    std::memset(m_AnimationTimers, 0, sizeof(m_AnimationTimers));

    m_Cells.resize(static_cast<std::size_t>(columns));
    for (std::int32_t c = 0; c < columns; ++c) {
        m_Cells[c].reserve(static_cast<std::size_t>(rows));
        for (std::int32_t r = 0; r < rows; ++r) {
            // A new map repeats the bank over its area, with the column in the high nibble. Cell
            // (18, 3) gets (2 << 4) | 3 = 35, which is bank column 2, row 3.
            const std::uint8_t index = static_cast<std::uint8_t>(((c % 16) << 4) | (r % 16));
            m_Cells[c].push_back(TileMapCell(index, 0));
        }
    }

    m_Effect = Renderer::Effect::CreateTileMapEffect();
    m_Effect->SetTexture(1, texture);

    for (auto& chunkColumn : m_Chunks) {
        for (TileMapChunk& chunk : chunkColumn) BuildChunkMesh(chunk);
    }

    const float width = static_cast<float>(static_cast<std::int32_t>(m_TileSize * static_cast<float>(columns)));
    const float height = static_cast<float>(static_cast<std::int32_t>(m_TileSize * static_cast<float>(rows)));
    m_MapBox = MakeBox(0.0f, width, 0.0f, height, -1.0f, 0.0f);
}

TileMap::TileMap(const TileMap& other)
    : Node(other),
      m_MapBox(other.m_MapBox),
      m_Cells(other.m_Cells),
      m_Chunks(other.m_Chunks),
      m_Bank(other.m_Bank),
      m_Color(other.m_Color),
      m_Opacity(other.m_Opacity),
      m_TileSize(other.m_TileSize) {
    // The copy starts its animations from the first frame instead of taking over the other map's
    // progress.
    std::memset(m_AnimationFrames, 0, sizeof(m_AnimationFrames));
    std::memset(m_AnimationTimers, 0, sizeof(m_AnimationTimers));
    m_Effect = Renderer::Effect::CreateTileMapEffect();
    m_Effect->SetTexture(1, m_Bank ? m_Bank->GetTexture() : Core::SmartPointer<Renderer::ITexture>());
    for (auto& chunkColumn : m_Chunks) {
        for (TileMapChunk& chunk : chunkColumn) {
            // Copying m_Chunks copied only the mesh pointers. Cell edits write into a mesh in
            // place, so without a clone they would show in both maps.
            if (chunk.mesh) chunk.mesh = static_cast<Mesh*>(chunk.mesh->Clone());
        }
    }
}

Core::Object* TileMap::Clone() { return ENGINE_NEW TileMap(*this); }

// The cell keeps its own tile number; the animation only replaces what is shown. A tile with an
// empty slot is drawn as itself.
std::uint8_t TileMap::GetDrawnTile(const TileMapCell& cell) const {
    const std::uint8_t tile = cell.GetTileIndex();
    const TileAnimation& slot = m_Bank->GetSlot(tile);
    if (slot.empty()) return tile;
    // The slot's list may have been replaced by a shorter one since the index moved.
    std::uint32_t frame = m_AnimationFrames[tile];
    if (frame >= slot.size()) frame = 0;
    return slot[frame].tile;
}

void TileMap::ComputeTexCoords(const TileMapCell& cell, float t[8]) const {
    const std::uint8_t tile = GetDrawnTile(cell);
    const float X = static_cast<float>(tile >> 4);
    const float Y = static_cast<float>(tile & 0x0F);
    const float K = 1.0f / 16.0f;
    Core::SmartPointer<Renderer::ITexture> texture = m_Bank->GetTexture();
    const int textureWidth = texture ? texture->GetWidth() : 0;
    // Half a texel inset on the edges t0-t3 and t2-t3 only.
    const float h = textureWidth > 0 ? 1.0f / (2.0f * static_cast<float>(textureWidth)) : 0.0f;
    // The inset points into the tile with or without a flip, which is why its sign changes with
    // the edge. Tile 0x23 in a 256 pixel texture has h = 1/512: unflipped, u runs from 2/16 +
    // 1/512 to 3/16 and v from 3/16 to 4/16 - 1/512.
    float uL, uR, vB, vT;
    if (!cell.GetFlipHorizontal()) {
        uL = X * K + h;
        uR = (X + 1.0f) * K;
    } else {
        uL = (X + 1.0f) * K - h;
        uR = X * K;
    }
    if (!cell.GetFlipVertical()) {
        vB = Y * K;
        vT = (Y + 1.0f) * K - h;
    } else {
        vB = (Y + 1.0f) * K;
        vT = Y * K + h;
    }
    SetQuadTexCoords(t, uL, vB, uR, vT);
}

// Column and row are not checked here; they must lie inside the map, as for the setters that call
// this.
TileMapChunk& TileMap::ChunkOf(std::int32_t column, std::int32_t row) {
    return m_Chunks[static_cast<std::size_t>(column / kChunkSize)][static_cast<std::size_t>(row / kChunkSize)];
}

// Cells are numbered down each column in turn, by the rows the chunk really has, which may be
// fewer than kChunkSize at the edge. In a chunk of 4 rows starting at (0, 0), cell (2, 1) is
// number 2 * 4 + 1 = 9 and starts at vertex 54.
int TileMap::VertexOf(const TileMapChunk& chunk, std::int32_t column, std::int32_t row) const {
    const int k = (column - chunk.firstColumn) * (chunk.endRow - chunk.firstRow) + (row - chunk.firstRow);
    return 6 * k;
}

void TileMap::WritePositions(TileMapChunk& chunk, std::int32_t column, std::int32_t row) {
    const int first = VertexOf(chunk, column, row);
    const float c = static_cast<float>(column);
    const float r = static_cast<float>(row);
    if (m_Cells[column][row].IsVisible()) {
        const Math::Vector3 quad[6] = {
            Math::Vector3(c, r, 0.0f),        Math::Vector3(c + 1.0f, r, 0.0f), Math::Vector3(c + 1.0f, r + 1.0f, 0.0f),
            Math::Vector3(c + 1.0f, r + 1.0f, 0.0f), Math::Vector3(c, r + 1.0f, 0.0f), Math::Vector3(c, r, 0.0f)};
        for (int i = 0; i < 6; ++i) chunk.mesh->SetVertex(first + i, quad[i]);
    } else {
        // A hidden cell collapses to one point and covers no area. Its six vertices stay in the
        // mesh, so the numbering in VertexOf holds for the other cells.
        for (int i = 0; i < 6; ++i) chunk.mesh->SetVertex(first + i, Math::Vector3(c, r, 0.0f));
    }
}

// The mesh has no shared corners, so the four computed pairs are spread over six vertices through
// kQuadVertexCorners.
void TileMap::WriteTexCoords(TileMapChunk& chunk, std::int32_t column, std::int32_t row) {
    const int first = VertexOf(chunk, column, row);
    float t[8];
    ComputeTexCoords(m_Cells[column][row], t);
    for (int i = 0; i < 6; ++i) {
        const int corner = kQuadVertexCorners[i];
        chunk.mesh->SetTexCoord(first + i, TexCoord{t[2 * corner], t[2 * corner + 1]});
    }
}

void TileMap::BuildChunkMesh(TileMapChunk& chunk) {
    Core::SmartPointer<Mesh> mesh(ENGINE_NEW Mesh());
    const int cells = (chunk.endColumn - chunk.firstColumn) * (chunk.endRow - chunk.firstRow);
    AddBlendedQuadSubset(*mesh, cells);
    mesh->ReserveVertices(6 * cells);
    mesh->ReserveTexCoords(6 * cells);
    for (std::int32_t c = chunk.firstColumn; c < chunk.endColumn; ++c) {
        for (std::int32_t r = chunk.firstRow; r < chunk.endRow; ++r) {
            // Placeholders give the mesh its full size first, because the write methods below
            // replace existing vertices and add none.
            for (int i = 0; i < 6; ++i) {
                mesh->AddVertex(Math::Vector3(0.0f, 0.0f, 0.0f));
                mesh->AddTexCoord(0.0f, 0.0f);
            }
        }
    }
    mesh->AddEffect(m_Effect);
    // WritePositions and WriteTexCoords reach the mesh through the chunk, so it must be in place
    // before the second pass.
    chunk.mesh = mesh;
    for (std::int32_t c = chunk.firstColumn; c < chunk.endColumn; ++c) {
        for (std::int32_t r = chunk.firstRow; r < chunk.endRow; ++r) {
            WritePositions(chunk, c, r);
            WriteTexCoords(chunk, c, r);
        }
    }
}

// The cell is stored first since both writers read it back from m_Cells. A new cell can differ in
// tile, flips and visibility, so positions and texture points are both rewritten.
void TileMap::SetTile(std::int32_t column, std::int32_t row, const TileMapCell& cell) {
    m_Cells[column][row] = cell;
    TileMapChunk& chunk = ChunkOf(column, row);
    WriteTexCoords(chunk, column, row);
    WritePositions(chunk, column, row);
}

// Visibility affects positions only; the texture points stay correct while the cell is hidden.
void TileMap::SetTileVisible(std::int32_t column, std::int32_t row, bool visible) {
    m_Cells[column][row].SetFlag(TileMapCell::kVisible, visible);
    WritePositions(ChunkOf(column, row), column, row);
}

// A flip swaps texture edges and leaves the quad where it is.
void TileMap::SetTileFlipHorizontal(std::int32_t column, std::int32_t row, bool flip) {
    m_Cells[column][row].SetFlag(TileMapCell::kFlipHorizontal, flip);
    WriteTexCoords(ChunkOf(column, row), column, row);
}

void TileMap::SetTileFlipVertical(std::int32_t column, std::int32_t row, bool flip) {
    m_Cells[column][row].SetFlag(TileMapCell::kFlipVertical, flip);
    WriteTexCoords(ChunkOf(column, row), column, row);
}

// State is kept per bank tile, so all cells with the same tile number animate in step.
void TileMap::Update(float dt) {
    RunUpdateCallback(dt);
    for (int i = 0; i < TileBank::kSlotCount; ++i) {
        const TileAnimation& slot = m_Bank->GetSlot(i);
        if (slot.empty()) continue;
        // The slot's list can be replaced between updates, so the index is checked again before it
        // is used.
        if (m_AnimationFrames[i] >= slot.size()) m_AnimationFrames[i] = 0;
        m_AnimationTimers[i] += dt;
        // The timer must exceed the delay, and it restarts at zero without carrying the excess.
        // With a delay of 0.1 and steps of 0.04 it reaches 0.12 and moves on at the third update.
        // One update moves a tile by at most one frame, however large dt is.
        if (slot[m_AnimationFrames[i]].delay < m_AnimationTimers[i]) {
            m_AnimationTimers[i] = 0.0f;
            ++m_AnimationFrames[i];
            if (m_AnimationFrames[i] >= slot.size()) m_AnimationFrames[i] = 0;
        }
    }
}

// Texture points are worked out from the current frame, not step by step, so a chunk that was out
// of view for a while is right again at its next draw.
void TileMap::RefreshAnimatedCells(TileMapChunk& chunk) {
    for (std::int32_t c = chunk.firstColumn; c < chunk.endColumn; ++c) {
        for (std::int32_t r = chunk.firstRow; r < chunk.endRow; ++r) {
            if (m_Bank->GetSlot(m_Cells[c][r].GetTileIndex()).empty()) continue;
            WriteTexCoords(chunk, c, r);
            WritePositions(chunk, c, r);
        }
    }
}

void TileMap::QueueChunk(const TileMapChunk& chunk, const Math::Matrix4x4& itemWorld) {
    RenderQueue* queue = RenderQueue::GetInstance();
    if (queue == nullptr) return;
    RenderItem item;
    item.m_WorldMatrix = itemWorld;
    // As with Text, alpha comes from m_Opacity and not from the colour.
    item.m_Color = Math::Color(m_Color.r, m_Color.g, m_Color.b, m_Opacity);
    item.m_Effect = m_Effect;
    item.m_Mesh = chunk.mesh;
    item.m_PrimitiveType = 4;
    item.m_MeshSubset = 0;
    item.m_ScreenSpace = m_ScreenSpace;
    queue->AddRenderItem(item);
}

void TileMap::Render(const Math::ProjectionFrustum&) { Draw(); }
void TileMap::DrawTree() { Draw(); }

// Every chunk is counted, whether or not culling would drop it in a given frame.
void TileMap::AddDrawingSize(DrawingSize& size) const {
    for (const auto& chunkColumn : m_Chunks) {
        for (const TileMapChunk& chunk : chunkColumn) {
            if (chunk.mesh) size.AddMeshItem(*chunk.mesh, m_ScreenSpace != 0);
        }
    }
}

void TileMap::Draw() {
    if (!m_Visible) return;
    const Math::Matrix4x4 parentWorld = m_Parent != nullptr ? m_Parent->GetWorldMatrix() : Math::Matrix4x4();
    // Only the vertices need the scale: at a tile size of 16, column 3 lands at x = 48. The boxes
    // below are already in pixels and take parentWorld alone.
    const Math::Matrix4x4 itemWorld = parentWorld * Math::Matrix4x4::Scale(m_TileSize, m_TileSize, 1.0f);
    // A null frustum turns culling off, so a screen-space map queues all its chunks.
    const Math::ProjectionFrustum* frustum = m_ScreenSpace ? nullptr : GetCullingFrustum();
    // One test of the whole map comes first and spares the test of each chunk when nothing is in
    // view.
    if (frustum != nullptr && frustum->ClassifyBox(TransformBox(m_MapBox, parentWorld)) == 2) return;
    for (auto& chunkColumn : m_Chunks) {
        for (TileMapChunk& chunk : chunkColumn) {
            if (frustum != nullptr && frustum->ClassifyBox(TransformBox(chunk.box, parentWorld)) == 2) continue;
            RefreshAnimatedCells(chunk);
            QueueChunk(chunk, itemWorld);
        }
    }
}

} // namespace Engine
