// Network frames as a peer sends them: a byte stream cut into reads of any size, one
// datagram, or one datagram to a sealed socket (a secret, then the frame). The first byte
// picks the reader (and, for streams, the frame limit); a stream input then holds its
// reads as a length byte and that many bytes each.
#include "fuzz/FuzzSupport.h"
#include "network/engine/DatagramSeal.h"
#include "network/engine/NetworkFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// What a correct reader makes of the whole stream at once: the frames up to the first
// incomplete one, and whether a length it may not take came first.
void ReferenceParse(const Bytes& stream, std::int32_t limit, std::vector<Bytes>& frames, bool& refused) {
    std::size_t at = 0;
    refused = false;
    while (stream.size() - at >= 8) {
        const std::int32_t length = Network::ReadFrameLength(stream.data() + at);
        if (length < 8 || length > limit) {
            refused = true;
            return;
        }
        if (stream.size() - at < static_cast<std::size_t>(length)) return;
        frames.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                            stream.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += static_cast<std::size_t>(length);
    }
}

void FuzzStream(Fuzz::Input& input, std::uint8_t selector) {
    static const std::int32_t kLimits[] = {Network::kMaxFrameIntoHost, Network::kMaxFrameFromHost, 64};
    const std::int32_t limit = kLimits[(selector >> 1) % 3];
    Network::StreamBuffer buffer(limit);
    Network::FrameList frames;
    Bytes stream;
    Network::StreamBuffer::Result result = Network::StreamBuffer::Result::Open;
    while (input.Left() > 0) {
        const Bytes read = input.ShortBlock();
        stream.insert(stream.end(), read.begin(), read.end());
        result = buffer.Append(read.data(), read.size(), frames);
        // One incomplete frame and one read at most: the peer cannot make it grow.
        FUZZ_CHECK(buffer.GetCapacity() <= static_cast<std::size_t>(limit) + Network::StreamBuffer::kReadChunk);
        if (result == Network::StreamBuffer::Result::Refused) break;
    }
    std::vector<Bytes> expected;
    bool refused = false;
    ReferenceParse(stream, limit, expected, refused);
    FUZZ_CHECK(refused == (result == Network::StreamBuffer::Result::Refused));
    FUZZ_CHECK(frames.size() == expected.size());
    for (std::size_t i = 0; i < frames.size() && i < expected.size(); ++i) {
        const std::int32_t length = Network::ReadFrameLength(frames[i]);
        FUZZ_CHECK(length >= 8 && length <= limit);
        FUZZ_CHECK(static_cast<std::size_t>(length) == expected[i].size());
        FUZZ_CHECK(std::memcmp(frames[i], expected[i].data(), expected[i].size()) == 0);
    }
    Network::ReleaseFrames(frames);
}

void FuzzDatagram(const std::uint8_t* data, std::size_t size) {
    std::uint8_t* frame = Network::CopyDatagramFrame(data, size);
    const bool whole = size >= 8 && Network::ReadFrameLength(data) >= 8 &&
                       static_cast<std::size_t>(Network::ReadFrameLength(data)) <= size;
    FUZZ_CHECK((frame != nullptr) == whole);
    if (frame != nullptr) {
        FUZZ_CHECK(std::memcmp(frame, data, static_cast<std::size_t>(Network::ReadFrameLength(frame))) == 0);
    }
    Network::ReleaseFrame(frame);
}

// A datagram to a sealed socket: the socket's secret is the input's first 8 bytes; the
// datagram is the rest, or (bit 2 of the selector) that secret followed by the rest, so the
// matching case is reached without guessing 64 bits.
void FuzzSealedDatagram(const std::uint8_t* data, std::size_t size, std::uint8_t selector) {
    if (size < Network::kDatagramSecretSize) return;
    const std::uint64_t secret = Network::ReadDatagramSecret(data);
    Bytes datagram;
    if ((selector & 4) != 0) datagram.assign(data, data + Network::kDatagramSecretSize);
    datagram.insert(datagram.end(), data + Network::kDatagramSecretSize, data + size);
    std::uint8_t expected[Network::kDatagramSecretSize];
    Network::WriteDatagramSecret(expected, secret);
    const bool carries = datagram.size() >= Network::kDatagramSecretSize &&
                         std::memcmp(datagram.data(), expected, sizeof(expected)) == 0;
    FUZZ_CHECK(Network::DatagramHasSecret(datagram.data(), datagram.size(), secret) == carries);
    std::uint8_t* frame = Network::CopySealedDatagramFrame(datagram.data(), datagram.size(), secret);
    if (!carries) {
        FUZZ_CHECK(frame == nullptr);
        return;
    }
    // With the secret, the rest is read as any datagram is.
    const std::uint8_t* rest = datagram.data() + Network::kDatagramSecretSize;
    const std::size_t restSize = datagram.size() - Network::kDatagramSecretSize;
    const bool whole = restSize >= 8 && Network::ReadFrameLength(rest) >= 8 &&
                       static_cast<std::size_t>(Network::ReadFrameLength(rest)) <= restSize;
    FUZZ_CHECK((frame != nullptr) == whole);
    if (frame != nullptr) {
        FUZZ_CHECK(std::memcmp(frame, rest, static_cast<std::size_t>(Network::ReadFrameLength(frame))) == 0);
    }
    Network::ReleaseFrame(frame);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if ((data[0] & 1) == 0) {
        Fuzz::Input input(data + 1, size - 1);
        FuzzStream(input, data[0]);
    } else if ((data[0] & 2) == 0) {
        FuzzDatagram(data + 1, size - 1);
    } else {
        FuzzSealedDatagram(data + 1, size - 1, data[0]);
    }
    return 0;
}
