// Tile banks and tile maps: chunking, cell edits, animation and the bank record.
#include "core/File.h"
#include "engine/Group.h"
#include "engine/RenderQueue.h"
#include "engine/TileMap.h"
#include "tests/support/FakeTexture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Engine;

namespace {

// A 256-pixel bank: tiles of 16 pixels, half a texel h = 1/512.
Core::SmartPointer<TileBank> MakeBank(const char* name = "C:\\Game\\Resources\\TileMaps\\Forest\\bank.png") {
    Core::SmartPointer<Renderer::ITexture> texture(new TestSupport::FakeTexture(256, 256, name));
    return Core::SmartPointer<TileBank>(new TileBank(texture));
}

// Copies the six texture coordinates of one cell out of its chunk's mesh. Cells lie column by
// column inside a chunk, so a cell's place is its column offset times the chunk's rows, plus its
// row offset. Cell (17, 3) of a 20 by 5 map is in chunk (1, 0), which starts at column 16: k = 1 *
// 5 + 3 = 8, entries 48 to 53. Column and row must lie inside the map. Being a copy, the result
// still shows the old state after a later edit.
std::vector<TexCoord> CellTexCoords(const TileMap& map, int column, int row) {
    const TileMapChunk& chunk = map.GetChunk(column / 16, row / 16);
    const int k = (column - chunk.firstColumn) * (chunk.endRow - chunk.firstRow) + (row - chunk.firstRow);
    const auto& all = chunk.mesh->GetTexCoords();
    return std::vector<TexCoord>(all.begin() + 6 * k, all.begin() + 6 * k + 6);
}

// Uses the same index on the vertex positions. These are in tile units, so a visible cell spans
// one unit each way whatever the tile size.
std::vector<Math::Vector3> CellPositions(const TileMap& map, int column, int row) {
    const TileMapChunk& chunk = map.GetChunk(column / 16, row / 16);
    const int k = (column - chunk.firstColumn) * (chunk.endRow - chunk.firstRow) + (row - chunk.firstRow);
    const auto& all = chunk.mesh->GetVertices();
    return std::vector<Math::Vector3>(all.begin() + 6 * k, all.begin() + 6 * k + 6);
}

// Compares exactly, without tolerance: a cell edited and then put back must get the very same
// floats.
bool SameCoords(const std::vector<TexCoord>& a, const std::vector<TexCoord>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].u != b[i].u || a[i].v != b[i].v) return false;
    }
    return a.size() == b.size();
}

} // namespace

TEST(TileMap, ChunksCoverTheGridAndEdgeChunksKeepTheFullBox) {
    TileMap map(20, 5, MakeBank());
    EXPECT_EQ(map.GetColumnsCount(), 20);
    EXPECT_EQ(map.GetRowsCount(), 5);
    EXPECT_FLOAT_EQ(map.GetTileSize(), 16.0f);
    ASSERT_EQ(map.GetChunkColumns(), 2u);
    ASSERT_EQ(map.GetChunkRows(), 1u);
    const TileMapChunk& edge = map.GetChunk(1, 0);
    EXPECT_EQ(edge.firstColumn, 16);
    EXPECT_EQ(edge.endColumn, 20);
    EXPECT_EQ(edge.endRow, 5);
    EXPECT_EQ(edge.mesh->GetVertexCount(), 6 * 4 * 5);
    // Corner 0 holds the largest x and corner 6 the smallest. The box ignores that only 4 of the
    // chunk's 16 columns exist and runs from 16 * 16 = 256 to 512, whereas the map's own box ends
    // at the real edge, 20 * 16 = 320.
    EXPECT_FLOAT_EQ(edge.box.corners[0].x, 512.0f) << "16 tile widths from x = 256";
    EXPECT_FLOAT_EQ(edge.box.corners[6].x, 256.0f);
    EXPECT_FLOAT_EQ(map.GetMapBox().corners[0].x, 320.0f);
    EXPECT_FLOAT_EQ(map.GetMapBox().corners[0].y, 80.0f);
}

