// Tile map objects: clamped cell edits mirrored into the collision tile map, bank
// animations, the tile-map text file (LF and CRLF), refused sizes, the saved record read
// back byte for byte, and a drawn map with an animated tile.
#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/TileMap.h"
#include "core/ClassRegistry.h"
#include "core/File.h"
#include "framework/GameServices.h"
#include "framework/TileMap.h"
#include "physics/PhysicsEngine.h"
#include "renderer/TextureManager.h"
#include "DrawFixture.h"
#include "lua.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace TileMapObjectTestFile {

using Core::SmartPointer;
using Kelvane::TileBankEntry;

namespace {

std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file) {
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Each call makes a separate bank with no texture. That is enough for the cell, file and record
// checks; only the pixel test at the end needs a picture.
SmartPointer<Engine::TileBank> Bank() { return SmartPointer<Engine::TileBank>(new Engine::TileBank()); }

// Tile record 0 (bank (2, 0)) has one frame, which sets no animation; tile record 1
// (bank (1, 0)) alternates with record 0; three cells are shown.
const char* const kMapText =
    "W: 4\n"
    "H: 2\n"
    "Dim: 16\n"
    "Tiles count:2\n"
    "\n"
    "#Tile 0\n"
    "Pos:2 0\n"
    "Cnt: 1\n"
    "Durations: 1\n"
    "Frame tiles: 0\n"
    "Ids:0\n"
    "\n"
    "#Tile 1\n"
    "Pos:1 0\n"
    "Cnt: 2\n"
    "Durations: 0.5 0.25\n"
    "Frame tiles: 1 0\n"
    "Ids:0 0\n"
    "\n"
    "Cells count:3\n"
    "(0,0,1,0)\n"
    "(1,0,2,0)\n"
    "(3,1,1,0)\n";

// The text passed in holds bare line feeds, so every one gains exactly one carriage return. A text
// that already had CRLF would end up with two.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The length is passed explicitly and leaves out the terminating zero, so a text cut short by a
// test ends exactly where it was cut.
bool ReadText(Kelvane::TileMap& map, Kelvane::TileBank& bank, const std::string& text) {
    return map.ReadTileMapText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), bank);
}

// The game's collision engine with one layer, installed for the test.
class TileMapObject : public ::testing::Test {
protected:
    void SetUp() override {
        // The layer has to exist before a test calls AddCollisionMap, which registers its
        // collision map with a 0 and expects a non-zero result.
        m_Collision.AddLayer();
        Kelvane::GameServices services;
        services.collision = &m_Collision;
        services.physics = &m_Physics;
        Kelvane::SetGameServices(services);
    }
    // The services point at m_Collision and m_Physics. TearDown runs before the fixture's members
    // are destroyed, so the pointers are cleared while both engines still exist.
    void TearDown() override { Kelvane::ClearGameServices(); }

    // A collision tile map of the object's size with `tiles` tiles, registered as the
    // object's collision object.
    Collision2D::TileMap* AddCollisionMap(Kelvane::TileMap& map, std::int32_t tiles) {
        auto* collision = new Collision2D::TileMap();
        // The size comes from the object, so the object must have an engine map: one that was
        // refused reports 0 columns. `tiles` bounds the indices the collision map can hold, which
        // decides whether an edited cell is mirrored.
        EXPECT_TRUE(collision->Resize(map.GetColumnsCount(), map.GetRowsCount(), 16, tiles));
        EXPECT_NE(map.AddCollision(*collision, 0), 0u);
        return collision;
    }

    Collision2D::CollisionEngine m_Collision;
    Physics2D::PhysicsEngine m_Physics;
};

} // namespace

