// Collision ids, the four stores of a layer and the engine's lookups by id.
#include "CollisionTestSupport.h"

#include "collision/CollisionLayer.h"
#include "collision/DynamicObject.h"
#include "collision/StaticShapes.h"
#include "collision/TileMap.h"

#include <gtest/gtest.h>

namespace {

using namespace Collision2D;
using CollisionTest::EngineTest;

// The id packs three fields: u in the low 16 bits, Z in the next eight and the layer in the top
// eight. The encoder takes the layer before Z, the reverse of their bit order, so swapped
// arguments would still compile; distinct values 3 and 7 expose that.
TEST(CollisionIdTest, EncodesAndDecodesSlotZAndLayer) {
    const std::uint32_t id = EncodeCollisionId(9536, 3, 7);
    EXPECT_EQ(id, 9536u | (7u << 16) | (3u << 24));
    const DecodedId decoded = DecodeCollisionId(id);
    EXPECT_EQ(decoded.u, 9536u);
    EXPECT_EQ(decoded.z, 7);
    EXPECT_EQ(decoded.layer, 3);

    struct Case {
        std::uint32_t u;
        ObjectKind kind;
        std::int32_t slot;
    };
    // Each kind owns a range of u, and the slot is the distance from its base: 535 for circles,
    // 3535 for segments, 8535 for tile maps, 9535 for dynamic objects. So 3536 is segment slot 1
    // and 65535 is dynamic slot 65535 - 9535 = 56000. The rows at 534 and 535 pin the edge below
    // which u names no kind.
    const Case cases[] = {{0, KindNone, 0},          {534, KindNone, 0},           {535, KindStaticCircle, 0},
                          {536, KindStaticCircle, 1}, {3536, KindStaticLineSegment, 1}, {6536, KindReserved4, 1},
                          {7536, KindReserved5, 1},  {8536, KindTileMap, 1},       {9535, KindDynamicObject, 0},
                          {65535, KindDynamicObject, 56000}};
    for (const Case& c : cases) {
        const KindAndSlot named = ClassifyU(c.u);
        EXPECT_EQ(named.kind, c.kind) << c.u;
        EXPECT_EQ(named.slot, c.slot) << c.u;
    }
}

TEST_F(EngineTest, FirstObjectOfEachKindGetsSlotOne) {
    ASSERT_EQ(engine.AddLayer(), 0);
    auto* object = new DynamicObject();
    auto* circle = new StaticCollisionCircle();
    auto* segment = new StaticCollisionLineSegment();
    EXPECT_EQ(DecodeCollisionId(engine.AddObject(*object, 0, Math::Point2D())).u, 9536u);
    EXPECT_EQ(DecodeCollisionId(engine.AddObject(*circle, 0, Math::Point2D())).u, 536u);
    EXPECT_EQ(DecodeCollisionId(engine.AddObject(*segment, 0, Math::Point2D())).u, 3536u);
    // The store's number counts slot 0 as well, so a single circle in slot 1 already reads as 2.
    EXPECT_EQ(engine.GetLayer(0)->GetCirclesNumber(), 2);
}

TEST_F(EngineTest, DynamicStoreGrowsAtTheTwentyFourthObjectAndReusesOldestFreedSlot) {
    engine.AddLayer();
    const CollisionLayer& layer = *engine.GetLayer(0);
    std::vector<std::uint32_t> ids;
    // These fill slots 1 to 23. With slot 0 the count is then 24, still below the capacity of 25;
    // the next object brings the count to 25 and the store grows at once, not on the add after
    // that.
    for (int i = 0; i < 23; ++i) ids.push_back(engine.AddObject(*new DynamicObject(), 0, Math::Point2D()));
    EXPECT_EQ(layer.GetDynamicStore().capacity, 25);
    ids.push_back(engine.AddObject(*new DynamicObject(), 0, Math::Point2D()));
    EXPECT_EQ(layer.GetDynamicStore().count, 25);
    EXPECT_EQ(layer.GetDynamicStore().capacity, 50);

    engine.RemoveObject(ids[2]);  // slot 3
    engine.RemoveObject(ids[4]);  // slot 5
    // A repeated removal must not queue slot 3 twice, or two later objects would be given the same
    // slot and the same id.
    engine.RemoveObject(ids[2]);  // again: frees nothing more
    EXPECT_EQ(layer.GetDynamicStore().emptySlots.size(), 2u);
    EXPECT_EQ(DecodeCollisionId(engine.AddObject(*new DynamicObject(), 0, Math::Point2D())).u, 9535u + 3);
    EXPECT_EQ(DecodeCollisionId(engine.AddObject(*new DynamicObject(), 0, Math::Point2D())).u, 9535u + 5);
    // Both adds went into freed slots, so nothing was appended and the count stays at 25, slot 0
    // included.
    EXPECT_EQ(layer.GetDynamicStore().count, 25);
}

TEST_F(EngineTest, RemovedStaticSlotIsNeverReused) {
    engine.AddLayer();
    const std::uint32_t first = engine.AddObject(*new StaticCollisionCircle(), 0, Math::Point2D());
    engine.RemoveObject(first);
    EXPECT_EQ(engine.FindStaticCircle(first), nullptr);
    // Circle slot 1 is empty again, yet the new circle takes slot 2, 535 + 2 = 537. Unlike in the
    // dynamic store, an old static id therefore can't come to name a newer shape.
    EXPECT_EQ(DecodeCollisionId(engine.AddObject(*new StaticCollisionCircle(), 0, Math::Point2D())).u, 537u);
}

TEST_F(EngineTest, IdsBeyondTheLayersOrStoresNameNothing) {
    engine.AddLayer();
    const std::uint32_t id = engine.AddObject(*new DynamicObject(), 0, Math::Point2D());
    ASSERT_NE(engine.FindDynamicObject(id), nullptr);
    // Each id fails at a different step of the lookup: layer, kind, slot range or an empty slot.
    // 3535 + 2999 = 6534 is the last u of the segment range, just before the reserved kind starts
    // at 6535, so it is a valid segment id by kind and must be stopped by the store's size.
    const std::uint32_t staleIds[] = {
        EncodeCollisionId(9535 + 1, 5, 0),      // layer beyond the list
        EncodeCollisionId(9535 + 60, 0, 0),     // slot never used
        EncodeCollisionId(9535 + 30000, 0, 0),  // slot beyond the store's capacity
        EncodeCollisionId(535 + 40, 0, 0),      // static circle slot beyond the store
        EncodeCollisionId(3535 + 2999, 0, 0),
        EncodeCollisionId(6536, 0, 0),          // reserved kind
        EncodeCollisionId(9535, 0, 0),          // slot 0
        0};
    for (std::uint32_t stale : staleIds) {
        EXPECT_EQ(engine.GetCollisionObject(stale), nullptr) << stale;
        EXPECT_EQ(engine.GetObjectCollisionData(stale), nullptr) << stale;
        EXPECT_FALSE(engine.ObjectInCollision(stale)) << stale;
        // The setter and the removal return nothing, so here the test only asks that they get
        // through a stale id without crashing.
        engine.SetObjectPosition(stale, Math::Point2D(1.0f, 1.0f));
        engine.RemoveObject(stale);
        EXPECT_EQ(engine.CloneObject(stale, Math::Point2D(), nullptr), 0u) << stale;
    }
    // A script kept the id across Clear: after it, nothing is named by it.
    engine.Clear();
    EXPECT_EQ(engine.GetCollisionObject(id), nullptr);
    engine.AddLayer();
    // Layer 0 exists again at this point, so the layer check alone no longer stops the old id; the
    // empty slot 1 must.
    EXPECT_EQ(engine.GetCollisionObject(id), nullptr);
    engine.SetObjectOrientation(id, 10.0f);
}

// The running id counts circles over the whole process, while the slot counts within one layer.
// The second circle has running id 2 but slot 1, so its u is 536; an id built from the running id
// would give 537, which is empty in layer 1.
TEST_F(EngineTest, StaticShapesAreNamedByTheirSlotNotTheirRunningId) {
    engine.AddLayer();
    engine.AddLayer();
    auto* first = new StaticCollisionCircle();   // running id 1, layer 0 slot 1
    auto* second = new StaticCollisionCircle();  // running id 2, layer 1 slot 1
    // Z goes into the id when the object is added, so it is set first. The clone's id shows 4 as
    // well, because the copy takes over the source's Z.
    first->SetZCollision(4);
    engine.AddObject(*first, 0, Math::Point2D());
    const std::uint32_t id = engine.AddObject(*second, 1, Math::Point2D());
    EXPECT_EQ(second->GetId(), 2u);
    EXPECT_EQ(second->GetCollisionId(1), id);
    EXPECT_EQ(engine.FindStaticCircle(second->GetCollisionId(1)), second);
    EXPECT_EQ(engine.FindStaticCircle(first->GetCollisionId(0)), first);
    const std::uint32_t copy = engine.CloneObject(first->GetCollisionId(0), Math::Point2D(), nullptr);
    EXPECT_EQ(static_cast<StaticCollisionCircle*>(engine.GetCollisionObject(copy))->GetCollisionId(0), copy);
    EXPECT_EQ(DecodeCollisionId(copy).z, 4);
}

TEST_F(EngineTest, ClearRestartsLayersAndRunningIds) {
    engine.AddLayer();
    engine.AddLayer();
    // These circles are never added: the constructor alone draws the running id, and stack objects
    // stay out of the engine's stores when it is cleared.
    StaticCollisionCircle a;
    StaticCollisionCircle b;
    EXPECT_EQ(b.GetId(), a.GetId() + 1);
    engine.Clear();
    EXPECT_EQ(engine.GetLayerCount(), 0u);
    EXPECT_EQ(engine.AddLayer(), 0);
    // The layer's own index comes from a process-wide counter, while AddLayer's result gives its
    // place in the list. Clear has to reset both, or the two would disagree from here on.
    EXPECT_EQ(engine.GetLayer(0)->GetIndex(), 0);
    StaticCollisionCircle c1;
    StaticCollisionCircle c2;
    StaticCollisionLineSegment s1;
    EXPECT_EQ(c1.GetId(), 1u);
    EXPECT_EQ(c2.GetId(), 2u);
    // Segments count separately from circles, so the two circles above don't push this to 3.
    EXPECT_EQ(s1.GetId(), 1u);
}

TEST_F(EngineTest, TileMapsTakeTheirOwnSlotsAndComeBackAsCopies) {
    engine.AddLayer();
    auto* map = new TileMap();
    map->SetZCollision(7);
    map->SetCenter(Math::Point2D(1, 2));
    const std::uint32_t id = engine.AddObject(*map, 0, Math::Point2D(10, 20));
    EXPECT_EQ(id, EncodeCollisionId(8536, 0, 7));
    // The stored position is the given one less the centre: (10, 20) - (1, 2) = (9, 18).
    EXPECT_EQ(map->GetPosition(), Math::Point2D(9, 18));
    // The engine's object calls reach tile maps by id.
    EXPECT_EQ(engine.GetCollisionObject(id), map);
    engine.SetObjectPosition(id, Math::Point2D(11, 22));
    EXPECT_EQ(map->GetPosition(), Math::Point2D(10, 20));
    // Moving the centre keeps the point the caller asked for, (11, 22), and recomputes the stored
    // position from it: (10, 20) + (1, 2) - (0, 0).
    engine.SetObjectCenter(id, Math::Point2D(0, 0));
    EXPECT_EQ(map->GetPosition(), Math::Point2D(11, 22));
    EXPECT_EQ(engine.SetObjectZCollision(id, 255), id);
    EXPECT_EQ(map->GetZCollision(), 255);
    // Back to 7, since the clone's id below is built from the map's current Z.
    map->SetZCollision(7);
    KelRect rect;
    ASSERT_TRUE(engine.SetObjectBoundingRectangle(id, KelRect(1, 2, 3, 4)));
    ASSERT_TRUE(engine.GetCurrentObjectBoundingRectangle(id, rect));
    // KelRect takes top, left, right, bottom, so the third argument is the right edge.
    EXPECT_EQ(rect.right, 3.0f);
    map->SetPosition(Math::Point2D(10, 20));
    map->SetCenter(Math::Point2D(1, 2));
    int owner = 0;
    const std::uint32_t copy = engine.CloneObject(id, Math::Point2D(50, 60), &owner);
    EXPECT_EQ(copy, EncodeCollisionId(8537, 0, 7));
    const TileMap* cloned = engine.GetLayer(0)->FindTileMap(2);
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetOwner(), &owner);
    // The clone is placed like a newly added object, less the centre it copied: (50, 60) - (1, 2)
    // = (49, 58).
    EXPECT_EQ(cloned->GetPosition(), Math::Point2D(49, 58));
    engine.RemoveObject(id);
    EXPECT_EQ(engine.GetLayer(0)->FindTileMap(1), nullptr);
    engine.Clear();
    EXPECT_EQ(TileMap::GetIdCounter(), 1);
}

