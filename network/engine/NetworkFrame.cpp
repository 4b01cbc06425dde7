// Frames, their stream reassembly and their datagram form.
#include "network/engine/NetworkFrame.h"

#include <cstring>
#include <new>

namespace Network {

// Shifting an unsigned copy gives the same byte order on any host and needs no alignment of `out`:
// 264 (0x108) is stored as 08 01 00 00.
void WriteInt32(std::uint8_t* out, std::int32_t value) {
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    out[0] = static_cast<std::uint8_t>(bits);
    out[1] = static_cast<std::uint8_t>(bits >> 8);
    out[2] = static_cast<std::uint8_t>(bits >> 16);
    out[3] = static_cast<std::uint8_t>(bits >> 24);
}

// Each byte is widened before its shift, so a high top byte cannot overflow a signed int. FF FF FF
// FF reads as -1, so lengths read here can be negative.
std::int32_t ReadInt32(const std::uint8_t* in) {
    const std::uint32_t bits = static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
                               (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
    return static_cast<std::int32_t>(bits);
}

// Null means either a length below the header size or a failed allocation. The check comes before
// the cast, which would turn a negative length into a huge size. The bytes are left uninitialised.
std::uint8_t* NewFrame(std::int32_t totalLength) {
    if (totalLength < kFrameHeaderSize) return nullptr;
    return new (std::nothrow) std::uint8_t[static_cast<std::size_t>(totalLength)];
}

void ReleaseFrame(std::uint8_t* frame) { delete[] frame; }

void ReleaseFrames(FrameList& frames) {
    for (std::uint8_t* frame : frames) ReleaseFrame(frame);
    frames.clear();
}

// Checks no sizes itself; BuildFrame does that before calling. The stored length includes the
// header, so a 10-byte payload is announced as 18. With a null payload the announced payload bytes
// stay as they were in `out`.
void WriteFrame(std::uint8_t* out, std::int32_t messageId, const void* payload, std::int32_t payloadSize) {
    WriteInt32(out, messageId);
    WriteInt32(out + 4, payloadSize + kFrameHeaderSize);
    if (payloadSize > 0 && payload != nullptr) std::memcpy(out + kFrameHeaderSize, payload, static_cast<std::size_t>(payloadSize));
}

std::uint8_t* BuildFrame(std::int32_t messageId, const void* payload, std::int32_t payloadSize) {
    // The upper bound keeps the addition below from overflowing; the largest payload accepted
    // gives a total of exactly INT32_MAX.
    if (payloadSize < 0 || payloadSize > INT32_MAX - kFrameHeaderSize) return nullptr;
    std::uint8_t* frame = NewFrame(payloadSize + kFrameHeaderSize);
    if (frame != nullptr) WriteFrame(frame, messageId, payload, payloadSize);
    return frame;
}

std::int32_t ReadFrameMessageId(const std::uint8_t* frame) { return ReadInt32(frame); }

std::int32_t ReadFrameLength(const std::uint8_t* frame) { return ReadInt32(frame + 4); }

std::uint8_t* CopyDatagramFrame(const std::uint8_t* data, std::size_t size) {
    // The length field is in bytes 4 to 7, so the size must be checked before it is read.
    if (data == nullptr || size < static_cast<std::size_t>(kFrameHeaderSize)) return nullptr;
    const std::int32_t length = ReadFrameLength(data);
    // Bytes past the announced length are ignored: 20 bytes announcing 12 yield a 12-byte frame.
    if (length < kFrameHeaderSize || static_cast<std::size_t>(length) > size) return nullptr;
    std::uint8_t* frame = NewFrame(length);
    if (frame != nullptr) std::memcpy(frame, data, static_cast<std::size_t>(length));
    return frame;
}

StreamBuffer::StreamBuffer(std::int32_t maxFrameLength)
    : m_MaxFrameLength(maxFrameLength < kFrameHeaderSize ? kFrameHeaderSize : maxFrameLength) {}

// Growing may move the storage, so callers take their write pointer only after this call.
void StreamBuffer::Reserve(std::size_t extra) {
    // The storage only grows; held bytes always start at its front.
    if (m_Storage.size() - m_DataEnd < extra) m_Storage.resize(m_DataEnd + extra);
}

StreamBuffer::Result StreamBuffer::Receive(PAL::SocketHandle socket, FrameList& frames) {
    if (m_Refused) return Result::Refused;
    const long waiting = PAL::GetSocketBytesWaiting(socket);
    // Readable with nothing waiting is the end of the stream.
    if (waiting == 0) return Result::Ended;
    // A negative count gives no usable size, so a full chunk is tried instead.
    std::size_t wanted = waiting < 0 ? kReadChunk : static_cast<std::size_t>(waiting);
    if (wanted > kReadChunk) wanted = kReadChunk;
    Reserve(wanted);
    const long received = PAL::ReceiveSocket(socket, m_Storage.data() + m_DataEnd, wanted);
    if (received == 0) return Result::Ended;
    if (received < 0) {
        // Only a reset ends the stream here; after any other error it stays open with nothing
        // added.
        return PAL::GetLastSocketError() == PAL::SocketError::ConnectionReset ? Result::Ended : Result::Open;
    }
    m_DataEnd += static_cast<std::size_t>(received);
    return Cut(frames);
}

StreamBuffer::Result StreamBuffer::Append(const std::uint8_t* data, std::size_t size, FrameList& frames) {
    if (m_Refused) return Result::Refused;
    // Bytes are taken a chunk at a time, as from the socket, so held bytes stay bounded.
    while (size > 0) {
        const std::size_t part = size < kReadChunk ? size : kReadChunk;
        Reserve(part);
        std::memcpy(m_Storage.data() + m_DataEnd, data, part);
        m_DataEnd += part;
        data += part;
        size -= part;
        // Frames cut before the refusal stay in `frames`, and the caller still has to release
        // them.
        if (Cut(frames) == Result::Refused) return Result::Refused;
    }
    return Result::Open;
}

// Walks `position` over the held bytes and moves the remainder to the front once, at the end. With
// 28 bytes holding frames of 12 and 10, both are copied out, `position` reaches 22 and 6 bytes
// stay held.
StreamBuffer::Result StreamBuffer::Cut(FrameList& frames) {
    std::size_t position = 0;
    for (;;) {
        const std::size_t left = m_DataEnd - position;
        if (!m_InFrame) {
            if (left < static_cast<std::size_t>(kFrameHeaderSize)) break;
            const std::int32_t length = ReadFrameLength(m_Storage.data() + position);
            if (length < kFrameHeaderSize || length > m_MaxFrameLength) {
                // The refusal is permanent: later Receive and Append calls return it at once,
                // since no frame boundary can be found after a bad length.
                m_Refused = true;
                m_DataEnd = 0;
                return Result::Refused;
            }
            m_PendingLength = length;
            m_InFrame = true;
        }
        // The header stays in storage with the partial frame, and m_InFrame stays set, so the next
        // call resumes without checking the length again.
        if (left < static_cast<std::size_t>(m_PendingLength)) break;
        std::uint8_t* frame = NewFrame(m_PendingLength);
        if (frame == nullptr) throw std::bad_alloc();
        std::memcpy(frame, m_Storage.data() + position, static_cast<std::size_t>(m_PendingLength));
        frames.push_back(frame);
        position += static_cast<std::size_t>(m_PendingLength);
        m_InFrame = false;
    }
    if (position > 0) {
        // Source and destination may overlap, which memcpy does not allow.
        std::memmove(m_Storage.data(), m_Storage.data() + position, m_DataEnd - position);
        m_DataEnd -= position;
    }
    return Result::Open;
}

} // namespace Network
