// The payload reader: every field is checked against the payload, and one failure fails
// every read after it.
#include "network/PayloadReader.h"

#include "network/engine/NetworkAddress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace PayloadReaderTestFile {

using Kelvane::PayloadReader;

namespace {

// Takes ints so that numbers and character literals can share one list. Each value is cut to its
// low eight bits.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int value : values) out.push_back(static_cast<std::uint8_t>(value));
    return out;
}

} // namespace

TEST(PayloadReader, ReadsLittleEndianFieldsInOrder) {
    // Fifteen bytes, exactly the 4 + 4 + 2 + 1 + 4 that the five reads take. The last four, 00 00
    // 80 3F, are 0x3F800000 when read low byte first, which is the float 1.0.
    const auto bytes = Bytes({0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0x07, 0, 0, 0x80, 0x3F});
    PayloadReader reader(bytes.data(), bytes.size());
    std::uint32_t u = 0;
    std::int32_t i = 0;
    std::uint16_t s = 0;
    std::uint8_t b = 0;
    float f = 0.0f;
    EXPECT_TRUE(reader.ReadUInt32(u));
    EXPECT_TRUE(reader.ReadInt32(i));
    EXPECT_TRUE(reader.ReadUInt16(s));
    EXPECT_TRUE(reader.ReadByte(b));
    EXPECT_TRUE(reader.ReadFloat(f));
    EXPECT_EQ(u, 0x12345678u);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(s, 0x1234);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
    // Null here only means that no byte is left: the reader has not failed, so callers must ask
    // Failed() to tell the two apart.
    EXPECT_EQ(reader.GetRest(), nullptr);
    EXPECT_FALSE(reader.Failed());
}

TEST(PayloadReader, AShortFieldFailsForGoodAndLeavesTheTarget) {
    const auto bytes = Bytes({1, 2, 3, 4, 5});
    PayloadReader reader(bytes.data(), bytes.size());
    std::uint32_t value = 99;
    // Two of the five bytes are skipped, so three remain, one too few for the 32-bit read.
    EXPECT_TRUE(reader.Skip(2));
    EXPECT_FALSE(reader.ReadUInt32(value));
    EXPECT_EQ(value, 99u);
    EXPECT_TRUE(reader.Failed());
    // Even a field that would fit is refused after a failure.
    std::uint8_t byte = 0;
    EXPECT_FALSE(reader.ReadByte(byte));
    // Three bytes were never read, yet a failed reader reports none left, so a loop over the
    // remaining bytes ends.
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
    EXPECT_EQ(reader.GetRest(), nullptr);
}

TEST(PayloadReader, NullPayloadReadsNothing) {
    // The size given with a null pointer is dropped: the reader counts 0 bytes, not 100.
    PayloadReader reader(nullptr, 100);
    std::uint8_t byte = 0;
    EXPECT_EQ(reader.GetSize(), 0u);
    EXPECT_FALSE(reader.ReadByte(byte));
}

TEST(PayloadReader, TextMustEndInsideThePayloadAndWithinItsCap) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        // Counts the characters without the closing zero: "abc" passes a cap of 3 although it
        // takes four bytes.
        std::size_t cap;
        bool ok;
        const char* text;
        // Includes the closing zero, and is compared only for the cases that succeed.
        std::size_t consumed;
    };
    const Case cases[] = {
        {"terminated", Bytes({'h', 'i', 0, 'x'}), 64, true, "hi", 3},
        {"empty", Bytes({0}), 64, true, "", 1},
        {"unterminated", Bytes({'h', 'i'}), 64, false, "", 0},
        {"nothing left", Bytes({}), 64, false, "", 0},
        {"at the cap", Bytes({'a', 'b', 'c', 0}), 3, true, "abc", 4},
        {"over the cap", Bytes({'a', 'b', 'c', 'd', 0}), 3, false, "", 0},
    };
    for (const Case& c : cases) {
        // A new reader for each case, because a failure would carry over into the next.
        PayloadReader reader(c.bytes.data(), c.bytes.size());
        Core::String text = "unchanged";
        EXPECT_EQ(reader.ReadText(text, c.cap), c.ok) << c.what;
        EXPECT_EQ(reader.Failed(), !c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(text, c.text) << c.what;
            EXPECT_EQ(reader.GetPosition(), c.consumed) << c.what;
        } else {
            EXPECT_EQ(text, "unchanged") << c.what;
        }
    }
}

TEST(PayloadReader, TextFieldStopsAtItsZeroOrItsEnd) {
    const auto bytes = Bytes({'a', 'b', 0, 'z', 'c', 'd', 'e', 'f'});
    PayloadReader reader(bytes.data(), bytes.size());
    Core::String first;
    Core::String second;
    // The field takes its full four bytes though the text ends after two: 'z' is passed over and
    // the next read starts at 'c'.
    EXPECT_TRUE(reader.ReadTextField(first, 4));
    EXPECT_EQ(first, "ab");
    // No zero in the field: the whole field, and nothing beyond it.
    EXPECT_TRUE(reader.ReadTextField(second, 3));
    EXPECT_EQ(second, "cde");
    // 4 + 3 of the 8 bytes are used; the one left cannot fill the two-byte field below.
    EXPECT_EQ(reader.GetBytesLeft(), 1u);
    Core::String third;
    EXPECT_FALSE(reader.ReadTextField(third, 2));
    EXPECT_TRUE(reader.Failed());
}

TEST(PayloadReader, StringLengthIsCheckedBeforeAnythingIsTaken) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool ok;
    };
    // The length comes first as four bytes, low byte first. The huge one guards against a sum that
    // wraps: 4 + 0xFFFFFFFF is 3 in 32 bits, which would seem to fit in the payload.
    const Case cases[] = {
        {"whole", Bytes({2, 0, 0, 0, 'o', 'k'}), true},
        {"empty", Bytes({0, 0, 0, 0}), true},
        {"length past the end", Bytes({3, 0, 0, 0, 'o', 'k'}), false},
        {"huge length", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'o'}), false},
        {"short length", Bytes({2, 0}), false},
    };
    for (const Case& c : cases) {
        PayloadReader reader(c.bytes.data(), c.bytes.size());
        Core::String text;
        EXPECT_EQ(reader.ReadString(text), c.ok) << c.what;
    }
    // All five characters are present, so only the cap of 4 can refuse this string.
    const auto capped = Bytes({5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'});
    PayloadReader reader(capped.data(), capped.size());
    Core::String text;
    EXPECT_FALSE(reader.ReadString(text, 4));
}

TEST(PayloadReader, AddressRecordKeepsItsBytesAndGetsItsText) {
    Network::NetworkAddress sent("127.0.0.1", 3000);
    // The record is the first 16 bytes of the socket address, the size of an IPv4 sockaddr_in.
    std::vector<std::uint8_t> bytes(sent.GetSocketAddress(), sent.GetSocketAddress() + 16);
    PayloadReader reader(bytes.data(), bytes.size());
    Network::NetworkAddress read;
    ASSERT_TRUE(reader.ReadAddress(read));
    EXPECT_TRUE(read.IsSameEndpoint(sent));
    EXPECT_EQ(read.GetText(), "127.0.0.1");
    // One byte short of a whole record, so the read must fail.
    PayloadReader shortReader(bytes.data(), 15);
    EXPECT_FALSE(shortReader.ReadAddress(read));
}

} // namespace PayloadReaderTestFile
