// Frames: their bytes, their reassembly from a stream cut anywhere, the refusal of
// lengths a peer may not announce, and the frame of a datagram.
#include "network/engine/NetworkFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the built frame into a vector and releases the original at once, so the tests can join
// and cut frames without owning engine memory. The 8 added to the payload size is the header.
Bytes Frame(std::int32_t messageId, const std::string& payload) {
    std::uint8_t* frame = Network::BuildFrame(messageId, payload.data(), static_cast<std::int32_t>(payload.size()));
    Bytes bytes(frame, frame + payload.size() + 8);
    Network::ReleaseFrame(frame);
    return bytes;
}

// Writes a header with no check on the length, which lets a test announce a total that does not
// match the bytes behind it, or a negative one.
Bytes Header(std::int32_t messageId, std::int32_t length) {
    Bytes bytes(8);
    Network::WriteInt32(bytes.data(), messageId);
    Network::WriteInt32(bytes.data() + 4, length);
    return bytes;
}

// The length field counts the header too, so 8 is taken off. The frame must therefore announce at
// least 8, or the size would wrap to a huge value.
std::string Payload(const std::uint8_t* frame) {
    return std::string(reinterpret_cast<const char*>(frame) + 8, Network::ReadFrameLength(frame) - 8);
}

TEST(NetworkFrame, HeaderIsLittleEndianIdThenTotalLength) {
    const Bytes frame = Frame(0x01020304, "abc");
    // The id goes out low byte first, and 11 is the 8 header bytes plus the 3 of "abc".
    const Bytes expected = {0x04, 0x03, 0x02, 0x01, 11, 0, 0, 0, 'a', 'b', 'c'};
    EXPECT_EQ(frame, expected);
    const Bytes empty = Frame(-2, "");
    // A frame without payload is still valid and announces 8, its header alone. The id -2 is
    // written as two's complement.
    EXPECT_EQ(empty, (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 8, 0, 0, 0}));
    // A negative payload size yields null, so there is nothing to release.
    EXPECT_EQ(Network::BuildFrame(1, nullptr, -1), nullptr);
}

