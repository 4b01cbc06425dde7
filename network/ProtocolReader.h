// The one way the network layer reads a peer's payload: every read checks the bytes left,
// texts must end with their zero byte inside the payload and within a cap, and the first
// failure marks the reader failed so that the message is dropped as a whole.
#pragma once

#include "core/String.h"

#include <cstddef>
#include <cstdint>

namespace Kelvane {

class ProtocolReader {
public:
    ProtocolReader(const void* data, std::size_t size)
        : m_Data(static_cast<const std::uint8_t*>(data)), m_Size(data != nullptr ? size : 0) {}

    bool ReadUInt32(std::uint32_t& value);
    bool ReadInt32(std::int32_t& value);
    bool ReadByte(std::uint8_t& value);
    bool ReadBytes(void* out, std::size_t count);
    // A text and its zero byte; fails when the zero is missing or the text is longer than `cap`.
    bool ReadText(Core::String& text, std::size_t cap);
    bool Skip(std::size_t count);

    const std::uint8_t* GetCurrent() const { return m_Data + m_Offset; }
    std::size_t GetOffset() const { return m_Offset; }
    std::size_t GetRemaining() const { return m_Size - m_Offset; }
    bool AtEnd() const { return m_Offset == m_Size; }
    bool Failed() const { return m_Failed; }

private:
    bool Fail() {
        m_Failed = true;
        return false;
    }

    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_Offset = 0;
    bool m_Failed = false;
};

} // namespace Kelvane
