// Counts read from streams are held to the bytes that can still follow them.
#include "TestClasses.h"

#include "core/CountedList.h"
#include "core/File.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds streams by hand, each starting with a 32-bit count, low byte first, and reads them back
// through MemoryFile. A count is refused when its records could not fit in the bytes after it; the
// caller's variable then keeps its value. The object list follows the same rule: it is replaced by
// a complete read or left as it was.
void PutU32(Bytes& out, std::uint32_t u) {
    out.insert(out.end(), {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)});
}

TEST(CountedListTest, CountsAreBoundedByTheBytesLeft) {
    struct Case {
        std::uint32_t count;
        std::size_t following;
        std::size_t recordBytes;
        bool accepted;
    };
    // Two records of 8 bytes fit exactly into 16, three would need 24. One record of 4 does not
    // fit into 3.
    const Case cases[] = {{0, 0, 8, true},  {2, 16, 8, true},           {3, 16, 8, false},
                          {5, 5, 0, true},  {0xFFFFFFFFu, 100, 1, false}, {1, 3, 4, false}};
    for (const Case& c : cases) {
        Bytes bytes;
        PutU32(bytes, c.count);
        bytes.resize(bytes.size() + c.following);
        Core::MemoryFile file(bytes.data(), bytes.size());
        // No case uses 77, so finding it afterwards proves that a refused count was not stored.
        std::uint32_t count = 77;
        EXPECT_EQ(Core::ReadCount(file, count, c.recordBytes), c.accepted) << c.count;
        EXPECT_EQ(count, c.accepted ? c.count : 77u);
        EXPECT_EQ(file.HasFailed(), !c.accepted);
    }
    Bytes negative;
    // Read as a signed 32-bit number this is -2.
    PutU32(negative, 0xFFFFFFFEu);
    Core::MemoryFile file(negative.data(), negative.size());
    std::int32_t signedCount = 5;
    EXPECT_FALSE(Core::ReadSignedCount(file, signedCount, 1));
    EXPECT_EQ(signedCount, 5);
}

TEST(CountedListTest, ObjectListReadsWholeOrLeavesTheListAlone) {
    Core::MemoryFile out;
    out.WriteUInt32(2);
    CoreTest::Node* node = new CoreTest::Node();
    Core::SmartPointer<CoreTest::Node> held(node);
    out.WriteObject(node);
    // The same object again: both records must come back as one shared object, not two copies.
    out.WriteObject(node);

    std::vector<Core::SmartPointer<CoreTest::Node>> list;
    Core::MemoryFile in(out.GetData(), out.GetSize());
    ASSERT_TRUE(Core::ReadObjectList(in, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], list[1]);

    // The count claims more records than there are bytes for; then a stream cut short.
    Bytes hostile;
    PutU32(hostile, 1000000);
    hostile.push_back(0);
    Core::MemoryFile tooMany(hostile.data(), hostile.size());
    EXPECT_FALSE(Core::ReadObjectList(tooMany, list));
    EXPECT_EQ(list.size(), 2u);
    // The count at the front is intact and only the end is missing. The list still holds the two
    // entries of the good read, which must survive.
    Core::MemoryFile cut(out.GetData(), out.GetSize() - 2);
    EXPECT_FALSE(Core::ReadObjectList(cut, list));
    EXPECT_EQ(list.size(), 2u);
}

} // namespace