// The same two frames fed in every way the stream can cut them: the frames come out
// whole, once, in order, whatever the cuts.
TEST(NetworkFrame, StreamReassemblesFramesAcrossAnyCuts) {
    Bytes stream = Frame(7, "first frame");
    const Bytes second = Frame(9, "");
    const Bytes third = Frame(11, std::string(300, 'x'));
    stream.insert(stream.end(), second.begin(), second.end());
    stream.insert(stream.end(), third.begin(), third.end());

    struct Case {
        const char* name;
        std::vector<std::size_t> cuts;  // sizes of the successive reads; the rest comes last
    };
    // The stream is 19 + 8 + 308 = 335 bytes. Cuts of 19 and 4 end one read exactly on a frame
    // boundary and the next halfway through the empty frame's header. Byte by byte means 334
    // single reads and a last one of 1 byte. The cuts of a case must add up to less than 335, so
    // that the final read has something to deliver.
    const Case cases[] = {
        {"all merged in one read", {}},
        {"header split after 5 bytes", {5}},
        {"first frame over three reads", {3, 10}},
        {"cut inside the empty frame", {19, 4}},
        {"byte by byte", std::vector<std::size_t>(stream.size() - 1, 1)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Network::StreamBuffer buffer(Network::kMaxFrameIntoHost);
        Network::FrameList frames;
        std::size_t at = 0;
        std::vector<std::size_t> framesAfterRead;
        for (std::size_t cut : test.cuts) {
            ASSERT_EQ(buffer.Append(stream.data() + at, cut, frames), Network::StreamBuffer::Result::Open);
            at += cut;
            framesAfterRead.push_back(frames.size());
        }
        ASSERT_EQ(buffer.Append(stream.data() + at, stream.size() - at, frames), Network::StreamBuffer::Result::Open);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(Network::ReadFrameMessageId(frames[0]), 7);
        EXPECT_EQ(Payload(frames[0]), "first frame");
        EXPECT_EQ(Network::ReadFrameLength(frames[1]), 8);
        EXPECT_EQ(Network::ReadFrameMessageId(frames[2]), 11);
        EXPECT_EQ(Payload(frames[2]), std::string(300, 'x'));
        // Once the last frame is complete, no byte may stay behind, or it would be taken for the
        // start of the next header.
        EXPECT_EQ(buffer.GetHeldBytes(), 0u);
        // Picks out the case with cuts 3 and 10: after 13 of the first frame's 19 bytes the list
        // must still be empty.
        if (test.cuts.size() == 2 && test.cuts[0] == 3) {
            // Nothing is delivered before the third read completes the first frame.
            EXPECT_EQ(framesAfterRead, (std::vector<std::size_t>{0, 0}));
        }
        // The frames in the list belong to the caller, so each case gives back its own.
        Network::ReleaseFrames(frames);
    }
}

TEST(NetworkFrame, StreamRefusesLengthsAPeerMayNotAnnounce) {
    struct Case {
        const char* name;
        std::int32_t length;
        std::int32_t limit;
    };
    // The limit is set per buffer and covers the total length, header included. The last length is
    // the largest 32-bit signed value, where adding anything to it in that type would overflow.
    const Case cases[] = {
        {"zero", 0, Network::kMaxFrameIntoHost},
        {"below the header", 7, Network::kMaxFrameIntoHost},
        {"negative", -100, Network::kMaxFrameIntoHost},
        {"one past the host's limit", Network::kMaxFrameIntoHost + 1, Network::kMaxFrameIntoHost},
        {"huge from a host", 0x7FFFFFFF, Network::kMaxFrameFromHost},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case needs a fresh buffer, because a refusal lasts for the buffer's whole life.
        Network::StreamBuffer buffer(test.limit);
        Network::FrameList frames;
        // A good frame before the bad header is still delivered.
        Bytes stream = Frame(1, "ok");
        const Bytes bad = Header(2, test.length);
        stream.insert(stream.end(), bad.begin(), bad.end());
        // Bytes after the bad header show that the refusal comes from the announced length, not
        // from a lack of data. The stream is now 10 + 8 + 64 = 82 bytes.
        stream.resize(stream.size() + 64, 0xAB);
        EXPECT_EQ(buffer.Append(stream.data(), stream.size(), frames), Network::StreamBuffer::Result::Refused);
        // Refused does not mean an empty list: a caller has to handle and release the frames that
        // came before the bad header.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(Payload(frames[0]), "ok");
        // Refused for good: later bytes are not stored.
        const Bytes more(100000, 0);
        EXPECT_EQ(buffer.Append(more.data(), more.size(), frames), Network::StreamBuffer::Result::Refused);
        EXPECT_EQ(buffer.GetHeldBytes(), 0u);
        // Capacity stays within those 82 bytes although 100000 more were offered.
        EXPECT_LE(buffer.GetCapacity(), stream.size());
        Network::ReleaseFrames(frames);
    }
}

TEST(NetworkFrame, StreamStorageStaysBoundedWhileAFrameArrives) {
    // A frame at the limit, fed in small pieces: storage never exceeds one frame and one read.
    Network::StreamBuffer buffer(Network::kMaxFrameIntoHost);
    // The payload leaves room for the header, so the total is exactly the limit, the largest
    // length still accepted.
    const Bytes frame = Frame(3, std::string(Network::kMaxFrameIntoHost - 8, 'z'));
    Network::FrameList frames;
    for (std::size_t at = 0; at < frame.size(); at += 1000) {
        // The last piece may be shorter than 1000 bytes; without the minimum the read would run
        // past the end of the frame.
        const std::size_t part = std::min<std::size_t>(1000, frame.size() - at);
        ASSERT_EQ(buffer.Append(frame.data() + at, part, frames), Network::StreamBuffer::Result::Open);
        EXPECT_LE(buffer.GetCapacity(), static_cast<std::size_t>(Network::kMaxFrameIntoHost) + 1000);
    }
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Network::ReadFrameLength(frames[0]), Network::kMaxFrameIntoHost);
    Network::ReleaseFrames(frames);
}

TEST(NetworkFrame, DatagramGivesItsFirstWholeFrameOnly) {
    Bytes twoFrames = Frame(5, "one");
    const Bytes second = Frame(6, "two");
    twoFrames.insert(twoFrames.end(), second.begin(), second.end());

    // Both frames are 11 bytes long, and the second is dropped although it arrived whole. The
    // result is a copy that the caller must release.
    std::uint8_t* first = Network::CopyDatagramFrame(twoFrames.data(), twoFrames.size());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Network::ReadFrameMessageId(first), 5);
    EXPECT_EQ(Payload(first), "one");
    Network::ReleaseFrame(first);

    struct Case {
        const char* name;
        Bytes datagram;
    };
    // The header announces 40 bytes but the datagram holds 20, so trusting the length would read
    // 20 bytes too far.
    Bytes longer = Header(1, 40);
    longer.resize(20);
    const Case refused[] = {
        {"empty", {}},
        {"header cut short", {1, 0, 0, 0, 8, 0, 0}},
        {"length below 8", Header(1, 4)},
        {"length past the bytes received", longer},
        {"negative length", Header(1, -8)},
    };
    for (const Case& test : refused) {
        SCOPED_TRACE(test.name);
        // A datagram cut short gives null at once, whereas the stream buffer keeps a partial frame
        // and waits for the rest.
        EXPECT_EQ(Network::CopyDatagramFrame(test.datagram.data(), test.datagram.size()), nullptr);
    }
}

} // namespace
