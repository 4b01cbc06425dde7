// Lists in object streams: a u32 count followed by that many records. The count is
// checked against the bytes still in the stream before anything is allocated, so a
// damaged or hostile count cannot make a reader reserve or loop beyond its input.
#pragma once

#include "core/File.h"
#include "core/SmartPointer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {

// Reads a u32 count and checks that `count` records of at least `minimumRecordBytes`
// each can still be in the stream. On failure the stream is failed, `count` is unchanged
// and the result is false. A minimum of 0 is taken as 1.
bool ReadCount(File& file, std::uint32_t& count, std::size_t minimumRecordBytes);

// The same for an i32 count, which must also not be negative.
bool ReadSignedCount(File& file, std::int32_t& count, std::size_t minimumRecordBytes);

// True when `count` records of `minimumRecordBytes` each fit in the bytes left.
bool CountFits(const File& file, std::uint64_t count, std::size_t minimumRecordBytes);

// A u32 count and that many object records (each at least its presence byte). On
// success `objects` holds exactly them; on any failure the stream is failed and
// `objects` is left as it was.
template <class T>
bool ReadObjectList(File& file, std::vector<SmartPointer<T>>& objects) {
    std::uint32_t count = 0;
    if (!ReadCount(file, count, 1)) return false;
    std::vector<SmartPointer<T>> read;
    read.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        SmartPointer<T> object;
        file >> object;
        if (file.HasFailed()) return false;
        read.push_back(object);
    }
    objects.swap(read);
    return true;
}

} // namespace Core
