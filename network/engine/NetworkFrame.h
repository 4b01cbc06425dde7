// The frame every message travels in: message ID and total length (both int32,
// little-endian), then the payload. Also the reassembly of frames from a byte stream and
// the frame of a datagram; both treat the lengths they read as outside input.
#pragma once

#include "platform/Sockets.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Network {

constexpr std::int32_t kFrameHeaderSize = 8;
// Largest frame a host takes from a connection (a client's messages are small), and
// largest frame a client takes from its host (initial worlds may be large).
constexpr std::int32_t kMaxFrameIntoHost = 64 * 1024;
constexpr std::int32_t kMaxFrameFromHost = 16 * 1024 * 1024;

using FrameList = std::vector<std::uint8_t*>;

// Frames are plain byte arrays of exactly their total length, released with ReleaseFrame.
std::uint8_t* NewFrame(std::int32_t totalLength);
void ReleaseFrame(std::uint8_t* frame);
void ReleaseFrames(FrameList& frames);

// Writes the header and payload into `out` (payloadSize + 8 bytes).
void WriteFrame(std::uint8_t* out, std::int32_t messageId, const void* payload, std::int32_t payloadSize);
// A new frame of payloadSize + 8 bytes; null for a negative size.
std::uint8_t* BuildFrame(std::int32_t messageId, const void* payload, std::int32_t payloadSize);
std::int32_t ReadFrameMessageId(const std::uint8_t* frame);
std::int32_t ReadFrameLength(const std::uint8_t* frame);
void WriteInt32(std::uint8_t* out, std::int32_t value);
std::int32_t ReadInt32(const std::uint8_t* in);

// The first frame of a datagram, copied into its own array; null when the datagram does
// not hold a whole one (header cut short, length below 8 or beyond the bytes received).
std::uint8_t* CopyDatagramFrame(const std::uint8_t* data, std::size_t size);

// Reassembly state of one stream connection. Complete frames are copied out once each;
// the storage holds at most one incomplete frame and one read, so a peer cannot make it
// grow beyond the frame limit.
class StreamBuffer {
public:
    enum class Result {
        Open,    // the stream goes on (frames may have been appended)
        Ended,   // the peer closed or reset it; no frames were appended in this call
        Refused, // a frame length below 8 or above the limit: the connection must close
    };
    // Bytes taken from the socket at most per receive.
    static constexpr std::size_t kReadChunk = 64 * 1024;

    explicit StreamBuffer(std::int32_t maxFrameLength);
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // Reads what waits on a readable socket and cuts frames from it.
    Result Receive(PAL::SocketHandle socket, FrameList& frames);
    // Appends bytes as if received, then cuts frames.
    Result Append(const std::uint8_t* data, std::size_t size, FrameList& frames);

    std::size_t GetHeldBytes() const { return m_DataEnd; }
    std::size_t GetCapacity() const { return m_Storage.size(); }
    bool IsInFrame() const { return m_InFrame; }
    std::int32_t GetMaxFrameLength() const { return m_MaxFrameLength; }
    // A frame already begun keeps the limit it was announced under.
    void SetMaxFrameLength(std::int32_t maxFrameLength) {
        m_MaxFrameLength = maxFrameLength < kFrameHeaderSize ? kFrameHeaderSize : maxFrameLength;
    }

private:
    void Reserve(std::size_t extra);
    Result Cut(FrameList& frames);

    std::vector<std::uint8_t> m_Storage;
    std::size_t m_DataEnd = 0;
    std::int32_t m_PendingLength = 0;  // valid while in a frame
    bool m_InFrame = false;
    bool m_Refused = false;
    std::int32_t m_MaxFrameLength;
};

} // namespace Network
