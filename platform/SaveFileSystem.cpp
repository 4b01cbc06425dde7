// POSIX descriptors: every file of the save folder is opened with O_NOFOLLOW relative to
// the folder's descriptor, and new files with O_EXCL, so that a link planted in the folder
// can neither redirect a write nor be read through.
#include "platform/SaveFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace PAL {

namespace {

// Null selects the built-in instance; the pointer is borrowed and never deleted here.
SaveFileSystem* g_Installed = nullptr;

// Zero means success to callers, so a failure that left errno at 0 is reported as EIO.
int ErrorOr(int error) { return error != 0 ? error : EIO; }

// Anything but a regular file, a link included, gets plainFile false. A time of 2 s and 5 ns
// becomes 2000000005.
void Describe(const struct stat& status, SaveEntryInfo& info) {
    info.plainFile = S_ISREG(status.st_mode);
    info.size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    info.modifiedNanoseconds =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + static_cast<std::int64_t>(status.st_mtim.tv_nsec);
}

} // namespace

int SaveFileSystem::MakeDirectory(const std::string& path) {
    // EEXIST does not prove that the existing name is a folder; O_DIRECTORY in OpenDirectory
    // settles that.
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return 0;
    return ErrorOr(errno);
}

int SaveFileSystem::OpenDirectory(const std::string& path, int& directory) {
    directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return directory >= 0 ? 0 : ErrorOr(errno);
}

int SaveFileSystem::InspectEntry(int directory, const std::string& name, SaveEntryInfo& info) {
    struct stat status;
    if (::fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return ErrorOr(errno);
    Describe(status, info);
    return 0;
}

int SaveFileSystem::CreateNewFile(int directory, const std::string& name, int& file) {
    // O_EXCL makes the existence check and the creation one step, so an existing file is never
    // truncated. The umask narrows the 0666 permissions.
    file = ::openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return file >= 0 ? 0 : ErrorOr(errno);
}

int SaveFileSystem::WriteAll(int file, const std::uint8_t* data, std::size_t size) {
    // A write may take only part: if 4 of 10 bytes go out, the next pass starts 4 bytes on with 6
    // left. Size 0 succeeds without a call.
    while (size != 0) {
        const ssize_t written = ::write(file, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return ErrorOr(errno);
        // Nothing written without an error: the device took no more.
        if (written == 0) return ENOSPC;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Takes a folder's descriptor as well as a file's; syncing the folder is what makes a rename in it
// durable.
int SaveFileSystem::Sync(int descriptor) { return ::fsync(descriptor) == 0 ? 0 : ErrorOr(errno); }

int SaveFileSystem::Close(int descriptor) { return ::close(descriptor) == 0 ? 0 : ErrorOr(errno); }

int SaveFileSystem::Rename(int directory, const std::string& from, const std::string& to) {
    // Both names are relative to the same folder, and an existing file at the target name is
    // replaced atomically.
    return ::renameat(directory, from.c_str(), directory, to.c_str()) == 0 ? 0 : ErrorOr(errno);
}

int SaveFileSystem::Remove(int directory, const std::string& name) {
    // With flags 0 this removes files and links, not directories; a link is removed itself, not
    // its target.
    return ::unlinkat(directory, name.c_str(), 0) == 0 ? 0 : ErrorOr(errno);
}

int SaveFileSystem::ListEntries(int directory, std::vector<std::string>& names) {
    names.clear();
    // The listing gets a descriptor of its own: closedir closes it.
    const int copy = ::dup(directory);
    // The duplicate shares its read position with the caller's descriptor, so the stream is
    // rewound below; otherwise a second listing could start at the end.
    if (copy < 0) return ErrorOr(errno);
    DIR* handle = ::fdopendir(copy);
    if (handle == nullptr) {
        const int error = ErrorOr(errno);
        ::close(copy);
        return error;
    }
    ::rewinddir(handle);
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared before each call because storing a name may change it.
    errno = 0;
    while (const dirent* entry = ::readdir(handle)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
        errno = 0;
    }
    // Saved before closedir can overwrite it. On an error, the names gathered so far stay in the
    // list.
    const int error = errno;
    ::closedir(handle);
    return error;
}

int SaveFileSystem::OpenForReading(const std::string& path, int& file, SaveEntryInfo& info) {
    // Without O_NONBLOCK opening a FIFO would wait for a writer.
    file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return ErrorOr(errno);
    struct stat status;
    // Inspecting the descriptor rather than the path describes the very file opened, even if the
    // name has since been replaced. Success alone does not mean a regular file, since a directory
    // opens too; callers must look at plainFile.
    if (::fstat(file, &status) != 0) {
        const int error = ErrorOr(errno);
        ::close(file);
        file = -1;
        return error;
    }
    Describe(status, info);
    return 0;
}

// One successful read may return fewer bytes than asked, so callers repeat until got is 0. On
// failure got is left untouched.
int SaveFileSystem::Read(int file, std::uint8_t* data, std::size_t size, std::size_t& got) {
    for (;;) {
        const ssize_t count = ::read(file, data, size);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return ErrorOr(errno);
        got = static_cast<std::size_t>(count);
        return 0;
    }
}

int SaveFileSystem::InspectPath(const std::string& path, SaveEntryInfo& info) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) return ErrorOr(errno);
    Describe(status, info);
    return 0;
}

std::size_t SaveFileSystem::NameLengthLimit(const std::string& directory) {
    // pathconf gives -1 both for an error and for no fixed limit; either becomes 0.
    const long limit = ::pathconf(directory.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 0;
}

SaveFileSystem& GetSaveFileSystem() {
    static SaveFileSystem system;
    // The choice is made at each call, so a reference kept from earlier does not follow a later
    // SetSaveFileSystem.
    return g_Installed != nullptr ? *g_Installed : system;
}

void SetSaveFileSystem(SaveFileSystem* fileSystem) { g_Installed = fileSystem; }

std::string DescribeError(int error) { return std::generic_category().message(error); }

} // namespace PAL