// Id 0 means the add was refused. Both objects can live on the stack because no store takes them
// in; objects that are really added in these tests come from new and are not deleted by the test.
TEST_F(EngineTest, ObjectsOfUnstorableKindsAndMissingLayersGetIdZero) {
    engine.AddLayer();
    DynamicObject object;
    EXPECT_EQ(engine.AddObject(object, 1, Math::Point2D()), 0u);
    // This kind has a range of u, but the layer has no store for it.
    MainCollisionObject reserved(KindReserved4);
    EXPECT_EQ(engine.AddObject(reserved, 0, Math::Point2D()), 0u);
}

TEST_F(EngineTest, ZCollisionSetterKeepsTheIdAndClampsDynamicZ) {
    engine.AddLayer();
    auto* object = new DynamicObject();
    object->SetZCollision(3);
    const std::uint32_t id = engine.AddObject(*object, 0, Math::Point2D());
    // The setter hands back the id it was given, not one re-encoded with the new Z. The id keeps
    // the Z of the moment of adding, so read the current Z from the object.
    EXPECT_EQ(engine.SetObjectZCollision(id, 255), id);
    EXPECT_EQ(object->GetZCollision(), 254);
    EXPECT_EQ(DecodeCollisionId(id).z, 3);
    auto* circle = new StaticCollisionCircle();
    const std::uint32_t circleId = engine.AddObject(*circle, 0, Math::Point2D());
    engine.SetObjectZCollision(circleId, 255);
    EXPECT_EQ(circle->GetZCollision(), 255);
    // Slot 0 of the circle range and a u below every range both name no object, and the setter
    // reports that with 0.
    EXPECT_EQ(engine.SetObjectZCollision(EncodeCollisionId(535, 0, 0), 1), 0u);
    EXPECT_EQ(engine.SetObjectZCollision(EncodeCollisionId(100, 0, 0), 1), 0u);
}

