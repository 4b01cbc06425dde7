// An object stream that reads bytes it does not own, in place: a large record (a saved
// game) is read without a second copy of it in memory. Writing to it fails the stream.
#pragma once

#include "core/File.h"

#include <cstddef>
#include <cstdint>

namespace Core {

class BorrowedBytesFile : public File {
public:
    // The bytes stay the caller's and must outlive the stream.
    BorrowedBytesFile(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(data != nullptr ? size : 0) {}

    void Write(const void* data, std::size_t count) override;
    // Never past the end: a read that does not fit reads nothing and fails the stream.
    void Read(void* destination, std::size_t count) override;
    std::uint64_t GetBytesLeft() const override { return m_Size - m_ReadCursor; }
    // The bytes not read yet, GetBytesLeft() of them; for a reader that takes them whole.
    const std::uint8_t* GetBytesAhead() const { return m_Data + m_ReadCursor; }
    // Counts every byte ahead as read.
    void SkipToEnd() { m_ReadCursor = m_Size; }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_ReadCursor = 0;
};

} // namespace Core
