// The questions asked of one object's collision results, over results filled as the
// collision step fills them and partners registered with a real collision engine.
#include "framework/CollisionData.h"

#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/CollisionResults.h"
#include "collision/DynamicObject.h"
#include "framework/GameObject.h"
#include "framework/GameServices.h"
#include "physics/PhysicsEngine.h"

#include <gtest/gtest.h>

namespace CollisionDataTestFile {

using Kelvane::CollisionData;
using Kelvane::GameObject;

namespace {

// The engines are declared before the game objects, so they are destroyed after them. Each test
// fills m_Results by hand and wraps it in a CollisionData, so no collision step has to run; the
// engine is there to turn partner ids back into objects.
class CollisionDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The objects below are registered with index 0, so the layer is added first.
        m_Collision.AddLayer();
        Kelvane::GameServices services;
        services.collision = &m_Collision;
        services.physics = &m_Physics;
        // The services go in before the AddCollision calls, because a game object reaches the
        // collision engine through them.
        Kelvane::SetGameServices(services);
        m_Bull.SetName("Bull");
        m_Bull.AddCollision(*new Collision2D::DynamicObject(), 0);
        m_Tree.SetName("Tree");
        m_Tree.AddCollision(*new Collision2D::DynamicObject(), 0);
    }
    void TearDown() override {
        // The two objects are members and outlive this method, so they are torn down here by hand
        // while the engines are still installed.
        m_Bull.TearDown();
        m_Tree.TearDown();
        Kelvane::ClearGameServices();
    }

    void AddRectangle(std::uint32_t partner) {
        // Next hands out the slot to fill and Add commits it, so the id has to be written before
        // the Add call.
        m_Results.NextRectangleResult().id = static_cast<std::int32_t>(partner);
        m_Results.AddRectangleResult();
    }
    // A precise result with one line-segment entry: partner user id, own segment id.
    void AddGeometry(std::uint32_t partner, std::uint32_t userId, std::uint32_t ownSegment, std::uint32_t ownSecond) {
        // Two levels are committed from the inside out: the entry is added to its result first,
        // then the result to the list.
        Collision2D::DGEO_C& result = m_Results.NextGeometryResult();
        result.id = static_cast<std::int32_t>(partner);
        Collision2D::LNS_C& entry = result.NextLineSegmentEntry();
        entry.userId = userId;
        // The count matches the two own segment ids filled below, one for each intersection point.
        entry.numberOfIntersectedPoints = 2;
        entry.myLineSegmentUserId[0] = ownSegment;
        entry.myLineSegmentUserId[1] = ownSecond;
        result.AddLineSegmentEntry();
        m_Results.AddGeometryResult();
    }
    void AddCircle(std::uint32_t userId, std::uint32_t ownCircle) {
        // A circle result carries the other circle's user id and no partner object id, so it plays
        // no part in the sprite queries.
        Collision2D::CIR_C& result = m_Results.NextCircleResult();
        result.userId = userId;
        result.numberOfIntersectedPoints = 1;
        result.myCircleUserId[0] = ownCircle;
        m_Results.AddCircleResult();
    }

    Collision2D::CollisionEngine m_Collision;
    Physics2D::PhysicsEngine m_Physics;
    GameObject m_Bull;
    GameObject m_Tree;
    Collision2D::CollisionResults m_Results;
};

} // namespace

TEST_F(CollisionDataTest, ANullHandleAnswersNothing) {
    const CollisionData none;
    EXPECT_FALSE(none.HasAny());
    EXPECT_EQ(none.GetSpritesCount(true), 0u);
    EXPECT_EQ(none.GetCirclesCount(), 0u);
    EXPECT_FALSE(none.IsCollidedWithSprite("Bull", false));
    EXPECT_FALSE(none.IsMyCircleCollided(1));
    EXPECT_EQ(none.GetCollidedSprite(0, false), nullptr);
    EXPECT_TRUE(none.GetTileMapEntries(0, 0, CollisionData::TileFilter(), true).empty());
    // An object without collision gives a null handle. The bull was registered in SetUp, so its
    // handle is not null although nothing has hit it yet.
    GameObject loose;
    EXPECT_TRUE(loose.GetCollisionData().IsNull());
    EXPECT_FALSE(m_Bull.GetCollisionData().IsNull());
}

