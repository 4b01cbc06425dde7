// Result arrays: growth, the per-frame reset, records and their bytes, damaged streams,
// and the tables scripts receive.
#include "CollisionTestSupport.h"

#include "collision/CollisionResults.h"
#include "collision/CollisionResultsScript.h"

#include "lua.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Collision2D;
using namespace CollisionTest;

// The container starts with its slots already allocated, four arrays of 5 and one of 20, and every
// count at 0. That is why geometry[0] and tileMaps[0] can be inspected here before anything has
// been recorded, and why their own entry arrays also have their full starting size.
TEST(CollisionResultsTest, NewContainerAndGrowthInStepsOfFive) {
    CollisionResults results;
    const std::int32_t buffers[] = {5, 5, 5, 5, 20};
    for (int a = 0; a < CollisionResults::ArrayCount; ++a) {
        EXPECT_EQ(results.buffer[a], buffers[a]);
        EXPECT_EQ(results.current[a], 0);
    }
    EXPECT_EQ(results.geometry[0].lineSegments.size(), 5u);
    EXPECT_EQ(results.tileMaps[0].staticEntries.size(), 20u);

    // Recording takes two calls: Next hands out the slot at the current count, and Add then counts
    // it. Growth belongs to Add: the fifth Add brings the count to 5, equal to the buffer, so the
    // array grows to 10 at once. The buffer therefore stays above the count, and the following
    // Next has a slot to return.
    for (int i = 0; i < 5; ++i) {
        results.NextRectangleResult().id = i + 1;
        results.AddRectangleResult();
    }
    EXPECT_EQ(results.buffer[CollisionResults::Rectangles], 10);
    EXPECT_EQ(results.rectangles.size(), 10u);
    // Clear resets the count but keeps the ten slots, and the old id 5 is still in slot 4. Readers
    // must stop at the current count, because slots beyond it can hold values of an earlier frame.
    results.Clear();
    EXPECT_EQ(results.current[CollisionResults::Rectangles], 0);
    EXPECT_EQ(results.rectangles.size(), 10u);
    EXPECT_EQ(results.rectangles[4].id, 5);

    DGEO_C& geometry = results.NextGeometryResult();
    // Entries inside a geometry result follow the same rule with their own counters: the fifth Add
    // grows the buffer from 5 to 10, and the sixth only raises the count to 6.
    for (int i = 0; i < 6; ++i) geometry.AddLineSegmentEntry();
    EXPECT_EQ(geometry.buffer_LineSegments, 10);
    EXPECT_EQ(geometry.currentLineSegmentsNumber, 6);

    TMAP_C tileMap;
    // The id comes first and the hot spot index last, and the two checks below pin both ends of
    // this argument order.
    tileMap.AddStaticEntry(7, 1, 2, 3, 4);
    EXPECT_EQ(tileMap.staticEntries[0].id, 7);
    EXPECT_EQ(tileMap.staticEntries[0].hotSpotIndex, 4);
}

// Own user ids need more than a count reset: an entry fills only some of its four id slots, so an
// id left over from an earlier frame would look like a real one. Clear has to put the empty marker
// back.
TEST(CollisionResultsTest, ClearRestoresEmptyOwnUserIds) {
    CollisionResults results;
    // Seven contacts push the buffer from 5 to 10, so the check after Clear covers both used slots
    // and slots that were only allocated.
    for (int i = 0; i < 7; ++i) {
        LNS_C& contact = results.NextLineSegmentResult();
        contact.numberOfIntersectedPoints = 2;
        for (int k = 0; k < 4; ++k) contact.myCircleUserId[k] = contact.myLineSegmentUserId[k] = 11;
        results.AddLineSegmentResult();
    }
    DGEO_C& geometry = results.NextGeometryResult();
    geometry.NextCircleEntry().myCircleUserId[0] = 12;
    geometry.AddCircleEntry();
    // This slot is written directly, without Next or Add, so the geometry result's segment count
    // stays 0. Clear must restore it all the same, which shows that it does not rely on the entry
    // count inside a recorded geometry result.
    geometry.lineSegments[4].myLineSegmentUserId[0] = 13;
    results.AddGeometryResult();
    results.Clear();
    for (std::int32_t i = 0; i < results.buffer[CollisionResults::LineSegments]; ++i) {
        const LNS_C& contact = results.lineSegments[static_cast<std::size_t>(i)];
        EXPECT_EQ(contact.numberOfIntersectedPoints, 0);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(contact.myCircleUserId[k], kEmptyUserId);
            EXPECT_EQ(contact.myLineSegmentUserId[k], kEmptyUserId);
        }
    }
    // The marker is written out as a number here, so a changed kEmptyUserId fails the test even
    // though the checks above would follow the constant.
    EXPECT_EQ(results.geometry[0].circles[0].myCircleUserId[0], 192038273u);
    EXPECT_EQ(results.geometry[0].lineSegments[4].myLineSegmentUserId[0], 192038273u);
    EXPECT_EQ(results.geometry[0].currentCirclesNumber, 0);
    EXPECT_FALSE(results.HasAny());
}

