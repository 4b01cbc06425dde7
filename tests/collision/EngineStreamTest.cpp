// The collision engine's saved-game record: round trips and damaged records, which must
// fail the whole load and leave the world as it was.
#include "CollisionTestSupport.h"

#include "collision/CollisionLayer.h"
#include "collision/DynamicObject.h"
#include "collision/StaticShapes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Collision2D;
using namespace CollisionTest;

class EngineStreamTest : public EngineTest {
protected:
    // Three layers: moving objects with a freed slot, statics with a removed one, a
    // custom grid, results from one frame.
    void Populate() {
        for (int l = 0; l < 3; ++l) engine.AddLayer();
        engine.SetLayerGrid(1, Math::Point2D(-50, -50), 800, 600, 120);
        for (int i = 0; i < 4; ++i) {
            auto* object = new DynamicObject();
            object->AddCollisionData(&box.actor, 0, 0);
            for (int z = 0; z < 4; ++z) object->SetCanCollid(static_cast<std::uint8_t>(z), true);
            object->SetZCollision(static_cast<std::uint8_t>(i));
            object->SetCollisionThickness(2.5f);
            ids.push_back(engine.AddObject(*object, 1, Math::Point2D(float(i * 5), 0)));
        }
        engine.RemoveObject(ids[1]);
        for (int i = 0; i < 3; ++i) {
            auto* circle = new StaticCollisionCircle();
            circle->SetCircle(Math::Circle2D(Math::Point2D(float(50 * i), 40), 20));
            circle->SetUserId(static_cast<std::uint32_t>(i + 7));
            engine.AddObject(*circle, 1, Math::Point2D());
            auto* segment = new StaticCollisionLineSegment();
            segment->SetLineSegment(Math::LineSegment2D(Math::Point2D(0, 0), Math::Point2D(float(i), 300)));
            engine.AddObject(*segment, 2, Math::Point2D());
        }
        engine.RemoveObject(EncodeCollisionId(536, 1, 0));
        engine.SetObjectPosition(ids[0], Math::Point2D(6, 0));
        engine.Update(0.016f);
        RestoreMaximumInterpolationValue(33);
    }

    Bytes Saved() const {
        Core::MemoryFile file;
        engine.Save(file);
        return Written(file);
    }

    BoxActor box;
    std::vector<std::uint32_t> ids;
};

TEST_F(EngineStreamTest, SavedEngineLoadsBackAsItWas) {
    Populate();
    ASSERT_GT(engine.GetObjectCollisionData(ids[0])->current[CollisionResults::Rectangles], 0);
    const Bytes saved = Saved();
    const std::uint32_t circleCounter = StaticCollisionCircle::GetIdCounter();

    engine.Clear();
    RestoreMaximumInterpolationValue(20);
    Core::MemoryFile input(saved.data(), saved.size());
    ASSERT_TRUE(engine.Load(input));
    EXPECT_EQ(input.GetBytesLeft(), 0u);
    ASSERT_EQ(engine.GetLayerCount(), 3u);
    EXPECT_EQ(GetMaximumInterpolationValue(), 33);
    EXPECT_EQ(StaticCollisionCircle::GetIdCounter(), circleCounter);
    EXPECT_EQ(Saved(), saved);

    const CollisionLayer& layer = *engine.GetLayer(1);
    EXPECT_EQ(layer.GetIndex(), 1);
    EXPECT_EQ(layer.GetDynamicStore().emptySlots, std::vector<std::int32_t>{2});
    EXPECT_EQ(layer.GetGrid().GetCellSize(), 120.0f);
    DynamicObject* object = engine.FindDynamicObject(ids[3]);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetZCollision(), 3);
    EXPECT_EQ(object->GetCollisionThickness(), 2.5f);
    EXPECT_TRUE(object->GetCanCollid(0));
    EXPECT_EQ(object->GetCollisionActor(), nullptr);
    EXPECT_EQ(engine.FindStaticCircle(EncodeCollisionId(537, 1, 0))->GetUserId(), 8u);
    EXPECT_EQ(engine.FindStaticCircle(EncodeCollisionId(537, 1, 0))->GetSlot(), 2);
    EXPECT_EQ(engine.AddLayer(), 3);
    EXPECT_EQ(engine.GetLayer(3)->GetIndex(), 3);
}