TEST_F(TileMapObject, CellEditsReachTheEngineAndTheCollisionMap) {
    Kelvane::TileMap map(20, 10, Bank());
    ASSERT_NE(map.GetEngineMap(), nullptr);
    EXPECT_EQ(map.GetEngineMap()->GetParent(), &map.GetNode());
    Collision2D::TileMap* collision = AddCollisionMap(map, 100);

    const TileBankEntry entry(2, 5);
    // The engine numbers tiles column by column in a bank 16 tiles high: 2 * 16 + 5 = 37. The
    // collision map counts the same tile row by row, 5 * 16 + 2 = 82, so an edit has to convert
    // the index and not just copy it.
    EXPECT_EQ(entry.GetTileIndex(), 37);
    // The flip is set before the tile so that there is something for SetTile to clear. In the
    // other order the check below would say nothing about clearing.
    map.SetTileFlipHorizontal(3, 4, true);
    map.SetTile(3, 4, entry);
    Engine::TileMapCell cell;
    map.GetEngineMap()->GetTile(cell, 3, 4);
    EXPECT_EQ(cell.GetTileIndex(), 37);
    EXPECT_TRUE(cell.IsVisible());
    EXPECT_FALSE(cell.GetFlipHorizontal()) << "SetTile clears the flips";
    ASSERT_NE(collision->GetCell(3, 4), nullptr);
    EXPECT_EQ(collision->GetCell(3, 4)->myTileIndex, 82) << "the collision map numbers tiles row by row";
    EXPECT_TRUE(collision->GetCell(3, 4)->isUsed);

    map.SetVisibleTile(3, 4, false);
    EXPECT_FALSE(map.IsTileVisible(3, 4));
    EXPECT_FALSE(collision->GetCell(3, 4)->isUsed);
    EXPECT_EQ(map.GetTile(3, 4).Column, 2) << "hiding keeps the tile";
    EXPECT_EQ(map.GetTile(3, 4).Row, 5);

    // A tile the collision map does not hold leaves its cell alone.
    map.SetTile(0, 0, TileBankEntry(15, 15));
    // Tile (15, 15) is 15 * 16 + 15 = 255 in either numbering, beyond the 100 tiles given to the
    // collision map. Its cell keeps the -1 of a cell never set, while the object's own cell still
    // takes the tile and is shown.
    EXPECT_EQ(collision->GetCell(0, 0)->myTileIndex, -1);
    EXPECT_TRUE(map.IsTileVisible(0, 0));

    // This write goes straight to the engine map, past the object. GetTile still sees it, so the
    // object reads the engine's cells and keeps no copy of its own. 0x4B is 75 = 4 * 16 + 11,
    // hence column 4, row 11.
    map.GetEngineMap()->SetTile(1, 1, Engine::TileMapCell(0x4B));
    EXPECT_EQ(map.GetTile(1, 1).Column, 4);
    EXPECT_EQ(map.GetTile(1, 1).Row, 11);

    map.ShowAllTiles();
    for (std::int32_t c = 0; c < 20; ++c)
        for (std::int32_t r = 0; r < 10; ++r) ASSERT_TRUE(collision->GetCellUsed(c, r)) << c << ", " << r;
    map.HideAllTiles();
    EXPECT_FALSE(collision->GetCellUsed(19, 9));
    EXPECT_FALSE(map.IsTileVisible(19, 9));
}

TEST_F(TileMapObject, ColumnsAndRowsPastTheMapClampToTheLastOnes) {
    Kelvane::TileMap map(20, 10, Bank());
    struct Case {
        std::uint32_t column;
        std::uint32_t row;
    };
    // The parameters are unsigned, so -1 arrives as 4294967295 and must clamp to the last cell,
    // not the first. {20, 10} is the nearest miss: one past the last column and row.
    const Case cases[] = {{100, 100}, {static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1)}, {20, 10}};
    std::uint8_t row = 0;
    for (const Case& c : cases) {
        // Each case writes a different bank row, 1 to 3. A write that was dropped would leave the
        // previous case's row in cell (19, 9) and fail the check.
        ++row;
        map.SetTile(c.column, c.row, TileBankEntry(1, row));
        EXPECT_EQ(map.GetTile(19, 9).Row, row) << c.column << ", " << c.row;
    }
    map.SetTileFlipVertical(1000, 0, true);
    EXPECT_TRUE(map.GetTileFlipVertical(19, 0));
    // Column 500 was never written. It reads as flipped because reads clamp to column 19 just as
    // writes do.
    EXPECT_TRUE(map.GetTileFlipVertical(500, 0));
}

