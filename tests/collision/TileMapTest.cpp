// Collision tile maps: the text file, animation, placement, copies and the saved record.
#include "CollisionTestSupport.h"

#include "collision/CollisionLayer.h"
#include "collision/TileMap.h"
#include "core/File.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Collision2D;
using namespace CollisionTest;

// 4 columns, 3 rows of 32; a tile of two frames (ids 7 and 300) and one without frames.
const char* const kMapText =
    "C: 4\n"
    "R: 3\n"
    "Size:32\n"
    "Tile Count: 2\n"
    "\n"
    "Tile number 0, any heading\n"
    "NbF: 2\n"
    "Durations: 0.5 0.25\n"
    "Image Index: 3 4\n"
    "Ids:7 300\n"
    "\n"
    "Tile 1\n"
    "NbF: 0\n"
    "Durations:\n"
    "Image Index:\n"
    "Ids:\n"
    "Cell Count: 3\n"
    "(0,0,0)\n"
    "(3,2,1)\n"
    "(1,1,0)\n";

// Puts a carriage return before each line feed, so one map text serves for both line endings.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Passes the length along with the bytes, so a text may stop at any character. The result tells
// whether the text was read as a whole; a false result can still leave a grid in the map.
bool Read(TileMap& map, const std::string& text) {
    return map.ReadInformationFromText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

class TileMapTest : public EngineTest {};

TEST_F(TileMapTest, TextFileFillsTilesAndCellsWithLfOrCrLf) {
    for (const std::string& text : {std::string(kMapText), WithCrLf(kMapText)}) {
        TileMap map;
        ASSERT_TRUE(Read(map, text));
        EXPECT_EQ(map.GetColumns(), 4);
        EXPECT_EQ(map.GetRows(), 3);
        EXPECT_EQ(map.GetDimension(), 32);
        // Columns times cell size, 4 * 32; the height below is 3 * 32.
        EXPECT_EQ(map.GetWidth(), 128);
        EXPECT_EQ(map.GetHeight(), 96);
        ASSERT_EQ(map.GetTileCount(), 2);
        const Tile& tile = *map.GetTile(0);
        ASSERT_EQ(tile.GetFrameCount(), 2);
        EXPECT_EQ(tile.GetIds()[0], 7);
        EXPECT_EQ(tile.GetIds()[1], 44);  // ids are 8-bit: 300 keeps its low byte
        EXPECT_EQ(tile.GetImages()[1], 4);
        EXPECT_FLOAT_EQ(tile.GetDurations()[1], 0.25f);
        EXPECT_TRUE(tile.IsActivated());
        EXPECT_EQ(map.GetTile(1)->GetFrameCount(), 0);
        EXPECT_TRUE(map.GetCellUsed(0, 0));
        EXPECT_TRUE(map.GetCellUsed(1, 1));
        // Cells are given as column, row, tile: (3,2,1) is the last cell of the 4 by 3 grid and
        // uses tile 1.
        EXPECT_TRUE(map.GetCellUsed(3, 2));
        EXPECT_FALSE(map.GetCellUsed(2, 2));
        EXPECT_FALSE(map.GetCellUsed(4, 0));
        EXPECT_FALSE(map.GetCellUsed(-1, 0));
        EXPECT_EQ(map.GetCell(3, 2)->myTileIndex, 1);
        // A tile without frames reports the ids of no tile.
        EXPECT_EQ(map.GetCell(3, 2)->GetCurrentId(), 255);
        // An unused cell inside the grid still exists and reports 255, whereas a position outside
        // the grid yields no cell at all.
        EXPECT_EQ(map.GetCell(2, 2)->GetCurrentId(), 255);
        EXPECT_EQ(map.GetCell(1, 1)->GetCurrentId(), 7);
        EXPECT_EQ(map.GetCell(4, 0), nullptr);
    }
}

TEST_F(TileMapTest, HostileTextStopsWithoutWritingOutsideTheMap) {
    struct Case {
        const char* name;
        std::string text;
        bool whole;
        // 0 when reading stopped before the grid was set up, 2 when it stopped later and the grid
        // stayed. This is independent of the result: the overlong number is accepted and still
        // leaves 0 columns.
        std::int32_t columns;  // after the read
    };
    const std::string header = "C: 2\nR: 2\nSize:8\nTile Count: 1\n\nT\nNbF: 1\nDurations: 1\nImage Index: 1\nIds:1\n\n";
    // The two cuts of the header fall at chosen places: 30 characters end right after the tile
    // count, before its line feed, and 70 end one character into the line of ids. In the width
    // case 1000 columns of 2147483647 units exceed 32 bits although each number fits by itself.
    const Case cases[] = {
        {"negative columns", "C: -4\nR: 3\nSize:32\nTile Count: 0\n\nCell Count: 0\n", false, 0},
        {"grid too large", "C: 100000\nR: 100000\nSize:32\nTile Count: 0\n\nCell Count: 0\n", false, 0},
        {"width overflowing 32 bits", "C: 1000\nR: 1\nSize:2147483647\nTile Count: 0\n\nCell Count: 0\n", false, 0},
        {"more tiles than the file holds", "C: 2\nR: 2\nSize:8\nTile Count: 2000000000\n\n", false, 0},
        {"more frames than the file holds",
         "C: 2\nR: 2\nSize:8\nTile Count: 1\n\nT\nNbF: 99999\nDurations: 1\nImage Index: 1\nIds:1\n\nCell Count: 0\n",
         false, 2},
        {"negative frame count",
         "C: 2\nR: 2\nSize:8\nTile Count: 1\n\nT\nNbF: -3\nDurations: 1\nImage Index: 1\nIds:1\n\nCell Count: 0\n", false,
         2},
        {"cell outside the grid", header + "Cell Count: 2\n(5,0,0)\n(1,1,0)\n", false, 2},
        {"cell naming no tile", header + "Cell Count: 1\n(1,1,7)\n", false, 2},
        {"cell lines beyond the end", header + "Cell Count: 2000000000\n(1,1,0)\n", false, 2},
        {"ends in the header", header.substr(0, 30), false, 0},
        {"ends in a tile", header.substr(0, 70), false, 2},
        {"last line without its line feed", header + "Cell Count: 1\n(1,1,0)", true, 2},
        {"overlong number", "C: 0000000000000000002\nR: 2\nSize:8\nTile Count: 0\n\nCell Count: 0\n", true, 0},
        {"empty", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileMap map;
        EXPECT_EQ(Read(map, c.text), c.whole);
        EXPECT_EQ(map.GetColumns(), c.columns);
        // Column 5 lies outside each grid used here, so the cell line (5,0,0) must not have made
        // it a used cell.
        EXPECT_FALSE(map.GetCellUsed(5, 0));
    }
}

// A frame duration its own record cannot hold ("inf" reads as infinity) is no tile file:
// such a map saved a record that no load of it took.
TEST_F(TileMapTest, TextWithADurationPastTheSavedBoundIsRefusedAndWhatIsReadSavesAndLoads) {
    for (const char* duration : {"inf", "-inf", "nan", "info0.5", "1e16", "-2e15"}) {
        SCOPED_TRACE(duration);
        std::string text = kMapText;
        // The text 0.25 occurs once, as the duration of the first tile's second frame. If it were
        // gone, the search would give npos and replace would throw, hence the assert.
        const std::size_t at = text.find("0.25");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 4, duration);
        TileMap map;
        EXPECT_FALSE(Read(map, text));
    }
    // The bound itself belongs to the accepted range, with either sign. Each accepted text goes
    // through a save and a load, which ties the limit of the text reader to that of the record.
    for (const char* duration : {"1e15", "-1e15", "0"}) {
        SCOPED_TRACE(duration);
        std::string text = kMapText;
        text.replace(text.find("0.25"), 4, duration);
        TileMap map;
        ASSERT_TRUE(Read(map, text));
        Core::MemoryFile saved;
        map.Save(saved);
        TileMap again;
        Core::MemoryFile in(saved.GetData(), saved.GetSize());
        std::int32_t counter = 0;
        EXPECT_TRUE(again.Load(in, counter));
    }
}

TEST_F(TileMapTest, MissingFileLeavesTheMapAsItWas) {
    TileMap map;
    // Filled first, so that a failed read which emptied the map would show.
    ASSERT_TRUE(Read(map, kMapText));
    map.ReadInformation("/nonexistent/collision/map.txt");
    EXPECT_EQ(map.GetColumns(), 4);
    EXPECT_TRUE(map.GetCellUsed(1, 1));
}

TEST_F(TileMapTest, AnimationAdvancesOneFrameAndDropsTheExcess) {
    TileMap map;
    ASSERT_TRUE(map.Resize(2, 2, 10, 4));
    const std::int32_t images[] = {1, 2, 3};
    const float durations[] = {0.5f, 0.0f, 1.0f};
    const std::uint8_t ids[] = {10, 20, 30};
    // SetFrames takes the first entries of the shared arrays, as many as its count says. Tile 3
    // gets none and stays without frames.
    map.GetTile(0)->SetFrames(3, images, durations, ids);
    map.GetTile(1)->SetFrames(1, images, durations, ids);
    map.GetTile(2)->SetFrames(2, images, durations, ids);
    map.GetTile(2)->SetActivated(false);
    ASSERT_TRUE(map.SetCellTile(0, 0, 0));
    // Two cells use tile 0, but the frame belongs to the tile and must advance once per update. If
    // each cell advanced it, the frame of no duration would already be passed when frame 1 is
    // expected.
    ASSERT_TRUE(map.SetCellTile(1, 1, 0));
    Tile& tile = *map.GetTile(0);
    map.UpdateAnimation(0.45f);
    EXPECT_EQ(tile.GetCurrentFrame(), 0);
    // The time adds up to 0.55 against a duration of 0.5. The 0.05 beyond it is dropped, so the
    // elapsed time restarts at 0.
    map.UpdateAnimation(0.1f);
    EXPECT_EQ(tile.GetCurrentFrame(), 1);
    EXPECT_EQ(tile.GetElapsed(), 0.0f);
    // Cells of one tile show the same frame.
    EXPECT_EQ(map.GetCell(0, 0)->GetCurrentId(), 20);
    EXPECT_EQ(map.GetCell(1, 1)->GetCurrentId(), 20);
    // A frame of no duration advances on every update, even by no time.
    map.UpdateAnimation(0.0f);
    EXPECT_EQ(tile.GetCurrentFrame(), 2);
    // 5 seconds are five times the last frame's duration, yet the tile takes a single step, from
    // frame 2 round to frame 0.
    map.UpdateAnimation(5.0f);
    EXPECT_EQ(tile.GetCurrentFrame(), 0);
    for (int i = 0; i < 5; ++i) map.UpdateAnimation(1.0f);
    EXPECT_EQ(map.GetTile(1)->GetCurrentFrame(), 0);  // one frame never animates
    EXPECT_EQ(map.GetTile(2)->GetCurrentFrame(), 0);  // not activated
    EXPECT_EQ(map.GetTile(3)->GetCurrentFrame(), 0);  // no frames
}

TEST_F(TileMapTest, PlacementAndTheCurrentRectangle) {
    TileMap map;
    map.SetCenter(Math::Point2D(5, 6));
    map.SetPosition(Math::Point2D(100, 200));
    EXPECT_EQ(map.GetPosition(), Math::Point2D(95, 194));
    // GetPosition gives the set position minus the centre. Taking the centre away brings back
    // (100, 200), so the set position must outlast a change of centre.
    map.SetCenter(Math::Point2D(0, 0));
    EXPECT_EQ(map.GetPosition(), Math::Point2D(100, 200));
    // The sides are given as top, left, right, bottom relative to the map's position, with y
    // upwards: the top becomes 200 + 50 and the bottom 200 - 10.
    map.SetBoundingRectangle(KelRect(50, 0, 60, -10));
    map.UpdateAnimation(0.0f);
    const KelRect& r = map.GetCurrentRectangle();
    EXPECT_EQ(r.top, 250.0f);
    EXPECT_EQ(r.left, 100.0f);
    EXPECT_EQ(r.right, 160.0f);
    EXPECT_EQ(r.bottom, 190.0f);
}

TEST_F(TileMapTest, CopiesOwnTheirTilesAndTakeANewId) {
    TileMap map;
    ASSERT_TRUE(Read(map, kMapText));
    map.UpdateAnimation(0.6f);
    // Clone hands its result to the caller, who has to delete it. No other map may be created
    // between the original and the copy, or the ids would not follow each other.
    std::unique_ptr<TileMap> copy(map.Clone());
    EXPECT_EQ(copy->GetId(), map.GetId() + 1);
    ASSERT_EQ(copy->GetTileCount(), 2);
    EXPECT_EQ(copy->GetTile(0)->GetCurrentFrame(), 1);
    // The cells point at tiles, so the copy has to aim them at its own set. Pointers taken over
    // unchanged would dangle once the original is gone.
    EXPECT_EQ(copy->GetCell(1, 1)->tile, copy->GetTile(0));
    EXPECT_NE(copy->GetCell(1, 1)->tile, map.GetTile(0));
    EXPECT_TRUE(copy->GetCellUsed(3, 2));
}

TEST_F(TileMapTest, RecordRoundTripAndHostileRecords) {
    TileMap map;
    ASSERT_TRUE(Read(map, kMapText));
    map.SetBoundingRectangle(KelRect(96, 0, 128, 0));
    map.SetZCollision(255);
    map.SetCenter(Math::Point2D(3, 4));
    map.SetPosition(Math::Point2D(10, 20));
    map.SetOwner(&map);
    // 0.6 passes the first duration of 0.5, so the record holds frame 1 rather than the starting
    // frame.
    map.UpdateAnimation(0.6f);
    // Clears only the used flag. The cell keeps its tile, and the loaded map must show both:
    // unused, but still pointing at tile 0.
    map.SetCellUsed(0, 0, false);
    Core::MemoryFile out;
    map.Save(out);
    const Bytes bytes = Written(out);
    // Taken before another map is constructed, because new maps draw on the same counter.
    const std::int32_t counter = TileMap::GetIdCounter();

    TileMap loaded;
    Core::MemoryFile in(bytes.data(), bytes.size());
    std::int32_t next = 0;
    ASSERT_TRUE(loaded.Load(in, next));
    EXPECT_EQ(next, counter);
    EXPECT_EQ(loaded.GetId(), map.GetId());
    EXPECT_EQ(loaded.GetZCollision(), 255);
    // The owner is a pointer of the running program and does not come back from a record.
    EXPECT_EQ(loaded.GetOwner(), nullptr);
    EXPECT_EQ(loaded.GetCenter(), Math::Point2D(3, 4));
    EXPECT_EQ(loaded.GetPosition(), map.GetPosition());
    EXPECT_EQ(loaded.GetBoundingRectangle().right, 128.0f);
    EXPECT_EQ(loaded.GetTile(0)->GetCurrentFrame(), 1);
    EXPECT_EQ(loaded.GetTile(0)->GetIds()[1], 44);
    EXPECT_FALSE(loaded.GetCellUsed(0, 0));
    EXPECT_EQ(loaded.GetCell(0, 0)->tile, loaded.GetTile(0));
    EXPECT_EQ(loaded.GetCell(3, 2)->tile, loaded.GetTile(1));
    // The record contains the id counter, so it is put back to the loaded value before the second
    // save; otherwise the bytes could differ in that field alone.
    TileMap::RestoreIdCounter(next);
    Core::MemoryFile again;
    loaded.Save(again);
    EXPECT_EQ(Written(again), bytes);

    // Every shortened record fails and leaves the target as it was.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        TileMap target;
        Core::MemoryFile cut(bytes.data(), size);
        std::int32_t ignored = 0;
        EXPECT_FALSE(target.Load(cut, ignored)) << size;
        EXPECT_EQ(target.GetColumns(), 0);
    }
    // Counts that disagree or name what is not there.
    struct Patch {
        const char* name;
        // Byte position in the record. A frame takes 9 bytes: image 4, duration 4, id 1. The first
        // tile's two frames thus end at 61 + 4 + 18 = 83, where the current frame begins, and the
        // first duration lies at 61 + 8.
        std::size_t offset;
        std::int32_t value;
        const char* refusal = nullptr;  // what the refusal says, when it names a value
        // A flag needs its own width because the field after it must stay intact: four bytes
        // written over the last cell's flag would also change the centre behind it.
        std::size_t width = 4;          // 1 for a flag
    };
    // The first tile: frames 2 (65 to 83), current frame 83, elapsed 87, activated 91.
    const std::size_t firstTile = 61;
    // kind 0, counter 4, id 8, rectangle 12, position 28, Z 36, size 37, width 41,
    // height 45, rows 49, columns 53, tiles 57, first tile 61.
    const Patch patches[] = {
        {"another kind", 0, 5},        {"width not size × columns", 41, 129}, {"negative rows", 49, -3},
        {"rows beyond the bytes", 49, 1000000}, {"tiles beyond the bytes", 57, 100000000},
        {"frames beyond the bytes", 61, 50000000}, {"a current frame past the frames", 61 + 4 + 2 * 9, 2},
        {"a bounding side that is no number", 12, kNoNumberBits, "a collision rectangle's value 1 of 4 is not a number"},
        {"an infinite position", 28, kInfinityBits, "a tile map's value 1 of 2 is infinity"},
        {"an infinite frame duration", firstTile + 8, kInfinityBits, "a tile of a tile map's value 1 of 1 is infinity"},
        {"a time into the frame that is no number", firstTile + 26, kNoNumberBits,
         "a tile of a tile map's value 1 of 1 is not a number"},
        {"a tile's animation flag 2", firstTile + 30, 2, "a tile of a tile map's activated flag is 2, outside 0 to 1",
         1},
        {"a cell's used flag 2", bytes.size() - 9, 2, "a cell of a tile map's used flag is 2, outside 0 to 1", 1},
        {"an infinite centre", bytes.size() - 8, kInfinityBits, "a tile map's value 1 of 2 is infinity"},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.name);
        Bytes bad = bytes;
        // Writes the value lowest byte first, as the record stores it. The conversion to unsigned
        // gives negative values such as -3 well-defined bytes to shift out.
        for (std::size_t b = 0; b < p.width; ++b)
            bad[p.offset + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(p.value) >> (8 * b));
        TileMap target;
        Core::MemoryFile file(bad.data(), bad.size());
        std::int32_t ignored = 0;
        EXPECT_FALSE(target.Load(file, ignored));
        // Rows without a text only have to fail; the others must also name the field and the value
        // that was refused.
        if (p.refusal != nullptr) {
            EXPECT_NE(file.GetRefusal().find(p.refusal), std::string::npos) << file.GetRefusal();
        }
    }
    // A cell naming a tile outside the tile set.
    Bytes bad = bytes;
    // Counted from the end: 8 bytes of centre, 1 byte for the used flag and 4 for the tile index.
    // The index becomes 9 while the set holds only tiles 0 and 1.
    const std::size_t lastCell = bytes.size() - 13;
    bad[lastCell] = 9;
    TileMap target;
    Core::MemoryFile file(bad.data(), bad.size());
    std::int32_t ignored = 0;
    EXPECT_FALSE(target.Load(file, ignored));
}