// A moving object's centre, which a game object's SetCenter sets, comes back with a load
// into a fresh engine: the object then stands, turns and is moved as before the save.
// Centres near, far, negative and the hair-thin; the record before the centre was kept
// (the build before wrote none) loads as that build loaded it, turning about the place.
TEST_F(EngineStreamTest, ACentreLoadsBackAndPlacesTheObjectAsSaved) {
    const Math::Point2D centres[] = {{0.0f, 0.0f},      {6.5f, -3.25f},  {-40.0f, 703.4375f},
                                     {-1e6f, 2.5e5f}, {-0.0f, 1e-30f}};
    for (const Math::Point2D& centre : centres) {
        SCOPED_TRACE(::testing::Message() << "centre (" << centre.x << ", " << centre.y << ")");
        CollisionEngine saved;
        saved.AddLayer();
        auto* object = new DynamicObject();
        object->AddCollisionData(&box.actor, 0, 0);
        object->SetCanCollid(0, true);
        const std::uint32_t id = saved.AddObject(*object, 0, Math::Point2D(10, 20));
        saved.SetObjectCenter(id, centre);
        saved.SetObjectOrientation(id, 30.0f);
        saved.Update(0.016f);
        Core::MemoryFile out;
        saved.Save(out);
        const Bytes bytes = Written(out);

        CollisionEngine loaded;
        Core::MemoryFile in(bytes.data(), bytes.size());
        ASSERT_TRUE(loaded.Load(in));
        DynamicObject* read = loaded.FindDynamicObject(id);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetCenter(), centre);
        EXPECT_EQ(read->GetPosition(), object->GetPosition());
        // Moved on after the load, as the game object moves it every frame.
        saved.SetObjectPosition(id, Math::Point2D(-15, 42));
        loaded.SetObjectPosition(id, Math::Point2D(-15, 42));
        EXPECT_EQ(read->GetPosition(), object->GetPosition());
        Core::MemoryFile again;
        loaded.Save(again);
        Core::MemoryFile savedAgain;
        saved.Save(savedAgain);
        EXPECT_EQ(Written(again), Written(savedAgain));

        // The same record as the build before the centre wrote it: the object's centre is the
        // last field of its record, found by its value where that stands nowhere else.
        if (centre.x == 0.0f) continue;
        Bytes centreBytes;
        PutFloats(centreBytes, {centre.x, centre.y});
        const auto at = std::search(bytes.begin(), bytes.end(), centreBytes.begin(), centreBytes.end());
        ASSERT_NE(at, bytes.end());
        ASSERT_EQ(at, std::find_end(bytes.begin(), bytes.end(), centreBytes.begin(), centreBytes.end()));
        Bytes earlier(bytes.begin(), at);
        earlier.insert(earlier.end(), at + 8, bytes.end());
        CollisionEngine old;
        Core::MemoryFile oldIn(earlier.data(), earlier.size());
        oldIn.SetRecordVersion(Core::File::kCollisionCenterRecordVersion - 1);
        ASSERT_TRUE(old.Load(oldIn));
        EXPECT_EQ(oldIn.GetBytesLeft(), 0u);
        EXPECT_EQ(old.FindDynamicObject(id)->GetCenter(), Math::Point2D(0, 0));
    }
}