TEST_F(TileMapObject, MapsWithoutCellsOrTooManyAreRefused) {
    struct Case {
        std::int32_t columns;
        std::int32_t rows;
    };
    // 1025 x 1024 is a single column more than 1024 x 1024. The last two would slip past a 32-bit
    // product: 65536 * 65536 wraps to 0, and 2147483647 * 2 becomes -2 when taken as signed. The
    // size has to be checked without relying on such a product.
    const Case refused[] = {{0, 5}, {5, 0}, {-3, 4}, {1025, 1024}, {65536, 65536}, {2147483647, 2}};
    for (const Case& c : refused) {
        Kelvane::TileMap map(c.columns, c.rows, Bank());
        EXPECT_EQ(map.GetEngineMap(), nullptr) << c.columns << " x " << c.rows;
        // Every cell operation of a map-less object is harmless.
        map.SetTile(0, 0, TileBankEntry(1, 1));
        map.ShowAllTiles();
        EXPECT_FALSE(map.IsTileVisible(0, 0));
        EXPECT_EQ(map.GetColumnsCount(), 0);
        map.FrameUpdate(0.1f);
    }
    Kelvane::TileMap noBank(3, 3, SmartPointer<Engine::TileBank>());
    EXPECT_EQ(noBank.GetEngineMap(), nullptr);
    // 4096 rows are accepted because one column makes only 4096 cells. The limit is on the number
    // of cells, not on the length of a side.
    Kelvane::TileMap tall(1, 4096, Bank());
    EXPECT_NE(tall.GetEngineMap(), nullptr);
}

TEST_F(TileMapObject, BankAnimationsReplaceTheSlotsFrames) {
    Kelvane::TileBank bank(Bank());
    bank.SetAnimation(TileBankEntry(1, 2), {TileBankEntry(3, 4), TileBankEntry(5, 6)}, {0.5f, 0.25f});
    // The slot number packs the bank column in the high four bits and the row in the low four: (1,
    // 2) is 1 * 16 + 2 = 0x12. The frames are packed the same way, so (3, 4) becomes 0x34.
    const Engine::TileAnimation& slot = bank.GetEngineBank()->GetSlot(0x12);
    ASSERT_EQ(slot.size(), 2u);
    EXPECT_EQ(slot[0].tile, 0x34);
    EXPECT_FLOAT_EQ(slot[0].delay, 0.5f);
    EXPECT_EQ(slot[1].tile, 0x56);
    EXPECT_FLOAT_EQ(slot[1].delay, 0.25f);
    // Empty frame and delay lists remove the animation, leaving the slot with no frames.
    bank.SetAnimation(TileBankEntry(1, 2), {}, {});
    EXPECT_TRUE(bank.GetEngineBank()->GetSlot(0x12).empty());
}

