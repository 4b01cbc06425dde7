// Moving objects against a tile map by whole cells, and the cell queries of scripts.
#include "CollisionTestSupport.h"
#include "NarrowPhaseSupport.h"

#include "collision/CollisionId.h"
#include "collision/CollisionLayer.h"
#include "collision/TileMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Collision2D;
using namespace CollisionTest;

// A 10 × 10 map of 32-unit cells at the origin; used cells get tile 0 (id 5).
struct MapFixture : ::testing::Test {
    TileMap map;
    MapFixture() {
        EXPECT_TRUE(map.Resize(10, 10, 32, 1));
        const std::int32_t images[] = {0};
        const float durations[] = {1.0f};
        const std::uint8_t ids[] = {5};
        map.GetTile(0)->SetFrames(1, images, durations, ids);
    }
    void Use(std::initializer_list<std::pair<int, int>> cells) {
        for (const auto& c : cells) EXPECT_TRUE(map.SetCellTile(c.first, c.second, 0));
    }
};

// An object with a 20 × 20 rectangle above and right of its position, and hot spots.
struct Box {
    ShapeActor shapes;
    explicit Box(std::initializer_list<Math::Point2D> hotSpots = {}) {
        shapes.frame.SetBoundingRectangle(KelRect(20, 0, 20, 0), false);
        for (const Math::Point2D& p : hotSpots) shapes.frame.AddHotSpot(p, false);
    }
    std::unique_ptr<DynamicObject> At(Math::Point2D from, Math::Point2D to, bool rectangle = true) {
        auto o = MakeBody(shapes, {from}, {to});
        o->SetBoundingRectangleCheckingTileMap(rectangle);
        return o;
    }
};

struct Entry {
    std::int32_t x, y, side;
};

std::vector<Entry> Statics(const TMAP_C& r) {
    std::vector<Entry> out;
    for (std::int32_t i = 0; i < r.currentStaticIdsNumber; ++i) {
        const TMAP_DATA_BASE& e = r.staticEntries[static_cast<std::size_t>(i)];
        out.push_back({e.cellX, e.cellY, e.collisionSide});
    }
    return out;
}
std::vector<Entry> News(const TMAP_C& r) {
    std::vector<Entry> out;
    for (std::int32_t i = 0; i < r.currentNewIdsNumber; ++i) {
        const TMAP_DATA& e = r.newEntries[static_cast<std::size_t>(i)];
        out.push_back({e.cellX, e.cellY, e.collisionSide});
    }
    return out;
}
bool operator==(const Entry& a, const Entry& b) { return a.x == b.x && a.y == b.y && a.side == b.side; }
void PrintTo(const Entry& e, std::ostream* os) { *os << "{" << e.x << "," << e.y << ",side " << e.side << "}"; }

using TileMapRectangleTest = MapFixture;

TEST_F(TileMapRectangleTest, RestingObjectGetsStaticEntriesOfAllFourEdges) {
    Use({{1, 1}});
    Box box;
    auto o = box.At({40, 40}, {40, 40});
    int owner;
    map.SetOwner(&owner);
    map.SetSlot(2);
    map.Collide(*o, 3);
    ASSERT_EQ(o->GetResults().current[CollisionResults::TileMaps], 1);
    const TMAP_C& r = o->GetResults().tileMaps[0];
    // Bottom, top, left, right: the one cell under every edge.
    EXPECT_EQ(Statics(r), (std::vector<Entry>{{1, 1, 6}, {1, 1, 3}, {1, 1, 2}, {1, 1, 1}}));
    EXPECT_TRUE(News(r).empty());
    EXPECT_EQ(r.staticEntries[0].id, 5);
    EXPECT_EQ(r.partner, &owner);
    EXPECT_EQ(static_cast<std::uint32_t>(r.id), EncodeCollisionId(8535 + 2, 3, 0));
}

TEST_F(TileMapRectangleTest, NothingFoundCommitsNothing) {
    Use({{5, 5}});
    Box box;
    auto o = box.At({40, 40}, {45, 40});
    map.Collide(*o, 0);
    EXPECT_EQ(o->GetResults().current[CollisionResults::TileMaps], 0);
}

