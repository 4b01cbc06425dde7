// Reads over borrowed bytes; a write is a misuse and fails the stream.
#include "core/BorrowedBytesFile.h"

#include <cstring>

namespace Core {

void BorrowedBytesFile::Write(const void*, std::size_t count) {
    if (count != 0) SetFailed();
}

void BorrowedBytesFile::Read(void* destination, std::size_t count) {
    if (HasFailed() || count == 0) return;
    if (count > GetBytesLeft()) {
        SetFailed();
        return;
    }
    std::memcpy(destination, m_Data + m_ReadCursor, count);
    m_ReadCursor += count;
}

} // namespace Core