TEST_F(EngineTest, PositionsAreStoredLessTheCentreOffset) {
    engine.AddLayer();
    auto* object = new DynamicObject();
    object->SetCenter(Math::Point2D(10.0f, 0.0f));
    const std::uint32_t id = engine.AddObject(*object, 0, Math::Point2D(50.0f, 5.0f));
    EXPECT_EQ(object->GetPosition(), Math::Point2D(40.0f, 5.0f));
    engine.SetObjectCenter(id, Math::Point2D(0.0f, 0.0f));
    EXPECT_EQ(object->GetPosition(), Math::Point2D(50.0f, 5.0f));
    // Neither adding nor recentring carries the old position along. It stays at the origin until
    // it is set, and a sweep would start there.
    EXPECT_EQ(object->GetOldPosition(), Math::Point2D(0.0f, 0.0f));
}

TEST_F(EngineTest, LayerGridHasAMinimumCellSize) {
    engine.AddLayer();
    engine.SetLayerGrid(0, Math::Point2D(), 640, 480, 100);
    // A partial cell counts as a whole one: 640 / 100 = 6.4 gives 7 columns and 480 / 100 = 4.8
    // gives 5 rows. The size 20 below is raised to 50, and 640 / 50 = 12.8 gives 13.
    EXPECT_EQ(engine.GetLayer(0)->GetGrid().GetNx(), 7);
    EXPECT_EQ(engine.GetLayer(0)->GetGrid().GetNy(), 5);
    engine.SetLayerGrid(0, Math::Point2D(), 640, 480, 20);
    EXPECT_EQ(engine.GetLayer(0)->GetGrid().GetCellSize(), 50.0f);
    EXPECT_EQ(engine.GetLayer(0)->GetGrid().GetNx(), 13);
    engine.SetLayerGrid(4, Math::Point2D(), 640, 480, 100);  // no such layer: ignored
}

