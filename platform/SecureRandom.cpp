// The kernel's random source: getrandom, or /dev/urandom where the call is missing.
#include "platform/SecureRandom.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cstdint>

namespace PAL {

namespace {

// Fills a buffer with kernel randomness, asking getrandom first and reading this device for what
// is left when the kernel lacks that call. Both loops gather short reads until the full size is
// reached, and a failure midway leaves the buffer partly written.
bool FillFromDevice(std::uint8_t* out, std::size_t size) {
    const int device = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (device < 0) return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = read(device, out + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    close(device);
    return done == size;
}

} // namespace

bool FillSecureRandom(void* out, std::size_t size) {
    std::uint8_t* bytes = static_cast<std::uint8_t*>(out);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = getrandom(bytes + done, size - done, 0);
        if (got < 0 && errno == EINTR) continue;
        // ENOSYS means the kernel has no getrandom, so trying again cannot help; the device fills
        // only the bytes still missing.
        if (got < 0 && errno == ENOSYS) return FillFromDevice(bytes + done, size - done);
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace PAL
