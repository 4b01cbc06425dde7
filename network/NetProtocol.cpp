/*
 * Converts 32-bit values to and from the protocol's little-endian bytes and puts join replies into
 * words.
 */
#include "network/NetProtocol.h"

namespace Kelvane {

// Shifts give the same bytes on any processor: 0x01020304 is written as 04 03 02 01. `out` must
// have room for four bytes.
void WriteUInt32LE(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
    out[2] = static_cast<std::uint8_t>(value >> 16);
    out[3] = static_cast<std::uint8_t>(value >> 24);
}

std::uint32_t ReadUInt32LE(const std::uint8_t* in) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
    // reach the sign bit.
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

const char* DescribeJoinReply(std::int32_t value) {
    switch (value) {
    case kJoinSessionFull: return "the session is full";
    case kJoinWrongPassword: return "the password is wrong";
    case kJoinDuplicateId: return "the host has a player with the new player's number already";
    case kJoinRefused: return "the host's game said no";
    case kJoinLockedOut: return "too many wrong passwords came from this address; it is refused for a while";
    case kJoinNameTaken: return "a player of the session has this name";
    case kJoinNameLooksTaken: return "the name looks like the name of a player of the session";
    case kJoinNameNotAllowed:
        return "the name is not allowed (too long, blank, or with characters a list cannot show as they are)";
    case kJoinTooOften: return "this address joined too often in a short time; try again in a moment";
    // A negative value without a case, such as -10, still reads as a refusal; 0 and above are
    // player IDs.
    default: return value < 0 ? "the host refused the join" : "the join was accepted";
    }
}

} // namespace Kelvane
