/*
 * Both readers hold the value in a local until it passes the check, so the caller's count changes
 * only on success.
 */
#include "core/CountedList.h"

namespace Core {

bool CountFits(const File& file, std::uint64_t count, std::size_t minimumRecordBytes) {
    const std::uint64_t each = minimumRecordBytes == 0 ? 1 : minimumRecordBytes;
    // Dividing avoids the overflow that count * each could cause. With 10 bytes left and 4-byte
    // records, 10 / 4 = 2, so a count of 3 is refused.
    return count <= file.GetBytesLeft() / each;
}

bool ReadCount(File& file, std::uint32_t& count, std::size_t minimumRecordBytes) {
    std::uint32_t value = 0;
    if (!file.ReadUInt32(value)) return false;
    if (!CountFits(file, value, minimumRecordBytes)) {
        file.SetFailed();
        return false;
    }
    count = value;
    return true;
}

bool ReadSignedCount(File& file, std::int32_t& count, std::size_t minimumRecordBytes) {
    std::int32_t value = 0;
    if (!file.ReadInt32(value)) return false;
    if (value < 0 || !CountFits(file, static_cast<std::uint64_t>(value), minimumRecordBytes)) {
        file.SetFailed();
        return false;
    }
    count = value;
    return true;
}

} // namespace Core