// The centre is the record's last field from its version on; a record of the version
// before it (written by the build before) reads as that build read it: no centre, the map's
// corner at its place.
TEST_F(TileMapTest, RecordBeforeTheCentreWasKeptLoadsWithoutOne) {
    TileMap map;
    ASSERT_TRUE(Read(map, kMapText));
    map.SetCenter(Math::Point2D(-7.5f, 12.25f));
    map.SetPosition(Math::Point2D(30, 40));
    Core::MemoryFile out;
    map.Save(out);
    Bytes earlier = Written(out);
    // Drops the centre, two floats of 4 bytes each.
    earlier.resize(earlier.size() - 8);

    TileMap loaded;
    Core::MemoryFile in(earlier.data(), earlier.size());
    // Has to be set before Load, which decides by the version whether a centre follows the cells.
    in.SetRecordVersion(Core::File::kCollisionCenterRecordVersion - 1);
    std::int32_t next = 0;
    ASSERT_TRUE(loaded.Load(in, next));
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_EQ(loaded.GetCenter(), Math::Point2D(0, 0));
    // The record holds the corner, not the set position: (30, 40) minus (-7.5, 12.25) is (37.5,
    // 27.75). A map loaded without a centre therefore still lies in the same place.
    EXPECT_EQ(loaded.GetPosition(), map.GetPosition());
    // Read as the newest version, the same bytes lack the centre.
    TileMap newest;
    Core::MemoryFile shortened(earlier.data(), earlier.size());
    EXPECT_FALSE(newest.Load(shortened, next));
}

TEST_F(TileMapTest, LayerRecordCarriesItsTileMaps) {
    engine.AddLayer();
    auto* map = new TileMap();
    ASSERT_TRUE(Read(*map, kMapText));
    // The engine takes over the map made with new, and the pointer is not used again after Clear.
    ASSERT_NE(engine.AddObject(*map, 0, Math::Point2D(10, 10)), 0u);
    Core::MemoryFile out;
    engine.Save(out);
    const Bytes bytes = Written(out);
    // Emptied before loading, so the map found below can only come from the record. The bytes were
    // copied out beforehand.
    engine.Clear();
    Core::MemoryFile in(bytes.data(), bytes.size());
    ASSERT_TRUE(engine.Load(in));
    // The layer's first map has slot 1, not 0, and must be found under the same slot after
    // loading.
    const TileMap* loaded = engine.GetLayer(0)->FindTileMap(1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetSlot(), 1);
    EXPECT_TRUE(loaded->GetCellUsed(3, 2));
    EXPECT_EQ(loaded->GetPosition(), Math::Point2D(10, 10));
}

} // namespace
