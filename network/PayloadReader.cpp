// Bounds-checked reading of received payloads.
#include "network/PayloadReader.h"

#include "network/engine/NetworkAddress.h"

#include <cstring>

namespace Kelvane {

// Null data is given size zero, so a read of one or more bytes fails in the size check before the
// pointer is used.
PayloadReader::PayloadReader(const void* data, std::size_t size)
    : m_Data(static_cast<const std::uint8_t*>(data)), m_Size(data != nullptr ? size : 0) {}

const std::uint8_t* PayloadReader::GetRest() const {
    if (m_Failed || m_Position >= m_Size) return nullptr;
    return m_Data + m_Position;
}

// Checks and advances for every read but ReadText, which moves m_Position itself. m_Position never
// passes m_Size, so the subtraction cannot wrap, while m_Position + count could with a huge count.
// With size 10 and position 8, a count of 4 exceeds the 2 left: the reader fails and the position
// stays 8.
bool PayloadReader::Take(std::size_t count, const std::uint8_t*& at) {
    if (m_Failed || count > m_Size - m_Position) {
        m_Failed = true;
        return false;
    }
    at = m_Data + m_Position;
    m_Position += count;
    return true;
}

bool PayloadReader::ReadUInt32(std::uint32_t& value) {
    const std::uint8_t* at = nullptr;
    if (!Take(4, at)) return false;
    // Each byte is widened before its shift, so a high byte of 128 or more never reaches the sign
    // bit of an int. The bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
    value = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
            static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    return true;
}

bool PayloadReader::ReadInt32(std::int32_t& value) {
    std::uint32_t bits = 0;
    if (!ReadUInt32(bits)) return false;
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool PayloadReader::ReadUInt16(std::uint16_t& value) {
    const std::uint8_t* at = nullptr;
    if (!Take(2, at)) return false;
    value = static_cast<std::uint16_t>(at[0] | at[1] << 8);
    return true;
}

bool PayloadReader::ReadByte(std::uint8_t& value) {
    const std::uint8_t* at = nullptr;
    if (!Take(1, at)) return false;
    value = at[0];
    return true;
}

bool PayloadReader::ReadFloat(float& value) {
    std::uint32_t bits = 0;
    if (!ReadUInt32(bits)) return false;
    // Copying the bits keeps the float's representation; a cast would convert the integer's value
    // instead.
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool PayloadReader::ReadBytes(void* destination, std::size_t count) {
    const std::uint8_t* at = nullptr;
    if (!Take(count, at)) return false;
    // A count of zero succeeds without calling memcpy, which must not be given a null pointer even
    // for no bytes.
    if (count > 0) std::memcpy(destination, at, count);
    return true;
}

bool PayloadReader::Skip(std::size_t count) {
    const std::uint8_t* at = nullptr;
    return Take(count, at);
}

bool PayloadReader::ReadAddress(Network::NetworkAddress& address) {
    const std::uint8_t* at = nullptr;
    if (!Take(Network::NetworkAddress::kSize, at)) return false;
    // The copy replaces only the raw record, so UpdateText has to follow it or the text would
    // still describe the previous address.
    std::memcpy(address.GetSocketAddress(), at, Network::NetworkAddress::kSize);
    address.UpdateText();
    return true;
}

bool PayloadReader::ReadText(Core::String& text, std::size_t maxLength) {
    if (m_Failed) return false;
    const std::size_t left = m_Size - m_Position;
    const std::uint8_t* start = m_Data + m_Position;
    // The search is confined to the bytes left, and skipped when there are none because start may
    // then be null.
    const void* zero = left > 0 ? std::memchr(start, 0, left) : nullptr;
    if (zero == nullptr) {
        m_Failed = true;
        return false;
    }
    const std::size_t length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - start);
    if (length > maxLength) {
        m_Failed = true;
        return false;
    }
    text = Core::String(reinterpret_cast<const char*>(start), length);
    // The extra one steps over the zero: "ab" and its zero move the position by 3, though the
    // text's length is 2.
    m_Position += length + 1;
    return true;
}

bool PayloadReader::ReadTextField(Core::String& text, std::size_t fieldSize, std::size_t maxLength) {
    const std::uint8_t* at = nullptr;
    if (!Take(fieldSize, at)) return false;
    const void* zero = fieldSize > 0 ? std::memchr(at, 0, fieldSize) : nullptr;
    // The length comes from the first zero, but Take has already moved past the entire field. An
    // 8-byte field holding "abc" and a zero yields 3 characters and still advances by 8, so
    // padding is never read as the next field.
    const std::size_t length =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - at) : fieldSize;
    if (length > maxLength) {
        m_Failed = true;
        return false;
    }
    text = Core::String(reinterpret_cast<const char*>(at), length);
    return true;
}

bool PayloadReader::ReadString(Core::String& text, std::size_t maxLength) {
    std::uint32_t length = 0;
    if (!ReadUInt32(length)) return false;
    // The announced length is held to the limit before Take compares it with the bytes left; both
    // must pass before a string is built from it.
    if (length > maxLength) {
        m_Failed = true;
        return false;
    }
    const std::uint8_t* at = nullptr;
    if (!Take(length, at)) return false;
    text = Core::String(reinterpret_cast<const char*>(at), length);
    return true;
}

} // namespace Kelvane
