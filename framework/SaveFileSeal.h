// The trailer that marks a file of the save folder as one this game wrote whole: a tag,
// the format version, the record's length and a CRC-32 of it. It follows the record, so
// the record itself reads as it always did, and a file from before the trailer (which
// has none) still loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelvane {

// What kind of file a trailer vouches for: a saved game's trailer does not pass for a
// replay's, nor the reverse.
struct SealFormat {
    char tag[8];
    std::uint32_t version;
};

// The version a file without a trailer is read as, and the first a trailer names.
constexpr std::uint32_t kFirstSealVersion = 1;
// A saved game's version is the version of its records: 2 added the game classes' state,
// 3 the constant force's mode, 4 the collision objects' centre, 5 a sprite's time into its
// frame (Core::File's record versions).
constexpr SealFormat kSavedGameSeal = {{'K', 'E', 'L', 'V', 'S', 'A', 'V', 'E'}, 5};
// A replay's version 2 added the digest of its starting point to its check (Replay.h).
constexpr SealFormat kReplayDataSeal = {{'K', 'E', 'L', 'V', 'R', 'P', 'L', 'Y'}, 2};

// Record length (uint64), version (uint32), CRC-32 (uint32), tag (8 bytes), little-endian.
constexpr std::size_t kSealSize = 24;

// Appends the trailer for the record that `bytes` holds.
void AppendSeal(std::vector<std::uint8_t>& bytes, const SealFormat& format);

struct SealCheck {
    enum Outcome {
        kSealed,    // the trailer is there and agrees: the record is the first recordSize bytes
        kUnsealed,  // no trailer: the whole file is the record, read as it always was
        kRefused,   // the trailer is there and disagrees; `reason` says how
    };
    Outcome outcome = kRefused;
    std::size_t recordSize = 0;
    // The version the record was written in: the trailer's, or the first for a file
    // without one. Versions up to the format's own are read.
    std::uint32_t version = 0;
    std::string reason;
};

// Looks for the trailer at the end of a file's bytes and checks the rest against it. A
// trailer whose tag alone is damaged is refused too: its length and checksum still agree.
SealCheck CheckSeal(const std::uint8_t* data, std::size_t size, const SealFormat& format);

} // namespace Kelvane