TEST_F(TileMapObject, TextFileWithLfOrCrLfSetsCellsAndAnimations) {
    for (const std::string& text : {std::string(kMapText), WithCrLf(kMapText)}) {
        SCOPED_TRACE(text.find('\r') == std::string::npos ? "LF" : "CRLF");
        Kelvane::TileBank bank(Bank());
        // The map is built on the same engine bank that `bank` wraps, so animations read from the
        // text into `bank` are the ones this map uses.
        Kelvane::TileMap map(4, 2, bank.GetEngineBank());
        Collision2D::TileMap* collision = AddCollisionMap(map, 64);
        ASSERT_TRUE(ReadText(map, bank, text));
        // A cell line gives map column, map row, bank column and bank row. (0,0,1,0) puts bank
        // tile (1, 0), index 0x10, in cell (0, 0).
        EXPECT_EQ(map.GetTile(0, 0).GetTileIndex(), 0x10);
        EXPECT_EQ(map.GetTile(1, 0).GetTileIndex(), 0x20);
        EXPECT_EQ(map.GetTile(3, 1).GetTileIndex(), 0x10);
        EXPECT_TRUE(map.IsTileVisible(3, 1));
        EXPECT_FALSE(map.IsTileVisible(2, 0)) << "cells not listed stay hidden";
        EXPECT_TRUE(collision->GetCellUsed(1, 0));
        // Bank tile (2, 0) is 0x20 to the engine but 0 * 16 + 2 = 2 in the collision map's row by
        // row count.
        EXPECT_EQ(collision->GetCell(1, 0)->myTileIndex, 2);
        EXPECT_FALSE(collision->GetCellUsed(2, 0));
        const Engine::TileAnimation& animated = bank.GetEngineBank()->GetSlot(0x10);
        ASSERT_EQ(animated.size(), 2u);
        // "Frame tiles: 1 0" names tile records, not bank tiles. Record 1 lies at (1, 0) and
        // record 0 at (2, 0), so the frames come out as 0x10 and then 0x20.
        EXPECT_EQ(animated[0].tile, 0x10);
        EXPECT_EQ(animated[1].tile, 0x20);
        EXPECT_FLOAT_EQ(animated[1].delay, 0.25f);
        EXPECT_TRUE(bank.GetEngineBank()->GetSlot(0x20).empty()) << "a frame count of 1 sets no animation";
        // m_Collision outlives this pass of the loop, so the collision map is taken out before the
        // object it belongs to goes out of scope.
        map.RemoveCollision();
    }
}

