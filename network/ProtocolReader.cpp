/*
 * Decodes integers, raw bytes and zero-ended text from a bounded buffer, moving m_Offset past each
 * item. Every read tests the failed flag before touching the data, so once one has failed the
 * later ones return false and move nothing. Signed reads go through ReadUInt32, which in turn uses
 * the free function ReadUInt32LE.
 */
#include "network/ProtocolReader.h"

#include "network/NetProtocol.h"

#include <cstring>

namespace Kelvane {

void WriteUInt32LE(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
    out[2] = static_cast<std::uint8_t>(value >> 16);
    out[3] = static_cast<std::uint8_t>(value >> 24);
}

// Checks no bounds: the caller must have made sure of four readable bytes, as ReadUInt32 does.
std::uint32_t ReadUInt32LE(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

bool ProtocolReader::ReadUInt32(std::uint32_t& value) {
    if (m_Failed || GetRemaining() < 4) return Fail();
    value = ReadUInt32LE(m_Data + m_Offset);
    m_Offset += 4;
    return true;
}

bool ProtocolReader::ReadInt32(std::int32_t& value) {
    std::uint32_t raw = 0;
    if (!ReadUInt32(raw)) return false;
    value = static_cast<std::int32_t>(raw);
    return true;
}

bool ProtocolReader::ReadByte(std::uint8_t& value) {
    if (m_Failed || GetRemaining() < 1) return Fail();
    value = m_Data[m_Offset++];
    return true;
}

bool ProtocolReader::ReadBytes(void* out, std::size_t count) {
    if (m_Failed || GetRemaining() < count) return Fail();
    if (count > 0) std::memcpy(out, m_Data + m_Offset, count);
    m_Offset += count;
    return true;
}

bool ProtocolReader::ReadText(Core::String& text, std::size_t cap) {
    if (m_Failed) return false;
    // The window is the cap plus one byte for the zero, so a single search enforces both the cap
    // and the payload's end. With a cap of 3, "abc" and its zero fit the 4-byte window; "abcd" has
    // no zero within it and fails.
    const std::size_t window = GetRemaining() < cap + 1 ? GetRemaining() : cap + 1;
    const void* zero = window > 0 ? std::memchr(m_Data + m_Offset, 0, window) : nullptr;
    if (zero == nullptr) return Fail();
    const std::size_t length = static_cast<const std::uint8_t*>(zero) - (m_Data + m_Offset);
    text.assign(reinterpret_cast<const char*>(m_Data + m_Offset), length);
    m_Offset += length + 1;
    return true;
}

bool ProtocolReader::Skip(std::size_t count) {
    if (m_Failed || GetRemaining() < count) return Fail();
    m_Offset += count;
    return true;
}

} // namespace Kelvane