TEST_F(CollisionDataTest, PartnersAreFoundByTheirOwnersNames) {
    AddRectangle(m_Bull.GetCollisionIdentifier());
    AddGeometry(m_Tree.GetCollisionIdentifier(), 40, 7, 8);
    const CollisionData data(&m_Results);
    EXPECT_TRUE(data.HasAny());
    // The flag picks the list: false reads the rectangle results, true the precise ones. The bull
    // is in the first and the tree in the second, so each count is 1.
    EXPECT_EQ(data.GetSpritesCount(false), 1u);
    EXPECT_EQ(data.GetSpritesCount(true), 1u);
    EXPECT_EQ(data.GetCollidedSprite(0, false), &m_Bull);
    EXPECT_EQ(data.GetCollidedSprite(0, true), &m_Tree);
    EXPECT_EQ(data.GetCollidedSprite(1, true), nullptr) << "index past the list";
    EXPECT_TRUE(data.IsCollidedWithSprite("Bull", false));
    EXPECT_FALSE(data.IsCollidedWithSprite("Bull", true));
    EXPECT_TRUE(data.IsCollidedWithSprite("Tree", true));
    EXPECT_TRUE(data.IsCollidedWithSpriteLineSegment(40));
    // The id 40 was stored in a line-segment entry, so the circle query must not find it.
    EXPECT_FALSE(data.IsCollidedWithSpriteCircle(40));

    // A partner removed this frame is nobody.
    m_Bull.RemoveCollision();
    // The results still hold the bull's id. It is resolved in the engine at the time of the query,
    // so a handle made earlier also answers null once the object is gone.
    EXPECT_EQ(data.GetCollidedSprite(0, false), nullptr);
    EXPECT_FALSE(data.IsCollidedWithSprite("Bull", false));
}

TEST_F(CollisionDataTest, OwnShapesAtIntersectionPoints) {
    AddGeometry(m_Tree.GetCollisionIdentifier(), 40, 7, 8);
    AddCircle(12, 3);
    const CollisionData data(&m_Results);
    const std::uint32_t forty = 40;
    const std::uint32_t twelve = 12;
    EXPECT_TRUE(data.IsMyLineSegmentCollided(7));
    // Without a partner id both points of the entry are searched, so the second own segment, 8,
    // counts too.
    EXPECT_TRUE(data.IsMyLineSegmentCollided(8));
    EXPECT_TRUE(data.IsMyLineSegmentCollided(7, &forty));
    EXPECT_FALSE(data.IsMyLineSegmentCollided(8, &forty)) << "only the first point inside precise results";
    // The id 12 belongs to the circle result. The own segment matches here but the partner does
    // not, and both must.
    EXPECT_FALSE(data.IsMyLineSegmentCollided(7, &twelve));
    EXPECT_TRUE(data.IsMyCircleCollided(3));
    EXPECT_TRUE(data.IsMyCircleCollided(3, &twelve));
    EXPECT_FALSE(data.IsMyCircleCollided(3, &forty));
    EXPECT_TRUE(data.IsCollidedWithCircle(12));
    EXPECT_FALSE(data.IsCollidedWithLineSegment(12));
}

TEST_F(CollisionDataTest, TileMapEntriesPassTheActiveFilters) {
    // The slot stays open while the entries are added and is committed after the loop.
    Collision2D::TMAP_C& map = m_Results.NextTileMapResult();
    struct Cell {
        std::uint8_t tile;
        std::int32_t x, y, side, hotSpot;
    };
    // The expected lists below hold positions in this array, from 0 to 3, not tile numbers.
    const Cell cells[] = {{5, 0, 0, 1, 0}, {6, 1, 0, 2, 1}, {5, 1, 1, 2, 1}, {5, 2, 1, 1, 0}};
    for (const Cell& cell : cells) map.AddStaticEntry(cell.tile, cell.x, cell.y, cell.side, cell.hotSpot);
    m_Results.AddTileMapResult();
    const CollisionData data(&m_Results);

    struct Case {
        const char* what;
        CollisionData::TileFilter filter;
        std::int32_t first;
        std::vector<std::uint8_t> expected;
    };
    // A filter lists tile, hot spot, x, y and side; 255, -1 and 0 switch the respective part off.
    // In {255, 0, -1, 1, 0} hot spot 0 leaves entries 0 and 3, and y 1 leaves 3 alone. The start
    // index skips entries but does not renumber them: from 1 the answer is 1, 2, 3.
    const Case cases[] = {
        {"no filter", {255, -1, -1, -1, 0}, 0, {0, 1, 2, 3}},
        {"no filter from the second", {255, -1, -1, -1, 0}, 1, {1, 2, 3}},
        {"tile", {5, -1, -1, -1, 0}, 0, {0, 2, 3}},
        {"tile and side", {5, -1, -1, -1, 2}, 0, {2}},
        {"cell x", {255, -1, 1, -1, 0}, 0, {1, 2}},
        {"cell y and hot spot", {255, 0, -1, 1, 0}, 0, {3}},
        {"first past the end", {255, -1, -1, -1, 0}, 9, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data.GetTileMapEntries(0, c.first, c.filter, false), c.expected) << c.what;
    EXPECT_TRUE(data.GetTileMapEntries(1, 0, CollisionData::TileFilter(), false).empty()) << "no second result";
    // The last argument asks for the new entries. The loop added static ones only, so that list is
    // empty.
    EXPECT_TRUE(data.GetTileMapEntries(0, 0, CollisionData::TileFilter(), true).empty()) << "no new entries";
}

} // namespace CollisionDataTestFile