TEST_F(EngineStreamTest, DamagedRecordsFailTheLoadAndLeaveTheWorldUnchanged) {
    Populate();
    const Bytes saved = Saved();
    // Offsets into the first layer's record (layer 0 is empty): after the i32 layer
    // count, four empty-slot lists of zero length, then the dynamic capacity and count.
    const std::size_t layer0 = 4;
    const std::size_t dynamicCapacity = layer0 + 16;
    const std::size_t dynamicCount = dynamicCapacity + 4;
    const std::size_t gridAfterStores = dynamicCount + 4 + 8 + 8 + 8 + 2 + 16 + 8;  // origin of layer 0's grid
    // Where a value first stands in the record, for fields the layout above does not reach.
    auto first = [&saved](const Bytes& pattern) {
        const auto at = std::search(saved.begin(), saved.end(), pattern.begin(), pattern.end());
        EXPECT_NE(at, saved.end());
        return static_cast<std::size_t>(at - saved.begin());
    };
    auto firstFloat = [&first](float value) {
        Bytes pattern;
        PutF32(pattern, value);
        return first(pattern);
    };
    // A moving object's flips and moved flag stand 7 bytes before its collision layers,
    // where the objects' first four layers are on and the rest off.
    Bytes layersOn(4, 1);
    layersOn.resize(16, 0);
    const std::size_t objectFlags = first(layersOn) - 7;
    // The static segment from (0, 0) to (1, 300).
    Bytes segmentEnds;
    for (float value : {0.0f, 0.0f, 1.0f, 300.0f}) PutF32(segmentEnds, value);
    const std::size_t segmentToHeight1 = first(segmentEnds);
    struct Case {
        const char* name;
        std::size_t offset;
        std::int32_t value;
        const char* refusal = nullptr;  // what the refusal says, when it names a value
        std::size_t width = 4;          // 1 for a flag
    };
    const Case cases[] = {
        {"layer_reserved_point_no_number", gridAfterStores - 8, kNoNumberBits,
         "a collision layer's value 1 of 2 is not a number"},
        {"grid_origin_infinite", gridAfterStores, kInfinityBits, "a collision grid's value 1 of 2 is infinity"},
        {"grid_cell_size_no_number", gridAfterStores + 8 + 16, kNoNumberBits, "a collision grid's cell size is not a number"},
        {"grid_cell_edge_infinite", gridAfterStores + 8 + 20 + 24, kInfinityBits,
         "a collision grid cell's value 1 of 16 is infinity"},
        {"object_thickness_no_number", firstFloat(2.5f), kNoNumberBits,
         "a moving collision object's thickness is not a number"},
        {"object_flip_flag_2", objectFlags, 2,
         "a moving collision object's horizontal flip flag is 2, outside 0 to 1", 1},
        {"static_segment_end_infinite", segmentToHeight1 + 12, kInfinityBits,
         "a static collision shape's value 4 of 4 is infinity"},
        {"layer_count_huge", 0, 0x7FFFFFFF},
        {"layer_count_negative", 0, -2},
        {"empty_slot_count_huge", layer0, 0x3FFFFFFF},
        {"empty_slot_beyond_store", layer0, 1},
        {"dynamic_count_beyond_bytes", dynamicCount, 60000},
        {"dynamic_count_zero", dynamicCount, 0},
        {"dynamic_capacity_huge", dynamicCapacity, 0x7FFFFFFF},
        {"grid_columns_huge", gridAfterStores + 8 + 12, 0x7FFFFFFF},
        {"grid_columns_zero", gridAfterStores + 8 + 12, 0},
        {"grid_cell_size_zero", gridAfterStores + 8 + 16, 0},
    };
    for (const Case& c : cases) {
        Bytes bad = saved;
        const auto u = static_cast<std::uint32_t>(c.value);
        for (std::size_t i = 0; i < c.width; ++i) bad[c.offset + i] = std::uint8_t(u >> (8 * i));

        const std::uint8_t layerCounter = GetLayerIndexCounter();
        const std::uint32_t circleCounter = StaticCollisionCircle::GetIdCounter();
        Core::MemoryFile input(bad.data(), bad.size());
        EXPECT_FALSE(engine.Load(input)) << c.name;
        EXPECT_TRUE(input.HasFailed()) << c.name;
        EXPECT_EQ(engine.GetLayerCount(), 3u) << c.name;
        EXPECT_EQ(Saved(), saved) << c.name;
        EXPECT_EQ(GetLayerIndexCounter(), layerCounter) << c.name;
        EXPECT_EQ(StaticCollisionCircle::GetIdCounter(), circleCounter) << c.name;
        EXPECT_EQ(GetMaximumInterpolationValue(), 33) << c.name;

        // A saved game loads into an engine of its own: there the loader reaches every
        // layer, and the refusal names the record and the value.
        const std::uint32_t segmentCounter = StaticCollisionLineSegment::GetIdCounter();
        {
            CollisionEngine fresh;
            Core::MemoryFile again(bad.data(), bad.size());
            EXPECT_FALSE(fresh.Load(again)) << c.name;
            EXPECT_EQ(fresh.GetLayerCount(), 0u) << c.name;
            if (c.refusal != nullptr) {
                EXPECT_NE(again.GetRefusal().find(c.refusal), std::string::npos)
                    << c.name << ": " << again.GetRefusal();
            }
            EXPECT_EQ(StaticCollisionCircle::GetIdCounter(), circleCounter) << c.name;
            EXPECT_EQ(GetMaximumInterpolationValue(), 33) << c.name;
        }
        // The engine's end clears the shared counters, which the game's loader puts back.
        SetLayerIndexCounter(layerCounter);
        StaticCollisionCircle::RestoreIdCounter(circleCounter);
        StaticCollisionLineSegment::RestoreIdCounter(segmentCounter);
    }
}

