// The static-collision text: the records it yields, where reading stops, and the file
// read through the path resolver into a layer's collision layer.
#include "framework/StaticCollisionFile.h"

#include "collision/CollisionEngine.h"
#include "collision/CollisionLayer.h"
#include "collision/StaticShapes.h"
#include "framework/GameServices.h"
#include "framework/Layer.h"
#include "math/LineSegment2D.h"
#include "physics/PhysicsEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using Kelvane::StaticCollisionData;

namespace {

// Keeps the parser's return value beside the records it stored, because a failed parse can still
// leave some behind and the tests check both.
struct Parsed {
    bool whole;
    StaticCollisionData data;
};

Parsed Parse(const std::string& text) {
    Parsed parsed;
    // The length leaves out the string's closing null, so the parser has to stop by count.
    parsed.whole = Kelvane::ParseStaticCollisionText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                                     parsed.data);
    return parsed;
}

} // namespace

TEST(StaticCollisionText, OneSegmentReadsAlikeOnOneLineSpreadOutAndWithCrlf) {
    // All four texts hold the same segment. The last shows how loose the format is: one-letter
    // section names, tabs and semicolons as separators, z 1.9 read as 1, and a circle count of -3
    // that means no circles and still counts as a whole parse.
    const char* const texts[] = {
        "Segments\n1\n0,0,100,0,1,7\nCircles\n0\n",
        "Segments 1\n0 ,\n 0 ,\n100\n,\n0 , 1 , 7 Circles 0",
        "Segments\r\n1\r\n0,0,100,0,1,7\r\nCircles\r\n0\r\n",
        "S\t1\t0;0;100;0;1.9;7\tC\t-3",  // any separator; z truncated; a negative count
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const Parsed parsed = Parse(text);
        EXPECT_TRUE(parsed.whole);
        ASSERT_EQ(parsed.data.segments.size(), 1u);
        const auto& s = parsed.data.segments[0];
        EXPECT_FLOAT_EQ(s.a.x, 0.0f);
        EXPECT_FLOAT_EQ(s.a.y, 0.0f);
        EXPECT_FLOAT_EQ(s.b.x, 100.0f);
        EXPECT_FLOAT_EQ(s.b.y, 0.0f);
        EXPECT_EQ(s.z, 1);
        EXPECT_EQ(s.userId, 7u);
        EXPECT_TRUE(parsed.data.circles.empty());
    }
}

TEST(StaticCollisionText, CirclesAndTheLowByteOfZ) {
    // Both sections are called L here, so they are told apart by order: the first count is for
    // segments, the second for circles. Of z only the low byte is kept, so 257 = 256 + 1 becomes
    // 1. The first user id is the largest that 32 bits hold.
    const Parsed parsed = Parse("L 0 L 2\n-1.5,2.5e1,3,257,4294967295\n.5,-0,1,-1.7,0\n");
    EXPECT_TRUE(parsed.whole);
    ASSERT_EQ(parsed.data.circles.size(), 2u);
    EXPECT_FLOAT_EQ(parsed.data.circles[0].center.x, -1.5f);
    EXPECT_FLOAT_EQ(parsed.data.circles[0].center.y, 25.0f);
    EXPECT_FLOAT_EQ(parsed.data.circles[0].radius, 3.0f);
    EXPECT_EQ(parsed.data.circles[0].z, 1);
    EXPECT_EQ(parsed.data.circles[0].userId, 4294967295u);
    EXPECT_FLOAT_EQ(parsed.data.circles[1].center.x, 0.5f);
    EXPECT_EQ(parsed.data.circles[1].z, 255) << "-1.7 truncates to -1";
}

