// Case-blind, separator-blind path resolution over POSIX directories.
#include "platform/PathResolver.h"

#include "core/File.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace PAL {

namespace {

// An entry that exists as spelled is taken as spelled. lstat, so a link whose target is
// missing still names itself (as the plain path does) instead of a case twin beside it.
bool Exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `directory` equal to `name` without regard to ASCII letter case; the
// smallest such name when several differ only in case, so the choice is stable.
bool FindEntryIgnoringCase(const std::string& directory, const std::string& name, std::string& found) {
    DIR* handle = ::opendir(directory.empty() ? "." : directory.c_str());
    if (handle == nullptr) return false;
    bool any = false;
    while (const dirent* entry = ::readdir(handle)) {
        if (::strcasecmp(entry->d_name, name.c_str()) != 0) continue;
        if (!any || found > entry->d_name) found = entry->d_name;
        any = true;
    }
    ::closedir(handle);
    return any;
}

} // namespace

std::string ResolvePath(const char* path) {
    if (path == nullptr) return std::string();
    std::string spelled(path);
    std::replace(spelled.begin(), spelled.end(), '\\', '/');
    if (spelled.empty() || Exists(spelled)) return spelled;

    // Walk from the root (absolute) or the working directory (relative).
    const bool absolute = spelled[0] == '/';
    std::string resolved = absolute ? "/" : "";
    std::size_t position = 0;
    bool lost = false;  // once a component is missing, the rest is kept as spelled
    while (position <= spelled.size()) {
        std::size_t slash = spelled.find('/', position);
        if (slash == std::string::npos) slash = spelled.size();
        const std::string component = spelled.substr(position, slash - position);
        position = slash + 1;
        if (component.empty()) continue;

        std::string directory = resolved.empty() ? "." : resolved;
        std::string candidate = resolved.empty() || resolved.back() == '/' ? resolved + component
                                                                             : resolved + "/" + component;
        if (!lost && component != "." && component != ".." && !Exists(candidate)) {
            std::string match;
            if (FindEntryIgnoringCase(directory, component, match))
                candidate = resolved.empty() || resolved.back() == '/' ? resolved + match : resolved + "/" + match;
            else
                lost = true;
        }
        resolved = candidate;
    }
    // A trailing separator names a directory; keep it.
    if (!spelled.empty() && spelled.back() == '/' && (resolved.empty() || resolved.back() != '/')) resolved += '/';
    return resolved;
}

std::FILE* OpenFile(const char* path, const char* mode) {
    const bool reading = mode != nullptr && (std::strcmp(mode, "r") == 0 || std::strcmp(mode, "rb") == 0);
    const bool writing = mode != nullptr && (std::strcmp(mode, "w") == 0 || std::strcmp(mode, "wb") == 0);
    if (path == nullptr || (!reading && !writing)) {
        errno = EINVAL;
        return nullptr;
    }
    return Core::OpenRegularFile(ResolvePath(path).c_str(), writing);
}

bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes, std::uint64_t maximumSize) {
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return false;
    bool ok = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length >= 0 && static_cast<std::uint64_t>(length) <= maximumSize && std::fseek(file, 0, SEEK_SET) == 0) {
            std::vector<std::uint8_t> data(static_cast<std::size_t>(length));
            ok = data.empty() || std::fread(data.data(), 1, data.size(), file) == data.size();
            if (ok) bytes.swap(data);
        }
    }
    std::fclose(file);
    return ok;
}

void InstallPathResolver() {
    Core::SetPathResolver(&ResolvePath);
}

namespace {
// The disk streams' resolver is a constant-initialised pointer, so setting it from a
// static initialiser is safe in any order.
const bool s_ResolverInstalled = (InstallPathResolver(), true);
} // namespace

} // namespace PAL