// Counts and numbers come from a file: each is bounded by what is left, and a frame may
// only name a tile record read already.
TEST_F(TileMapObject, DamagedTextFilesStopWithoutHarm) {
    const std::string text(kMapText);
    struct Case {
        const char* name;
        std::string text;
        bool animated;  // tile 0's animation set
        int cellsShown;
    };
    // Only the first match is replaced, and `from` must occur in the text: otherwise find returns
    // npos and std::string::replace throws.
    auto replaced = [&text](const std::string& from, const std::string& to) {
        std::string copy = text;
        copy.replace(copy.find(from), from.size(), to);
        return copy;
    };
    // A bad count ends the reading, while a frame naming a wrong record only costs the animation:
    // the three cells still load. Cutting 6 characters leaves 24 of cell lines, ending in "(3,1",
    // so two cells are read. Cutting 12 leaves 18, too few for the three cells promised, and the
    // count is refused before the first one. The cut at 60 falls inside "Durations" of the first
    // record.
    const Case cases[] = {
        {"huge tile count", replaced("Tiles count:2", "Tiles count:99999999999"), false, 0},
        {"negative tile count", replaced("Tiles count:2", "Tiles count:-1"), false, 0},
        {"huge frame count", replaced("Cnt: 2\n", "Cnt: 2000000000\n"), false, 0},
        {"frame naming a later record", replaced("Frame tiles: 1 0", "Frame tiles: 1 2"), false, 3},
        {"frame naming a negative record", replaced("Frame tiles: 1 0", "Frame tiles: -1 0"), false, 3},
        {"huge cell count", replaced("Cells count:3", "Cells count:4000000000"), true, 0},
        {"cut inside the cells", text.substr(0, text.size() - 6), true, 2},
        {"cell count beyond the text", text.substr(0, text.size() - 12), true, 0},
        {"last line without its line feed", text.substr(0, text.size() - 1), true, 3},
        {"cut inside a tile", text.substr(0, 60), false, 0},
        {"endless number", replaced("(1,0,2,0)", "(1111111111111111111111111,0,2,0)"), true, 2},
        {"empty", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kelvane::TileBank bank(Bank());
        Kelvane::TileMap map(4, 2, bank.GetEngineBank());
        // The return value is ignored on purpose of the check: what matters here is the state left
        // in the bank and the map.
        ReadText(map, bank, c.text);
        // Slot 0x10 belongs to record 1 at bank (1, 0), the one record with two frames, so its
        // size tells whether the animation was set.
        EXPECT_EQ(bank.GetEngineBank()->GetSlot(0x10).size(), c.animated ? 2u : 0u);
        int shown = 0;
        for (std::uint32_t col = 0; col < 4; ++col)
            for (std::uint32_t row = 0; row < 2; ++row) shown += map.IsTileVisible(col, row) ? 1 : 0;
        EXPECT_EQ(shown, c.cellsShown);
    }
}

TEST_F(TileMapObject, FileReadThroughThePathResolver) {
    const std::string path = ::testing::TempDir() + "draw_tilemap_file.txt";
    // Binary mode keeps the CRLF pairs as written. The stream is a temporary, so the file is
    // flushed and closed at the end of this statement, before the map opens it.
    std::ofstream(path, std::ios::binary) << WithCrLf(kMapText);
    Kelvane::TileBank bank(Bank());
    Kelvane::TileMap map(4, 2, bank.GetEngineBank());
    // The game's data names files with backslashes.
    std::string spelled = path;
    for (char& c : spelled)
        if (c == '/') c = '\\';
    map.ReadTileMapFile(spelled.c_str(), bank);
    EXPECT_EQ(map.GetTile(1, 0).GetTileIndex(), 0x20);
    EXPECT_TRUE(map.IsTileVisible(1, 0));
    Kelvane::TileMap untouched(4, 2, bank.GetEngineBank());
    untouched.ReadTileMapFile((path + ".missing").c_str(), bank);
    EXPECT_FALSE(untouched.IsTileVisible(0, 0));
}

TEST_F(TileMapObject, RecordKeepsCellsColumnByColumnAndReadsBackByteForByte) {
    SmartPointer<Engine::TileBank> engineBank = Bank();
    engineBank->SetSlot(0x10, {{0x10, 0.5f}, {0x20, 0.25f}});
    SmartPointer<Kelvane::TileMap> map(new Kelvane::TileMap(3, 2, engineBank));
    map->SetTile(0, 1, TileBankEntry(1, 0));
    map->SetTile(2, 0, TileBankEntry(4, 11));
    map->SetTileFlipHorizontal(2, 0, true);
    // Cell (1, 1) is flipped without ever getting a tile. It stays hidden, yet the flip has to
    // survive in the record.
    map->SetTileFlipVertical(1, 1, true);
    map->SetHUDObject(true);
    map->SetVisible(false);

    Core::MemoryFile out;
    out.WriteObject(map.Get());
    const std::vector<std::uint8_t> bytes = Bytes(out);
    // The record ends with 3, 2, the 30 bytes of cells and the HUD flag.
    const std::vector<std::uint8_t> tail(bytes.end() - 39, bytes.end());
    // Two little-endian 32-bit sizes come first, then 5 bytes per cell: bank column, bank row,
    // shown, horizontal flip, vertical flip. With 6 cells that makes 8 + 30 + 1 = 39 bytes. Cell
    // (2, 0) reads 4, 11, 1, 1, 0. The untouched cell (2, 1) holds 2, 1: here a cell starts with
    // the bank tile at its own position.
    const std::vector<std::uint8_t> expected = {
        3, 0, 0, 0, 2, 0, 0, 0,
        0, 0, 0, 0, 0,  1, 0, 1, 0, 0,   // column 0: rows 0 and 1
        1, 0, 0, 0, 0,  1, 1, 0, 0, 1,   // column 1 (cells never set keep the initial tiles)
        4, 11, 1, 1, 0, 2, 1, 0, 0, 0,   // column 2
        1};
    EXPECT_EQ(tail, expected);

    Core::MemoryFile in(out.GetData(), out.GetSize());
    SmartPointer<Kelvane::TileMap> loaded;
    in >> loaded;
    ASSERT_FALSE(in.HasFailed());
    ASSERT_TRUE(loaded);
    ASSERT_NE(loaded->GetEngineMap(), nullptr);
    EXPECT_EQ(loaded->GetEngineMap()->GetParent(), &loaded->GetNode());
    EXPECT_EQ(loaded->GetTile(2, 0).GetTileIndex(), 0x4B);
    EXPECT_TRUE(loaded->GetTileFlipHorizontal(2, 0));
    EXPECT_TRUE(loaded->GetTileFlipVertical(1, 1));
    EXPECT_FALSE(loaded->IsTileVisible(1, 1));
    EXPECT_TRUE(loaded->IsHUDObject());
    EXPECT_FALSE(loaded->GetEngineMap()->IsVisible()) << "the map follows the object's visibility";
    EXPECT_EQ(loaded->GetEngineMap()->GetTileBank()->GetSlot(0x10).size(), 2u);
    Core::MemoryFile again;
    again.WriteObject(loaded.Get());
    // Saving the loaded map again covers the fields not checked one by one above: a value lost or
    // changed in reading would show up as a different byte.
    EXPECT_EQ(Bytes(again), bytes);

    // A registry-made map saves no bank and no cells, and reads back as such.
    SmartPointer<Core::Object> made(Core::CreateByName("Kelvane::TileMap"));
    Core::MemoryFile empty;
    empty.WriteObject(made.Get());
    Core::MemoryFile emptyIn(empty.GetData(), empty.GetSize());
    SmartPointer<Kelvane::TileMap> emptyLoaded;
    emptyIn >> emptyLoaded;
    ASSERT_FALSE(emptyIn.HasFailed());
    EXPECT_EQ(emptyLoaded->GetEngineMap(), nullptr);
}

// Sizes come from the record: 0 columns or rows, or more cells than bytes left, fail
// the stream before anything is made.
TEST_F(TileMapObject, RecordSizesAreCheckedAgainstTheBytesLeft) {
    SmartPointer<Kelvane::TileMap> map(new Kelvane::TileMap(3, 2, Bank()));
    Core::MemoryFile out;
    out.WriteObject(map.Get());
    const std::vector<std::uint8_t> bytes = Bytes(out);
    // The map is 3 x 2 again, so the record ends in the same 39 bytes: columns at sizeAt, rows 4
    // bytes later.
    const std::size_t sizeAt = bytes.size() - 39;
    struct Case {
        std::uint32_t columns;
        std::uint32_t rows;
    };
    // {4, 2} is the closest case: 8 cells need 40 bytes, but only the 30 of the cells and the flag
    // are left. In 32 bits 0x10000 * 0x10000 wraps to 0 and 0xFFFFFFFF * 0xFFFFFFFF to 1, so a
    // wrapped product would look small enough to fit.
    const Case cases[] = {{0, 2}, {3, 0}, {0x10000, 0x10000}, {0xFFFFFFFF, 0xFFFFFFFF}, {4, 2}, {0x80000000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        std::vector<std::uint8_t> patched = bytes;
        for (int i = 0; i < 4; ++i) {
            patched[sizeAt + i] = static_cast<std::uint8_t>(c.columns >> (8 * i));
            patched[sizeAt + 4 + i] = static_cast<std::uint8_t>(c.rows >> (8 * i));
        }
        Core::MemoryFile in(patched.data(), patched.size());
        SmartPointer<Core::Object> loaded(in.ReadObject());
        EXPECT_TRUE(in.HasFailed());
    }
    // Cutting 1 byte takes just the HUD flag and leaves every cell whole; cutting 11 takes the
    // flag and the last two cells. Both ends of the range must fail the stream.
    for (std::size_t cut = 1; cut < 12; cut += 2) {
        Core::MemoryFile in(bytes.data(), bytes.size() - cut);
        SmartPointer<Core::Object> loaded(in.ReadObject());
        EXPECT_TRUE(in.HasFailed()) << "cut by " << cut;
    }
}

TEST_F(TileMapObject, CopyHasItsOwnCellsAndColourReachesTheMapEachFrame) {
    Kelvane::TileMap map(2, 2, Bank());
    map.SetTile(0, 0, TileBankEntry(1, 1));
    SmartPointer<Kelvane::TileMap> copy(static_cast<Kelvane::TileMap*>(map.Clone()));
    ASSERT_NE(copy->GetEngineMap(), nullptr);
    EXPECT_NE(copy->GetEngineMap(), map.GetEngineMap());
    // The bank is shared between the original and its copy; the cells are not, which the edit
    // below confirms from the original's side.
    EXPECT_EQ(copy->GetEngineMap()->GetTileBank(), map.GetEngineMap()->GetTileBank());
    EXPECT_EQ(copy->GetTile(0, 0).GetTileIndex(), 0x11);
    copy->SetTile(0, 0, TileBankEntry(2, 2));
    EXPECT_EQ(map.GetTile(0, 0).GetTileIndex(), 0x11);
}

class TileMapPixels : public DrawTest::DrawFixture {};

TEST_F(TileMapPixels, MapFromATextFileWithAnAnimatedTile) {
    Open(64, 64);
    AddCamera(0, 0);
    // Bank tile (1, 0) red and (2, 0) green; row 0 is the picture's bottom row.
    DrawTest::Picture picture(256, 256);
    // Tiles are 16 pixels wide and the picture's y runs downwards, so bank row 0 starts at 256 -
    // 16 = 240 and column 1 at x = 16.
    picture.Fill(16, 240, 32, 256, 255, 0, 0, 255);
    picture.Fill(32, 240, 48, 256, 0, 255, 0, 255);
    const std::string path = DrawTest::TempPath("bank.png");
    DrawTest::WritePng(path, picture);
    Kelvane::TileBank bank(SmartPointer<Engine::TileBank>(
        new Engine::TileBank(Renderer::TextureManager::GetTexture(path.c_str(), false))));
    SmartPointer<Kelvane::TileMap> map(new Kelvane::TileMap(4, 2, bank.GetEngineBank()));
    ASSERT_TRUE(ReadText(*map, bank, kMapText));
    // The map is 4 * 16 = 64 by 2 * 16 = 32 units. Placing its corner at (-32, -16) centres it
    // under the camera, so it fills the window's width and the middle half of its height.
    map->SetPosition(Math::Point2D(-32.0f, -16.0f));
    Show(*map);

    // Cell (c, r) covers the pixels from (16c, 16 + 16r).
    RenderFrame();
    EXPECT_PIXEL(8, 24, DrawTest::kRed);     // (0, 0): the animated tile's first frame
    EXPECT_PIXEL(24, 24, DrawTest::kGreen);  // (1, 0)
    EXPECT_PIXEL(40, 24, DrawTest::kBlack);  // (2, 0) is not listed
    EXPECT_PIXEL(56, 40, DrawTest::kRed);    // (3, 1)
    EXPECT_PIXEL(8, 40, DrawTest::kBlack);   // (0, 1) is not listed
    // 0.6 seconds lies past the first frame's 0.5 and before the cycle ends at 0.5 + 0.25 = 0.75,
    // so the second frame, green, is showing.
    RenderFrame(0.6f);
    EXPECT_PIXEL(8, 24, DrawTest::kGreen);   // the animation moved on
    // Cells (0, 0) and (3, 1) use the same bank tile, so they change frame together.
    EXPECT_PIXEL(56, 40, DrawTest::kGreen);

    // Hiding a cell and the object's colour reach the drawing at the next frame.
    map->SetVisibleTile(1, 0, false);
    map->SetColor(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    RenderFrame();
    EXPECT_PIXEL(24, 24, DrawTest::kBlack);
    // Cell (3, 1) is still shown, so its black comes from the object's colour and not from hiding.
    EXPECT_PIXEL(56, 40, DrawTest::kBlack);
}

} // namespace TileMapObjectTestFile
