// The save folder's files go through descriptors opened with O_NOFOLLOW, and a new save
// is made under a fresh name with O_EXCL, so that a link planted in the folder can
// neither redirect a write nor be read through.
#include "framework/SaveDirectory.h"

#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace Kelvane {

namespace {

std::string g_SaveDirectory;

// The longest file name of the common Linux file systems, in bytes.
constexpr std::size_t kUsualNameLength = 255;

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF) without
// the C1 control characters U+0080 to U+009F.
bool IsPrintableUtf8(const Core::String& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07u;
        } else {
            return false;
        }
        if (size - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0u) != 0x80u) return false;
            point = (point << 6) | (bytes[i + k] & 0x3Fu);
        }
        const std::uint32_t smallest = length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u;
        if (point < smallest || point > 0x10FFFFu || (point >= 0xD800u && point <= 0xDFFFu)) return false;
        if (point <= 0x9Fu) return false;
        i += length;
    }
    return true;
}

// Tries this many fresh names before giving up on a temporary file.
constexpr int kTemporaryNameAttempts = 64;

// A new file under a name nobody could have guessed beforehand; its name goes to `name`.
// The leading dot keeps it out of the listings (no save name begins with one).
int CreateTemporaryFile(int directory, std::string& name) {
    static std::random_device source;
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        name = ".writing-";
        std::uint64_t bits = (static_cast<std::uint64_t>(source()) << 32) ^ source();
        for (int i = 0; i < 12; ++i, bits /= 36) name += kDigits[bits % 36];
        const int descriptor =
            ::openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int descriptor, const std::uint8_t* data, std::size_t size) {
    while (size != 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void SplitPath(const std::string& path, std::string& directory, std::string& name) {
    const std::size_t cut = path.find_last_of('/');
    directory = cut == std::string::npos ? std::string(".") : cut == 0 ? std::string("/") : path.substr(0, cut);
    name = cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace

bool IsValidSaveName(const Core::String& name) {
    if (name.empty() || name[0] == '.' || name.size() > GetMaximumSaveNameLength()) return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\') return false;
    }
    return name.find("..") == Core::String::npos && IsPrintableUtf8(name);
}

std::size_t GetMaximumSaveNameLength() {
    const long limit = ::pathconf(GetSaveDirectory().c_str(), _PC_NAME_MAX);
    if (limit <= 0 || static_cast<unsigned long>(limit) > kUsualNameLength) return kUsualNameLength;
    return static_cast<std::size_t>(limit);
}

std::string GetSaveDirectory() {
    if (!g_SaveDirectory.empty()) return g_SaveDirectory;
    std::string directory = PAL::GetExecutableDirectory();
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory + "Saves";
}

void SetSaveDirectory(const std::string& directory) { g_SaveDirectory = directory; }

std::string GetSavePath(const Core::String& name) { return GetSaveDirectory() + "/" + name.c_str(); }

bool WriteSaveFileAtomically(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::string directoryPath;
    std::string name;
    SplitPath(path, directoryPath, name);
    if (name.empty() || name == "." || name == "..") return false;
    if (::mkdir(directoryPath.c_str(), 0777) != 0 && errno != EEXIST) return false;
    // The folder itself may be a link (a player's Saves kept on another disk); what is
    // inside it is not followed.
    const int directory = ::open(directoryPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return false;
    struct stat existing;
    if (::fstatat(directory, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 ? !S_ISREG(existing.st_mode)
                                                                                 : errno != ENOENT) {
        ::close(directory);
        return false;
    }
    std::string temporary;
    const int descriptor = CreateTemporaryFile(directory, temporary);
    if (descriptor < 0) {
        ::close(directory);
        return false;
    }
    bool written = WriteAll(descriptor, data, size);
    // On the disk before the rename, so that a crash leaves the old save or the new one.
    written = written && ::fsync(descriptor) == 0;
    written = ::close(descriptor) == 0 && written;
    written = written && ::renameat(directory, temporary.c_str(), directory, name.c_str()) == 0;
    if (!written) {
        ::unlinkat(directory, temporary.c_str(), 0);
    } else {
        // The rename itself reaches the disk with the folder's entries.
        ::fsync(directory);
    }
    ::close(directory);
    return written;
}

bool ReadSaveFile(const std::string& path, std::vector<std::uint8_t>& out, bool& missing) {
    out.clear();
    missing = false;
    // Without O_NONBLOCK opening a FIFO would wait for a writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        missing = errno == ENOENT;
        return false;
    }
    struct stat info;
    bool ok = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
              static_cast<std::uint64_t>(info.st_size) <= kMaximumSaveFileSize;
    if (ok) {
        out.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (ok && done < out.size()) {
            const ssize_t got = ::read(descriptor, out.data() + done, out.size() - done);
            if (got < 0 && errno == EINTR) continue;
            ok = got > 0;
            if (ok) done += static_cast<std::size_t>(got);
        }
        // A file that grew while it was read is not taken half.
        std::uint8_t extra = 0;
        ok = ok && ::read(descriptor, &extra, 1) == 0;
    }
    ::close(descriptor);
    if (!ok) out.clear();
    return ok;
}

bool IsPlainSaveFile(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace Kelvane