TEST(InterpolationLimitTest, SetterStoresOnlyTwoOrMore) {
    RestoreMaximumInterpolationValue(20);
    SetMaximumInterpolationValue(1);
    SetMaximumInterpolationValue(0);
    EXPECT_EQ(GetMaximumInterpolationValue(), 20);
    SetMaximumInterpolationValue(2);
    EXPECT_EQ(GetMaximumInterpolationValue(), 2);
    // This test has no fixture to put the process-wide bound back, so it does so itself.
    RestoreMaximumInterpolationValue(kDefaultMaximumInterpolationValue);
}

TEST_F(EngineTest, ClonedDynamicObjectSharesTheActorButNotTheResults) {
    CollisionTest::BoxActor box;
    engine.AddLayer();
    auto* source = new DynamicObject();
    source->AddCollisionData(&box.actor, 0, 0);
    source->SetCanCollid(9, true);
    source->SetCurrentCollisionFrame(0, 0, true, false);
    // Gives the source a result before cloning; without it the empty results of the copy would
    // prove nothing.
    source->GetResults().AddRectangleResult();
    const std::uint32_t id = engine.AddObject(*source, 0, Math::Point2D());
    int owner = 0;
    const std::uint32_t copyId = engine.CloneObject(id, Math::Point2D(5.0f, 5.0f), &owner);
    DynamicObject* copy = engine.FindDynamicObject(copyId);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSlot(), 2);
    EXPECT_EQ(copy->GetOwner(), &owner);
    EXPECT_EQ(copy->GetCollisionActor(), &box.actor);
    EXPECT_TRUE(copy->GetCanCollid(9));
    EXPECT_FALSE(copy->GetResults().HasAny());
    EXPECT_EQ(copy->GetPosition(), Math::Point2D(5.0f, 5.0f));
}

} // namespace
