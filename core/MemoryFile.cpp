// Core::MemoryFile: the object stream on a byte vector with a read cursor.
#include "core/File.h"

#include <cstring>

namespace Core {

MemoryFile::MemoryFile(const void* data, std::size_t count) {
    if (data != nullptr && count > 0) {
        const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
        m_Bytes.assign(bytes, bytes + count);
    }
}

void MemoryFile::Write(const void* data, std::size_t count) {
    if (count == 0) return;
    if (m_WriteLimit != static_cast<std::size_t>(-1)) {
        if (HasFailed()) return;
        if (m_Bytes.size() > m_WriteLimit || count > m_WriteLimit - m_Bytes.size()) {
            m_ReachedWriteLimit = true;
            SetFailed();
            return;
        }
    }
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + count);
}

void MemoryFile::Read(void* destination, std::size_t count) {
    if (HasFailed() || count == 0) return;
    if (count > GetBytesLeft()) {
        // Never past the end: nothing is read, the destination keeps its value.
        SetFailed();
        return;
    }
    std::memcpy(destination, m_Bytes.data() + m_ReadCursor, count);
    m_ReadCursor += count;
}

std::uint64_t MemoryFile::GetBytesLeft() const {
    return m_ReadCursor < m_Bytes.size() ? m_Bytes.size() - m_ReadCursor : 0;
}

} // namespace Core
