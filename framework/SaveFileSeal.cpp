// The save folder's trailer: written field by field, checked tag first, then length,
// checksum and version, so that the message names the first thing that is wrong.
#include "framework/SaveFileSeal.h"

#include <zlib.h>

#include <cstring>

namespace Kelvane {

namespace {

constexpr std::size_t kTagSize = sizeof(SealFormat::tag);
// The fields the checksum covers after the record: length and version.
constexpr std::size_t kCoveredFieldsSize = 12;

void PutLittleEndian(std::uint8_t* out, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetLittleEndian(const std::uint8_t* in, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return value;
}

// CRC-32 of the record followed by the trailer's length and version fields.
std::uint32_t SealChecksum(const std::uint8_t* record, std::size_t size, const std::uint8_t* fields) {
    uLong crc = crc32_z(0L, Z_NULL, 0);
    if (size != 0) crc = crc32_z(crc, record, size);
    crc = crc32_z(crc, fields, kCoveredFieldsSize);
    return static_cast<std::uint32_t>(crc);
}

} // namespace

void AppendSeal(std::vector<std::uint8_t>& bytes, const SealFormat& format) {
    const std::size_t recordSize = bytes.size();
    std::uint8_t trailer[kSealSize];
    PutLittleEndian(trailer, recordSize, 8);
    PutLittleEndian(trailer + 8, format.version, 4);
    PutLittleEndian(trailer + 12, SealChecksum(bytes.data(), recordSize, trailer), 4);
    std::memcpy(trailer + 16, format.tag, kTagSize);
    bytes.insert(bytes.end(), trailer, trailer + kSealSize);
}

SealCheck CheckSeal(const std::uint8_t* data, std::size_t size, const SealFormat& format) {
    SealCheck check;
    if (size < kTagSize || std::memcmp(data + size - kTagSize, format.tag, kTagSize) != 0) {
        // A trailer whose length and checksum agree is this game's, whatever became of
        // its tag: a file from before the trailer ends that way by chance once in 2^32
        // at most.
        if (size >= kSealSize) {
            const std::uint8_t* trailer = data + size - kSealSize;
            if (GetLittleEndian(trailer, 8) == size - kSealSize &&
                GetLittleEndian(trailer + 12, 4) == SealChecksum(data, size - kSealSize, trailer)) {
                check.reason = "its trailer's tag is damaged";
                return check;
            }
        }
        check.outcome = SealCheck::kUnsealed;
        check.recordSize = size;
        check.version = kFirstSealVersion;
        return check;
    }
    if (size < kSealSize) {
        check.reason = "it ends inside its trailer (the file was cut short)";
        return check;
    }
    const std::uint8_t* trailer = data + size - kSealSize;
    const std::size_t present = size - kSealSize;
    const std::uint64_t length = GetLittleEndian(trailer, 8);
    if (length != present) {
        check.reason = "it says its record is " + std::to_string(length) + " bytes long, but " +
                       std::to_string(present) + " are there (the file was cut or added to)";
        return check;
    }
    if (GetLittleEndian(trailer + 12, 4) != SealChecksum(data, present, trailer)) {
        check.reason = "its checksum does not match its contents (the file is damaged)";
        return check;
    }
    const std::uint64_t version = GetLittleEndian(trailer + 8, 4);
    if (version < kFirstSealVersion || version > format.version) {
        check.reason = "it is in format " + std::to_string(version) + ", which this build does not read";
        return check;
    }
    check.outcome = SealCheck::kSealed;
    check.recordSize = present;
    check.version = static_cast<std::uint32_t>(version);
    return check;
}

} // namespace Kelvane
