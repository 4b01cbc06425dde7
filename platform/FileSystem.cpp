// Executable location from /proc/self/exe; attributes with stat; listings with readdir.
#include "platform/FileSystem.h"

#include "platform/PathResolver.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace PAL {

namespace {

// The executable's full path; the link is read with a growing buffer, so no length of
// path is cut.
std::string ReadExecutablePath() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", &buffer[0], buffer.size());
        if (length < 0) return std::string();
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// One buffer for both answers, as callers expect of the original functions.
std::string& ResultBuffer() {
    static std::string buffer;
    return buffer;
}

} // namespace

const char* GetExecutableName() {
    const std::string path = ReadExecutablePath();
    const std::size_t slash = path.find_last_of('/');
    ResultBuffer() = slash == std::string::npos ? path : path.substr(slash + 1);
    return ResultBuffer().c_str();
}

const char* GetExecutableDirectory() {
    const std::string path = ReadExecutablePath();
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        ResultBuffer().clear();
    else
        ResultBuffer() = slash == 0 ? std::string("/") : path.substr(0, slash);
    return ResultBuffer().c_str();
}

bool IsDirectory(const char* path) {
    struct stat info;
    if (path == nullptr || ::stat(ResolvePath(path).c_str(), &info) != 0) return true;
    return S_ISDIR(info.st_mode);
}

bool IsSystemFile(const char* path) {
    struct stat info;
    if (path == nullptr || ::stat(ResolvePath(path).c_str(), &info) != 0) return true;
    return !S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode);
}

bool IsRegularFile(const char* path) {
    struct stat info;
    return path != nullptr && ::stat(ResolvePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void ListDirectory(const char* directory, Core::StringVector& names) {
    if (directory == nullptr) return;
    DIR* handle = ::opendir(ResolvePath(directory).c_str());
    if (handle == nullptr) return;
    while (const dirent* entry = ::readdir(handle)) names.push_back(Core::String(entry->d_name));
    ::closedir(handle);
}

} // namespace PAL
