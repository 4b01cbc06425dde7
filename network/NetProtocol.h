// The session protocol between a host and its clients: message IDs, join replies and the
// limits every receiver holds a peer to. Payloads are little-endian, field by field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Kelvane {

enum NetMessageId : std::int32_t {
    kMessageSessionAnnouncement = 0,
    kMessageJoinRequest = 1,
    kMessageJoinReply = 2,
    kMessagePlayerRecord = 3,
    kMessagePlayerLeft = 4,
    kMessageGroupCreated = 5,
    kMessageGroupDestroyed = 6,
    kMessageObjectCreated = 7,
    kMessageObjectRemoved = 8,
    kMessageObjectSync = 9,
    kMessageText = 10,
    kMessageData = 11,
    kMessageLevelName = 12,
    kMessageInitialWorld = 13,
    kMessageClientKeyboard = 14,
    kMessageClientMouse = 15,
    kMessageClientReady = 16,
    kMessagePing = 17,
    kMessagePingReply = 18,
};

// Join reply values below 0; 0 or more is the new player's ID.
enum JoinReplyValue : std::int32_t {
    kJoinSessionFull = -1,
    kJoinWrongPassword = -2,
    kJoinDuplicateId = -3,
    kJoinRefused = -4,
    // Beyond the four the protocol began with: the address has guessed wrong too often and
    // is refused for a while, whatever it offers.
    kJoinLockedOut = -5,
    // The name offered: a present player's own (the same once composed), one that looks
    // like a present player's (core/LookAlike.h), or one no list could show as it is. A
    // client of an earlier build takes each as a failed join, as it does any negative value.
    kJoinNameTaken = -6,
    kJoinNameLooksTaken = -7,
    kJoinNameNotAllowed = -8,
    // The address has joined more often than a few times a second; it may try again shortly.
    kJoinTooOften = -9,
};

// What a join reply below 0 means, in words for the person who asked to join.
const char* DescribeJoinReply(std::int32_t value);

// The group ID of every player of the session in messages.
constexpr std::uint32_t kAllPlayersGroupId = 1;
// A player record: int32 ID, is-host byte, 16-byte socket address, name and its zero byte.
constexpr std::size_t kPlayerRecordFixedSize = 21;
// Longest player, group and level name taken from a peer, in bytes without the zero.
constexpr std::size_t kMaxNameBytes = 64;
// Longest password taken from a peer.
constexpr std::size_t kMaxPasswordBytes = 256;
// Largest join request taken: the password and a record with the longest name, each with
// its zero byte.
constexpr std::size_t kMaxJoinRequestBytes = kMaxPasswordBytes + 1 + kPlayerRecordFixedSize + kMaxNameBytes + 1;
// Longest text message taken from a peer.
constexpr std::size_t kMaxTextBytes = 4096;
// Group members listed in one group message at most.
constexpr std::size_t kMaxGroupMembers = 256;
// Groups a client may share with a host at once.
constexpr std::size_t kMaxGroupsPerPlayer = 32;

void WriteUInt32LE(std::uint8_t* out, std::uint32_t value);
std::uint32_t ReadUInt32LE(const std::uint8_t* in);

} // namespace Kelvane