TEST_F(EngineStreamTest, ObjectRecordWithZeroSubStepBoundIsRefused) {
    Populate();
    Bytes saved = Saved();
    // Find layer 1's first object record by its slot and Z after the bound: the record
    // starts kind 0, animation 0, frame 0, bound 33, slot 1.
    Bytes pattern;
    PutI32(pattern, 0);
    PutI32(pattern, 0);
    PutI32(pattern, 0);
    PutI32(pattern, 33);
    PutI32(pattern, 1);
    const auto at = std::search(saved.begin(), saved.end(), pattern.begin(), pattern.end());
    ASSERT_NE(at, saved.end());
    const std::size_t bound = static_cast<std::size_t>(at - saved.begin()) + 12;
    for (std::int32_t value : {0, -5}) {
        Bytes bad = saved;
        const auto u = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) bad[bound + i] = std::uint8_t(u >> (8 * i));
        engine.Clear();
        Core::MemoryFile input(bad.data(), bad.size());
        EXPECT_FALSE(engine.Load(input));
        EXPECT_EQ(engine.GetLayerCount(), 0u);
        EXPECT_EQ(GetMaximumInterpolationValue(), 33);
    }
}

TEST_F(EngineStreamTest, ReleasedStaticStoresSaveAsEmptySlots) {
    Populate();
    engine.RemoveAllStaticObjects(2);
    EXPECT_EQ(engine.GetLayer(2)->GetLineSegmentsNumber(), 4);
    const Bytes saved = Saved();
    engine.Clear();
    Core::MemoryFile input(saved.data(), saved.size());
    ASSERT_TRUE(engine.Load(input));
    EXPECT_EQ(engine.GetLayer(2)->GetLineSegmentsNumber(), 4);
    EXPECT_EQ(engine.FindStaticLineSegment(EncodeCollisionId(3536, 2, 0)), nullptr);
    EXPECT_EQ(engine.GetLayer(2)->GetLineSegmentStore().emptySlots.size(), 3u);
}

TEST_F(EngineStreamTest, TruncatedRecordsFailAtEveryLength) {
    Populate();
    const Bytes saved = Saved();
    for (std::size_t length = 0; length < saved.size(); length += 7) {
        engine.Clear();
        Core::MemoryFile input(saved.data(), length);
        EXPECT_FALSE(engine.Load(input)) << length;
        EXPECT_EQ(engine.GetLayerCount(), 0u) << length;
    }
}

} // namespace
