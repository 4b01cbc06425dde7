// The one reader of a received message payload. Every field is checked against the bytes
// left; the first field that does not fit fails the reader for good, and its caller then
// drops the whole message. Nothing it returns points past the payload.
#pragma once

#include "core/String.h"

#include <cstddef>
#include <cstdint>

namespace Network {
class NetworkAddress;
}

namespace Kelvane {

class PayloadReader {
public:
    // Longest text or string a payload field may carry unless a caller asks for less.
    static constexpr std::size_t kDefaultTextLimit = 4096;

    PayloadReader(const void* data, std::size_t size);

    bool Failed() const { return m_Failed; }
    void Fail() { m_Failed = true; }
    std::size_t GetSize() const { return m_Size; }
    std::size_t GetPosition() const { return m_Position; }
    std::size_t GetBytesLeft() const { return m_Failed ? 0 : m_Size - m_Position; }
    // The unread bytes (null when none are left or the reader failed).
    const std::uint8_t* GetRest() const;

    // Integers are little-endian. On failure the target keeps its value and false is returned.
    bool ReadUInt32(std::uint32_t& value);
    bool ReadInt32(std::int32_t& value);
    bool ReadUInt16(std::uint16_t& value);
    bool ReadByte(std::uint8_t& value);
    bool ReadFloat(float& value);
    bool ReadBytes(void* destination, std::size_t count);
    bool Skip(std::size_t count);
    // The 16-byte socket address record; the address's dotted text is refreshed.
    bool ReadAddress(Network::NetworkAddress& address);
    // Text ended by a zero byte inside the payload, of at most `maxLength` bytes before
    // the zero; the zero is consumed.
    bool ReadText(Core::String& text, std::size_t maxLength = kDefaultTextLimit);
    // Text held in a field of exactly `fieldSize` bytes: up to the first zero inside the
    // field, or the whole field when it has none; the field is consumed whole.
    bool ReadTextField(Core::String& text, std::size_t fieldSize, std::size_t maxLength = kDefaultTextLimit);
    // The object stream's string: uint32 length, then the bytes.
    bool ReadString(Core::String& text, std::size_t maxLength = kDefaultTextLimit);

private:
    bool Take(std::size_t count, const std::uint8_t*& at);

    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_Position = 0;
    bool m_Failed = false;
};

} // namespace Kelvane