TEST_F(TileMapRectangleTest, MovesIntoNewCells) {
    struct Case {
        const char* name;
        Math::Point2D from, to;
        std::vector<Entry> news, statics;
        Math::Point2D firstPosition;
    };
    const Case cases[] = {
        // Right edge 60 -> 70 enters column 2; the object would rest with its right edge on x = 64.
        {"right into a new column", {40, 40}, {50, 40}, {{2, 1, 1}}, {{1, 1, 3}, {1, 1, 2}, {1, 1, 6}}, {44, 40}},
        {"right within the same column", {40, 40}, {41, 40}, {}, {{1, 1, 6}, {1, 1, 3}, {1, 1, 2}, {1, 1, 1}}, {}},
        // Top edge 60 -> 70 enters row 2; rests with its top on y = 64.
        {"up into a new row", {40, 40}, {40, 50}, {{1, 2, 3}}, {{1, 1, 1}, {1, 1, 2}, {1, 1, 6}}, {40, 44}},
        // Left edge 40 -> 30 enters column 0; rests with its left edge on x = 32.
        {"left into a new column", {40, 40}, {30, 40}, {{0, 1, 2}}, {{1, 1, 3}, {1, 1, 1}, {1, 1, 6}}, {32, 40}},
        // Bottom 40 -> 30 enters row 0; rests with its bottom on y = 32.
        {"down into a new row", {40, 40}, {40, 30}, {{1, 0, 6}}, {{1, 1, 3}, {1, 1, 2}, {1, 1, 1}}, {40, 32}},
        // Diagonal: the column scan keeps to the old rows and the row scan to the old
        // columns, so the corner cell (2, 2) is no new entry.
        {"right and up", {40, 40}, {50, 50}, {{2, 1, 1}, {1, 2, 3}}, {}, {44, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileMap fresh;
        ASSERT_TRUE(fresh.Resize(10, 10, 32, 1));
        for (auto cell : {std::make_pair(0, 1), std::make_pair(1, 0), std::make_pair(1, 1), std::make_pair(2, 1),
                          std::make_pair(1, 2), std::make_pair(2, 2)}) {
            ASSERT_TRUE(fresh.SetCellTile(cell.first, cell.second, 0));
        }
        Box box;
        auto o = box.At(c.from, c.to);
        EXPECT_EQ(fresh.CollideBoundingRectangle(*o), true);
        const TMAP_C& r = o->GetResults().NextTileMapResult();
        EXPECT_EQ(News(r), c.news);
        if (!c.statics.empty() || c.news.empty()) {
            std::vector<Entry> statics = Statics(r);
            // The static scans of the other edges list the cells under them; only those
            // of the start cell matter here.
            std::vector<Entry> own;
            for (const Entry& e : statics) {
                if (e.x == 1 && e.y == 1) own.push_back(e);
            }
            EXPECT_EQ(own, c.statics);
        }
        if (!c.news.empty()) {
            const TMAP_DATA& first = r.newEntries[0];
            ExpectPoint(first.position, c.firstPosition.x, c.firstPosition.y);
            EXPECT_EQ(first.zAngle, 0.0f);
            EXPECT_EQ(first.hotSpotIndex, 0);
        }
    }
}

TEST_F(TileMapRectangleTest, ARectangleLeftOfTheMapStillMeetsColumnZero) {
    Use({{0, 1}});
    Box box;
    // Edges at x = -25 and -5: both truncate to column 0, so every edge meets (0, 1).
    auto o = box.At({-25, 40}, {-25, 40});
    EXPECT_TRUE(map.CollideBoundingRectangle(*o));
    EXPECT_EQ(Statics(o->GetResults().NextTileMapResult()),
              (std::vector<Entry>{{0, 1, 6}, {0, 1, 3}, {0, 1, 2}, {0, 1, 1}}));
}

using TileMapHotSpotTest = MapFixture;

TEST_F(TileMapHotSpotTest, PathsThroughCellsAndCorners) {
    struct Case {
        const char* name;
        Math::Point2D from, to;
        std::vector<Entry> news;
        Math::Point2D lastPosition;
        Math::Vector2D lastNormal;
    };
    // The hot spot sits at the object's position.
    const Case cases[] = {
        {"right into a cell", {60, 40}, {70, 40}, {{2, 1, 1}}, {64, 40}, {-1, 0}},
        {"down into a cell", {40, 70}, {40, 60}, {{1, 1, 6}}, {40, 64}, {0, 1}},
        // Exactly through the corner (64, 64) of cell (2, 2).
        {"through a corner", {60, 60}, {70, 70}, {{2, 2, 4}}, {64, 64}, {-1, -1}},
        {"left and down through a corner", {70, 70}, {60, 60}, {{1, 1, 8}}, {64, 64}, {1, 1}},
        // Mostly sideways: crosses x = 64 first (at y = 62), in cell (2, 1), then y = 64.
        {"column border first", {60, 61}, {70, 66}, {{2, 1, 1}, {2, 2, 3}}, {66, 64}, {0, -1}},
        // Mostly upwards: crosses y = 64 first (at x = 62), in cell (1, 2), then x = 64.
        {"row border first", {61, 60}, {66, 70}, {{1, 2, 3}, {2, 2, 1}}, {64, 66}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileMap fresh;
        ASSERT_TRUE(fresh.Resize(10, 10, 32, 1));
        for (auto cell : {std::make_pair(1, 1), std::make_pair(2, 1), std::make_pair(1, 2), std::make_pair(2, 2)}) {
            ASSERT_TRUE(fresh.SetCellTile(cell.first, cell.second, 0));
        }
        Box box({Math::Point2D(0, 0)});
        auto o = box.At(c.from, c.to, false);
        o->SetOldOrientation(0);
        EXPECT_TRUE(fresh.CollideHotSpots(*o));
        const TMAP_C& r = o->GetResults().NextTileMapResult();
        EXPECT_EQ(News(r), c.news);
        ASSERT_FALSE(c.news.empty());
        const TMAP_DATA& last = r.newEntries[static_cast<std::size_t>(r.currentNewIdsNumber - 1)];
        ExpectPoint(last.position, c.lastPosition.x, c.lastPosition.y);
        ExpectVector(last.normal, c.lastNormal.x, c.lastNormal.y);
    }
}

TEST_F(TileMapHotSpotTest, RestingAndFarAwayHotSpotsUseTheNearestCell) {
    Use({{0, 9}, {4, 4}});
    Box box({Math::Point2D(0, 0), Math::Point2D(2, 2)});
    auto resting = box.At({130, 130}, {131, 131}, false);
    EXPECT_TRUE(map.CollideHotSpots(*resting));
    EXPECT_EQ(Statics(resting->GetResults().NextTileMapResult()), (std::vector<Entry>{{4, 4, 0}, {4, 4, 0}}));
    EXPECT_EQ(resting->GetResults().NextTileMapResult().staticEntries[1].hotSpotIndex, 1);
    // Far above and left of the map: clamped to the border cell (0, 9).
    auto far = box.At({-5000, 9000}, {-5000, 9000}, false);
    EXPECT_TRUE(map.CollideHotSpots(*far));
    EXPECT_EQ(Statics(far->GetResults().NextTileMapResult()).front(), (Entry{0, 9, 0}));
}

using TileMapQueryTest = MapFixture;

TEST_F(TileMapQueryTest, NeighbourIdsByDirection) {
    Use({{1, 2}, {2, 1}, {0, 0}});
    const Math::Point2D inCell11(40, 40);
    const std::uint8_t expected[] = {255, 5, 255, 255, 5, 255, 255, 255, 5};
    for (std::int32_t d = 0; d <= 8; ++d) EXPECT_EQ(map.GetCollidedCellId(inCell11, d), expected[d]) << d;
    EXPECT_EQ(map.GetCollidedCellId(inCell11, 9), 255);
    // A point left of the map: its neighbour to the right lies inside. -40/32 truncates to -1.
    EXPECT_EQ(map.GetCollidedCellId(Math::Point2D(-40, 10), 4), 5);
}

TEST_F(TileMapQueryTest, CellListsUnderTheRectangleAndHotSpots) {
    Use({{1, 1}, {2, 1}, {1, 2}, {2, 2}});
    Box box({Math::Point2D(0, 0), Math::Point2D(30, 30)});
    auto o = box.At({50, 50}, {50, 50});  // rectangle 50..70: columns and rows 1..2
    std::vector<std::uint8_t> ids;
    map.GetCollidedCellsIDWithBoundingRectangle(*o, 5, ids);
    EXPECT_EQ(ids.size(), 4u);  // top row (2 cells), then right column (2): (2, 2) twice
    map.GetCollidedCellsIDWithBoundingRectangle(*o, 2, ids);
    EXPECT_EQ(ids.size(), 2u);
    map.GetCollidedCellsIDWithBoundingRectangle(*o, 0, ids);
    EXPECT_TRUE(ids.empty());
    // Hot spots at (50, 50) (cell 1, 1) and (80, 80) (cell 2, 2): upwards from each.
    map.GetCollidedCellsIDWithHotSpots(*o, 1, ids);
    EXPECT_EQ(ids, (std::vector<std::uint8_t>{5}));
}

TEST_F(TileMapQueryTest, TheLayerTestsEveryObjectAgainstItsMaps) {
    CollisionEngine engine;
    engine.Clear();
    engine.AddLayer();
    auto* layerMap = new TileMap();
    ASSERT_TRUE(layerMap->Resize(10, 10, 32, 1));
    ASSERT_TRUE(layerMap->SetCellTile(2, 1, -1));
    layerMap->SetBoundingRectangle(KelRect(320, 0, 320, 0));
    const std::uint32_t mapId = engine.AddObject(*layerMap, 0, Math::Point2D(0, 0));
    Box box;
    auto* object = new DynamicObject();
    object->AddCollisionData(&box.shapes.actor, 0, 0);
    object->SetCanCollid(0, true);
    engine.AddObject(*object, 0, Math::Point2D(40, 40));
    object->SetOldPosition(Math::Point2D(40, 40));
    object->SetPosition(Math::Point2D(50, 40));
    engine.Update(0.016f);
    ASSERT_EQ(object->GetResults().current[CollisionResults::TileMaps], 1);
    const TMAP_C& r = object->GetResults().tileMaps[0];
    EXPECT_EQ(static_cast<std::uint32_t>(r.id), mapId);
    ASSERT_EQ(r.currentNewIdsNumber, 1);
    EXPECT_EQ(r.newEntries[0].id, 255);  // a used cell without a tile
    engine.Clear();
}

} // namespace