// The expected bytes are put together by hand rather than read back through Load, so a change of
// field order or width fails here even if Save and Load still agree with each other.
TEST(ResultRecordTest, RecordsMatchTheirBytes) {
    BRECT_C rectangle;
    rectangle.id = 9536;
    rectangle.rectangleIntersection = KelRect(1, 2, 3, 4);
    rectangle.contactPosition = Math::Point2D(5, 6);
    rectangle.contactOrientation = 7;
    Core::MemoryFile file;
    rectangle.Save(file);
    Bytes expected;
    PutI32(expected, 9536);
    // One id and seven floats of 4 bytes each make the 32-byte rectangle record that the offsets
    // of the damaged-stream test count on.
    PutFloats(expected, {1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(Written(file), expected);

    CIR_C contact;
    contact.id = -3;
    contact.contactPosition = Math::Point2D(1, 2);
    contact.contactOrientation = 3;
    contact.penetrationDistance = 4;
    contact.contactPoint[1] = Math::Point2D(5, 6);
    contact.normal[1] = Math::Vector2D(0, 1);
    contact.myCircleUserId[1] = 8;
    contact.numberOfIntersectedPoints = 2;
    contact.userId = 99;
    Core::MemoryFile contactFile;
    contact.Save(contactFile);
    expected.clear();
    PutI32(expected, -3);
    PutFloats(expected, {1, 2, 3, 4});
    // The four contact slots are stored slot by slot, not array by array: point, normal, own
    // circle id, own segment id. Only slot 1 was filled, so the others show the defaults, zeros
    // and the empty marker. The size is 20 bytes of head, 4 * 24 for the slots and 8 for the tail,
    // 124 in all.
    for (int k = 0; k < 4; ++k) {
        if (k == 1) {
            PutFloats(expected, {5, 6, 0, 1});
            PutU32(expected, 8);
        } else {
            PutFloats(expected, {0, 0, 0, 0});
            PutU32(expected, kEmptyUserId);
        }
        PutU32(expected, kEmptyUserId);
    }
    PutI32(expected, 2);
    PutU32(expected, 99);
    EXPECT_EQ(Written(contactFile), expected);
    EXPECT_EQ(expected.size(), CIR_C::kRecordSize);
}

// Fills several arrays past their first buffer, so the saved counts differ from those of a new
// container. Six rectangles give a buffer of 10. The 25 static entries take the tile map from 20
// to 25 and, with the last Add, to 30.
CollisionResults BusyResults() {
    CollisionResults results;
    for (int i = 0; i < 6; ++i) {
        results.NextRectangleResult().id = 100 + i;
        results.AddRectangleResult();
    }
    DGEO_C& geometry = results.NextGeometryResult();
    geometry.id = 9537;
    geometry.NextLineSegmentEntry().userId = 5;
    geometry.AddLineSegmentEntry();
    results.AddGeometryResult();
    results.NextCircleResult().userId = 3;
    results.AddCircleResult();
    TMAP_C& tileMap = results.NextTileMapResult();
    for (int i = 0; i < 25; ++i) tileMap.AddStaticEntry(1, i, i, 0, 0);
    results.AddTileMapResult();
    return results;
}

TEST(CollisionResultsTest, RoundTripsByteExactlyWithNullPartners) {
    CollisionResults results = BusyResults();
    int owner = 0;
    // An owner is a pointer of the running program and has no meaning in a stream, so it has to
    // come back as null whatever was set before saving.
    results.rectangles[0].owner = &owner;
    Core::MemoryFile file;
    results.Save(file);
    CollisionResults read;
    Core::MemoryFile input(file.GetData(), file.GetSize());
    ASSERT_TRUE(read.Load(input));
    EXPECT_EQ(input.GetBytesLeft(), 0u);
    EXPECT_EQ(read.rectangles[0].owner, nullptr);
    EXPECT_EQ(read.buffer[CollisionResults::Rectangles], 10);
    // The counters must match exactly, while the vectors only have to be at least that large.
    EXPECT_GE(read.rectangles.size(), 10u);
    EXPECT_EQ(read.rectangles[5].id, 105);
    EXPECT_EQ(read.tileMaps[0].buffer_StaticIds, 30);
    EXPECT_GE(read.tileMaps[0].staticEntries.size(), 30u);
    EXPECT_EQ(read.geometry[0].lineSegments[0].userId, 5u);
    // Saving the loaded container again compares every stored field at once, including those
    // without a check of their own above.
    Core::MemoryFile again;
    read.Save(again);
    EXPECT_EQ(Written(again), Written(file));
    // What was read counts as written: the next reset clears it.
    read.Clear();
    EXPECT_FALSE(read.HasAny());
    EXPECT_EQ(read.geometry[0].currentLineSegmentsNumber, 0);
}

TEST(CollisionResultsTest, DamagedCountsFailTheLoadAndChangeNothing) {
    CollisionResults results = BusyResults();
    Core::MemoryFile file;
    results.Save(file);
    const Bytes good = Written(file);

    // Offsets: rectangle buffer at 0, rectangle current at 4; the geometry array after
    // the six 32-byte rectangle records.
    const std::size_t geometryBuffer = 8 + 6 * 32;
    // A case overwrites one 32-bit value of an otherwise good stream. With a null refusal only the
    // failure itself is checked, not its text.
    struct Case {
        const char* name;
        std::size_t offset;
        std::int32_t value;
        const char* refusal = nullptr;  // what the refusal says, when it names a value
    };
    // The first rectangle record: id, rectangle, contact place, contact angle.
    const std::size_t firstRectangle = 8;
    // The offsets follow the record layout: in a rectangle, 4 bytes of id and 16 of rectangle put
    // the contact place at 20 and the angle at 28. A buffer of 6 is refused because the current
    // count is also 6, and the buffer must be larger. The entry count inside the geometry result
    // lies behind the array's two counters, 20 bytes of the record and one more counter.
    const Case cases[] = {
        {"a contact place that is no number", firstRectangle + 20, kNoNumberBits,
         "a collision result's value 1 of 2 is not a number"},
        {"an infinite contact angle", firstRectangle + 28, kInfinityBits, "a collision result's value 1 of 1 is infinity"},
        {"current count beyond the bytes", 4, 0x10000000},
        {"negative current count", 4, -1},
        {"buffer not above current", 0, 6},
        {"huge buffer", 0, 0x7FFFFFF0},
        {"geometry buffer huge", geometryBuffer, 0x7FFFFFF0},
        {"entry count beyond the bytes", geometryBuffer + 8 + 20 + 4, 0x01000000},
        {"delta zero", good.size() - 8, 0},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        const auto u = static_cast<std::uint32_t>(c.value);
        // Writes the value with its lowest byte first, the order of the stream. Going through an
        // unsigned type makes -1 four bytes of 0xFF.
        for (int i = 0; i < 4; ++i) bad[c.offset + i] = std::uint8_t(u >> (8 * i));
        // The target already holds the good content, so a load that fails half way and leaves part
        // of its work behind shows up in the byte comparison below.
        CollisionResults target = BusyResults();
        Core::MemoryFile input(bad.data(), bad.size());
        EXPECT_FALSE(target.Load(input)) << c.name;
        EXPECT_TRUE(input.HasFailed()) << c.name;
        if (c.refusal != nullptr) {
            // A find result of 0 means the refusal begins with this text; more may follow it.
            EXPECT_EQ(input.GetRefusal().find(c.refusal), 0u) << input.GetRefusal();
        }
        Core::MemoryFile unchanged;
        target.Save(unchanged);
        EXPECT_EQ(Written(unchanged), good) << c.name;
    }
}

// A script state with the game's library of result and value constructors.
class ResultTablesTest : public ::testing::Test {
protected:
    // The library scripts must run before any record is pushed. If one fails, the ASSERT ends
    // SetUp and the test body is skipped, but TearDown still closes the state.
    void SetUp() override {
        state = luaL_newstate();
        luaL_openlibs(state);
        for (const char* file : {"/Collision2D.lua", "/Point2D.lua", "/Vector2D.lua"}) {
            const std::string path = std::string(COLLISION_TEST_LIBRARY) + file;
            ASSERT_EQ(luaL_dofile(state, path.c_str()), 0) << lua_tostring(state, -1);
        }
    }
    void TearDown() override { lua_close(state); }

    // Evaluates `expression` with the table at stack position `table` as global `t`.
    std::string Eval(int table, const char* expression) {
        // The stack ends as it began, which the index checks of the tests depend on: the copied
        // table is popped by lua_setglobal, and the single result, or the error message, by
        // lua_pop. The text is copied into a std::string first, because Lua's pointer is only good
        // while the value is on the stack.
        lua_pushvalue(state, table);
        lua_setglobal(state, "t");
        const std::string chunk = std::string("return tostring(") + expression + ")";
        EXPECT_EQ(luaL_dostring(state, chunk.c_str()), 0) << lua_tostring(state, -1);
        std::string value = lua_tostring(state, -1);
        lua_pop(state, 1);
        return value;
    }

    lua_State* state = nullptr;
};

TEST_F(ResultTablesTest, RecordsBecomeTablesWithTheirFields) {
    BRECT_C rectangle;
    rectangle.id = 9536;
    rectangle.rectangleIntersection = KelRect(1, 2, 3, 4);
    rectangle.contactPosition = Math::Point2D(5, 6);
    // A push function leaves one table on top and returns its stack index. The tables stay there,
    // so each later index is one higher.
    const int r = PushBRECT_C(state, &rectangle);
    EXPECT_EQ(r, lua_gettop(state));
    EXPECT_EQ(Eval(r, "t.className .. t.id .. t.rectangleIntersection.bottom .. t.contactPosition.Y"), "BRECT_C953646");

    LNS_C contact;
    // The largest 32-bit id must arrive as a positive number and not as -1. Array indices shift by
    // one on the way: contactPoint[3] becomes contactPoint[4] in the script.
    contact.userId = 4294967295u;
    contact.contactPoint[3] = Math::Point2D(7, 8);
    contact.normal[2] = Math::Vector2D(0, -1);
    const int c = PushLNS_C(state, &contact);
    EXPECT_EQ(Eval(c, "t.className .. t.userId .. t.contactPoint[4].X .. t.normal[3].Y"), "LNS_C42949672957-1");
    EXPECT_EQ(Eval(c, "t.myCircleUserId[1] .. ' ' .. #t.myLineSegmentUserId"), "192038273 4");

    DGEO_C geometry;
    const int g = PushDGEO_C(state, &geometry);
    EXPECT_EQ(g, lua_gettop(state));
    // Scripts receive all five allocated entries although the count is 0, so a script has to loop
    // up to the current number and not to the table's length.
    EXPECT_EQ(Eval(g, "#t.lineSegments .. #t.circles .. t.currentLineSegmentsNumber .. t.circles[5].className"),
              "550CIR_C");

    TMAP_C tileMap;
    tileMap.AddStaticEntry(255, 3, 4, 1, 0);
    const int m = PushTMAP_C(state, &tileMap);
    EXPECT_EQ(Eval(m, "#t.newEntries .. ' ' .. #t.staticEntries .. ' ' .. t.staticEntries[1].id .. t.currentStaticIdsNumber"),
              "20 20 2551");

    // For a null record nothing is pushed and -1 comes back; the top is still the tile map's
    // table.
    EXPECT_EQ(PushCIR_C(state, nullptr), -1);
    EXPECT_EQ(PushDGEO_C(state, nullptr), -1);
    EXPECT_EQ(lua_gettop(state), m);
}

TEST_F(ResultTablesTest, LargeGeometryResultLeavesOnlyItsTable) {
    // Far more entries than Lua's default stack of 20 free slots: each entry's tables
    // must not pile up on the stack.
    DGEO_C geometry;
    for (int i = 0; i < 600; ++i) {
        geometry.NextLineSegmentEntry().userId = static_cast<std::uint32_t>(i);
        geometry.AddLineSegmentEntry();
    }
    const int before = lua_gettop(state);
    const int g = PushDGEO_C(state, &geometry);
    EXPECT_EQ(g, before + 1);
    EXPECT_EQ(lua_gettop(state), g);
    // The 600th Add fills the buffer of 600 and grows it to 605, and all of it is passed on.
    // Script index 600 is entry 599.
    EXPECT_EQ(Eval(g, "#t.lineSegments .. ' ' .. t.lineSegments[600].userId"), "605 599");
}

} // namespace
