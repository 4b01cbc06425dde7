// The proof a datagram carries that it belongs to one connection. Anyone can write a
// datagram whose source is a player's address and port; only the host and that player
// know the secret the host drew when it admitted the player's connection. A sealed
// datagram is the 8-byte secret (little-endian), then one frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Network {

constexpr std::size_t kDatagramSecretSize = 8;

// A secret from the operating system's random source; false when it could not be read.
bool DrawDatagramSecret(std::uint64_t& secret);
void WriteDatagramSecret(std::uint8_t* out, std::uint64_t secret);
std::uint64_t ReadDatagramSecret(const std::uint8_t* in);
// Whether the datagram begins with the secret. Every byte is compared whatever the others
// hold, so the time taken does not tell a guesser how much of a guess was right.
bool DatagramHasSecret(const std::uint8_t* data, std::size_t size, std::uint64_t secret);
// The frame of a sealed datagram, copied into its own array: null when the datagram does
// not begin with the secret or no whole frame follows it.
std::uint8_t* CopySealedDatagramFrame(const std::uint8_t* data, std::size_t size, std::uint64_t secret);

} // namespace Network