TEST(TileMap, FreshCellsAreHiddenAndShowTheirOwnBankTileWhenMadeVisible) {
    TileMap map(20, 5, MakeBank());
    TileMapCell cell;
    map.GetTile(cell, 17, 3);
    EXPECT_FALSE(cell.IsVisible());
    // The high hex digit of a tile index is the bank column and the low digit the bank row: 1 * 16
    // + 3.
    EXPECT_EQ(cell.GetTileIndex(), 0x13) << "column 17 mod 16 = 1, row 3";
    // A hidden cell keeps its six vertices but has them all on its own corner, so it covers no
    // area and the mesh layout stays the same.
    for (const auto& p : CellPositions(map, 17, 3)) {
        EXPECT_EQ(p.x, 17.0f);
        EXPECT_EQ(p.y, 3.0f);
    }
    map.SetTileVisible(17, 3, true);
    const auto positions = CellPositions(map, 17, 3);
    EXPECT_EQ(positions[2].x, 18.0f);
    EXPECT_EQ(positions[2].y, 4.0f);
    const auto coords = CellTexCoords(map, 17, 3);
    // The half texel is taken off the left edge in u and off the far edge in v; the other two
    // edges lie exactly on the tile border.
    EXPECT_FLOAT_EQ(coords[0].u, 1 / 16.f + 1 / 512.f);
    EXPECT_FLOAT_EQ(coords[0].v, 3 / 16.f);
    EXPECT_FLOAT_EQ(coords[2].u, 2 / 16.f);
    EXPECT_FLOAT_EQ(coords[2].v, 4 / 16.f - 1 / 512.f);
}

TEST(TileMap, CellEditsRewriteOnlyWhatTheyChange) {
    TileMap map(3, 3, MakeBank());
    // Tile 0x25 is bank column 2, row 5: u from 2/16 to 3/16, v from 5/16 to 6/16.
    map.SetTile(1, 1, TileMapCell(0x25));
    const auto original = CellTexCoords(map, 1, 1);
    // This cell follows (1, 1) directly in the mesh (k = 5 after k = 1 * 3 + 1 = 4), so an edit
    // that wrote past its six entries would show here.
    const auto neighbour = CellTexCoords(map, 1, 2);

    map.SetTileFlipHorizontal(1, 1, true);
    const auto flipped = CellTexCoords(map, 1, 1);
    // The half texel stays with vertex 0 when the tile is mirrored: 2/16 + 1/512 before the flip,
    // 3/16 - 1/512 after it.
    EXPECT_FLOAT_EQ(flipped[0].u, 3 / 16.f - 1 / 512.f);
    EXPECT_FLOAT_EQ(flipped[1].u, 2 / 16.f);
    EXPECT_TRUE(map.GetTileFlipHorizontal(1, 1));
    map.SetTileFlipHorizontal(1, 1, false);
    EXPECT_TRUE(SameCoords(CellTexCoords(map, 1, 1), original));

    map.SetTileFlipVertical(1, 1, true);
    EXPECT_FLOAT_EQ(CellTexCoords(map, 1, 1)[0].v, 6 / 16.f);
    map.SetTileFlipVertical(1, 1, false);

    map.SetTileVisible(1, 1, false);
    EXPECT_TRUE(SameCoords(CellTexCoords(map, 1, 1), original)) << "hiding keeps the texture coordinates";
    EXPECT_EQ(CellPositions(map, 1, 1)[2].x, 1.0f);
    TileMapCell cell;
    map.GetTile(cell, 1, 1);
    EXPECT_EQ(cell.GetTileIndex(), 0x25);
    map.SetTileVisible(1, 1, true);
    EXPECT_EQ(CellPositions(map, 1, 1)[2].x, 2.0f);
    EXPECT_TRUE(SameCoords(CellTexCoords(map, 1, 2), neighbour));
}

TEST(TileMap, AnimatedTilesAdvanceOneFramePerUpdateAndMapsAnimateIndependently) {
    auto bank = MakeBank();
    bank->SetSlot(0x00, {{0x10, 0.1f}, {0x20, 0.1f}, {0x30, 0.1f}});
    TileMap first(2, 2, bank);
    TileMap second(2, 2, bank);
    first.SetTile(0, 0, TileMapCell(0x00));

    std::vector<std::uint32_t> frames;
    for (int i = 0; i < 4; ++i) {
        // The step of 5.0 is fifty times a frame's delay, yet one call moves on by a single frame;
        // the surplus is not turned into more steps.
        first.Update(5.0f);
        frames.push_back(first.GetAnimationFrame(0));
    }
    EXPECT_EQ(frames, (std::vector<std::uint32_t>{1, 2, 0, 1}));
    // The frame counter belongs to the map, not to the bank that both maps share.
    EXPECT_EQ(second.GetAnimationFrame(0), 0u);

    // Drawing refreshes the animated cell with its current frame's tile (frame 2: 0x30).
    RenderQueue queue;
    // The fifth update takes the map from frame 1 to frame 2. Draw is not handed the queue, so the
    // queue has to exist before the call for the item to land in it.
    first.Update(5.0f);
    first.SetVisible(true, false);
    first.Draw();
    EXPECT_EQ(queue.GetTransparentItems().size(), 1u);
    EXPECT_FLOAT_EQ(CellTexCoords(first, 0, 0)[1].u, 4 / 16.f);

    // A slot replaced by a shorter list is read safely.
    bank->SetSlot(0x00, {{0x40, 0.1f}});
    TileMapCell cell;
    first.GetTile(cell, 0, 0);
    // The map still stands at frame 2 while the slot now holds one entry, so the stored frame
    // number cannot index the list as it is.
    EXPECT_EQ(first.GetDrawnTile(cell), 0x40);
}

