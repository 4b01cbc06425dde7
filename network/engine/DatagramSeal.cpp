// Sealed datagrams: the secret before the frame, drawn from the kernel's random source.
#include "network/engine/DatagramSeal.h"

#include "network/engine/NetworkFrame.h"
#include "platform/SecureRandom.h"

namespace Network {

// Puts an 8-byte secret before a frame and checks it on arrival. The write and read functions
// mirror each other byte by byte, so the result does not depend on the machine's byte order.
// CopySealedDatagramFrame copies a frame only after DatagramHasSecret has matched.
bool DrawDatagramSecret(std::uint64_t& secret) {
    std::uint8_t bytes[kDatagramSecretSize];
    if (!PAL::FillSecureRandom(bytes, sizeof(bytes))) return false;
    secret = ReadDatagramSecret(bytes);
    return true;
}

void WriteDatagramSecret(std::uint8_t* out, std::uint64_t secret) {
    for (std::size_t index = 0; index < kDatagramSecretSize; ++index) {
        out[index] = static_cast<std::uint8_t>(secret >> (8 * index));
    }
}

std::uint64_t ReadDatagramSecret(const std::uint8_t* in) {
    std::uint64_t secret = 0;
    for (std::size_t index = 0; index < kDatagramSecretSize; ++index) {
        secret |= static_cast<std::uint64_t>(in[index]) << (8 * index);
    }
    return secret;
}

bool DatagramHasSecret(const std::uint8_t* data, std::size_t size, std::uint64_t secret) {
    if (data == nullptr || size < kDatagramSecretSize) return false;
    std::uint8_t difference = 0;
    for (std::size_t index = 0; index < kDatagramSecretSize; ++index) {
        // A differing byte leaves a bit that later equal bytes cannot clear: 0x41 against 0x43
        // gives 0x02.
        difference |= static_cast<std::uint8_t>(data[index] ^ static_cast<std::uint8_t>(secret >> (8 * index)));
    }
    return difference == 0;
}

std::uint8_t* CopySealedDatagramFrame(const std::uint8_t* data, std::size_t size, std::uint64_t secret) {
    if (!DatagramHasSecret(data, size, secret)) return nullptr;
    // The check above ensures at least 8 bytes, so this subtraction cannot wrap; exactly 8 leaves
    // a size of 0.
    return CopyDatagramFrame(data + kDatagramSecretSize, size - kDatagramSecretSize);
}

} // namespace Network