TEST(StaticCollisionText, ReadingStopsAtTheFirstItemThatDoesNotParse) {
    struct Case {
        const char* text;
        std::size_t segments;
        std::size_t circles;
    };
    // Records completed before the stop are kept and a half-read one is dropped: in the "oops"
    // case the first segment stays, the second goes and the circles are not reached. The last case
    // expects no circle although a full record follows its count, since five records of five
    // numbers cannot fit in the few characters left.
    const Case cases[] = {
        {"", 0, 0},
        {"Segments", 0, 0},
        {"Segments x", 0, 0},
        {"Segments 2\n1,1,2,2,0,0\n3,3,oops,4,0,0\nC 1 1,1,1,0,0", 1, 0},
        {"Segments 1\n1,1,2,2,0,-1\nC 0", 0, 0},           // a user id is unsigned
        {"Segments 1\n1,1,2,2,0,4294967296\nC 0", 0, 0},   // and fits 32 bits
        {"Segments 1\n1,1,2,2,0,", 0, 0},                  // cut short
        {"Segments 1\n1,1,2,2,0,5", 1, 0},                 // no circle section
        {"Segments 0 Circles 1 1,1,1e99,0,0", 0, 0},       // beyond the float range
        {"Segments 99999999 0,0,0,0,0,0", 0, 0},          // more than the text can hold
        {"Segments 2147483648 0,0,0,0,0,0", 0, 0},        // beyond the count's range
        {"Segments 1 0,0,0,0,0,0 Circles 5 0,0,1,0,0", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed parsed = Parse(c.text);
        EXPECT_FALSE(parsed.whole);
        EXPECT_EQ(parsed.data.segments.size(), c.segments);
        EXPECT_EQ(parsed.data.circles.size(), c.circles);
    }
}

TEST(StaticCollisionText, TheFileIsFoundThroughTheResolverAndFillsTheCollisionLayer) {
    Collision2D::CollisionEngine collision;
    Physics2D::PhysicsEngine physics;
    Kelvane::GameServices services;
    services.collision = &collision;
    services.physics = &physics;
    // The services hold plain pointers to the two local engines, so they are set before the layer
    // is made and cleared at the end of the test, while the engines still exist.
    Kelvane::SetGameServices(services);

    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    const auto directory = std::filesystem::temp_directory_path() / ("StaticCol-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before the layer reads it. Binary mode keeps the CR LF pairs as written.
    std::ofstream(directory / "Level1.TXT", std::ios::binary)
        << "Segments\r\n2\r\n0,0,100,0,1,7\r\n10,10,20,20,2,8\r\nCircles\r\n1\r\n5,5,3,4,9\r\n";
    {
        // The inner block destroys the layer while the services are still set.
        Kelvane::Layer layer(0.0f, true);
        // Written as the game's data spells it: another letter case, backslashes.
        const std::string path = (directory / "level1.txt").string();
        std::string spelled = path;
        for (char& c : spelled)
            if (c == '/') c = '\\';
        EXPECT_TRUE(layer.ReadStaticCollisionFile(spelled.c_str()));
        const Collision2D::CollisionLayer& target = *collision.GetLayer(layer.GetCollisionLayerId());
        // Shape ids start at 1 in file order and are counted per kind: the second segment, with
        // user id 8, is 2, and the circle is 1 although two segments came before it.
        ASSERT_NE(target.FindStaticLineSegment(2), nullptr);
        EXPECT_FLOAT_EQ(target.FindStaticLineSegment(2)->GetLineSegment()->GetPointB().y, 20.0f);
        EXPECT_EQ(target.FindStaticLineSegment(2)->GetUserId(), 8u);
        ASSERT_NE(target.FindStaticCircle(1), nullptr);
        EXPECT_EQ(target.FindStaticCircle(1)->GetZCollision(), 4);

        // A missing file is reported by the result and adds nothing: the next segment would have
        // had id 3.
        EXPECT_FALSE(layer.ReadStaticCollisionFile((directory / "missing.txt").string().c_str()));
        EXPECT_EQ(target.FindStaticLineSegment(3), nullptr);
    }
    std::filesystem::remove_all(directory);
    Kelvane::ClearGameServices();
}