TEST(TileMap, RefusesAnEmptyGrid) {
    auto bank = MakeBank();
    // Create answers bad arguments with a null pointer; the constructor throws for an empty grid.
    EXPECT_FALSE(TileMap::Create(0, 5, bank));
    EXPECT_FALSE(TileMap::Create(5, 0, bank));
    EXPECT_FALSE(TileMap::Create(-1, 5, bank));
    EXPECT_FALSE(TileMap::Create(5, 5, Core::SmartPointer<TileBank>()));
    EXPECT_THROW(TileMap(0, 0, bank), std::invalid_argument);
    EXPECT_TRUE(TileMap::Create(1, 1, bank));
}

TEST(TileMap, CloneCopiesCellsAndGetsItsOwnMeshes) {
    TileMap map(4, 4, MakeBank());
    map.SetTile(2, 2, TileMapCell(0x11));
    // The clone has its own cells and meshes, so the flip below stays in the copy, but it shares
    // the bank with its source.
    Core::SmartPointer<TileMap> copy(static_cast<TileMap*>(map.Clone()));
    EXPECT_NE(copy->GetChunk(0, 0).mesh.Get(), map.GetChunk(0, 0).mesh.Get());
    EXPECT_TRUE(SameCoords(CellTexCoords(*copy, 2, 2), CellTexCoords(map, 2, 2)));
    copy->SetTileFlipVertical(2, 2, true);
    EXPECT_FALSE(map.GetTileFlipVertical(2, 2));
    EXPECT_EQ(copy->GetTileBank().Get(), map.GetTileBank().Get());
}

TEST(TileBank, RecordPathStartsAtTheLastTileMapsFolder) {
    EXPECT_EQ(TileBank::GetRecordPath("C:\\Game\\Resources\\TileMaps\\Forest\\bank.png"),
              Core::String("TileMaps\\Forest\\bank.png"));
    EXPECT_EQ(TileBank::GetRecordPath("x\\TileMaps\\a\\TileMaps\\b.png"), Core::String("TileMaps\\b.png"));
    // Without a TileMaps folder the path is kept whole.
    EXPECT_EQ(TileBank::GetRecordPath("plain.png"), Core::String("plain.png"));
}

TEST(TileBank, RecordRoundTripsAndRejectsCountsBeyondTheBytesLeft) {
    auto bank = MakeBank();
    bank->SetSlot(7, {{0x12, 0.25f}, {0x13, 0.5f}});
    Core::MemoryFile out;
    bank->Save(out);
    const std::size_t pathBytes = 4 + std::string("TileMaps\\Forest\\bank.png").size();
    // The path is a 4-byte length and its 24 characters; each of the 256 slots has a 4-byte count,
    // and each frame adds 5 bytes: 28 + 1024 + 10 = 1062.
    EXPECT_EQ(out.GetSize(), pathBytes + 256 * 4 + 2 * 5);

    Core::MemoryFile in(out.GetData(), out.GetSize());
    Core::SmartPointer<TileBank> read(new TileBank());
    read->Load(in);
    ASSERT_FALSE(in.HasFailed());
    ASSERT_EQ(read->GetSlot(7).size(), 2u);
    EXPECT_EQ(read->GetSlot(7)[1].tile, 0x13);
    EXPECT_FLOAT_EQ(read->GetSlot(7)[1].delay, 0.5f);

    // Slot 7's count raised past what the stream holds.
    std::vector<std::uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
    // Slots 0 to 6 are empty and take only their counts, so slot 7's count starts 28 bytes after
    // the path. Its last byte is the highest in little-endian order, which turns the count 2 into
    // 0x10000002.
    bytes[pathBytes + 7 * 4 + 3] = 0x10;
    Core::MemoryFile bad(bytes.data(), bytes.size());
    Core::SmartPointer<TileBank> rejected(new TileBank());
    rejected->Load(bad);
    EXPECT_TRUE(bad.HasFailed());
    // A refused record leaves no slot half filled.
    for (int i = 0; i < TileBank::kSlotCount; ++i) EXPECT_TRUE(rejected->GetSlot(i).empty());
}
