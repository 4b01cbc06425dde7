// Core::DiskFile: the object stream on a binary disk file.
#include "core/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace Core {

std::FILE* OpenRegularFile(const char* path, bool forWriting) {
    if (path == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    // Without O_NONBLOCK, opening a FIFO waits until another process opens its other end.
    // Nothing is truncated before the file is known to be regular.
    const int flags = (forWriting ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
    const int descriptor = ::open(path, flags, 0666);
    if (descriptor < 0) return nullptr;
    struct stat info;
    int error = 0;
    // Checks the opened descriptor rather than the path, so a file swapped in under the same name
    // cannot slip past.
    if (::fstat(descriptor, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else {
        // Non-blocking mode was needed only for the open, so it is cleared before stdio uses the
        // descriptor.
        const int status = ::fcntl(descriptor, F_GETFL);
        if (status < 0 || ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0 ||
            (forWriting && ::ftruncate(descriptor, 0) != 0))
            error = errno;
    }
    std::FILE* stream = error == 0 ? ::fdopen(descriptor, forWriting ? "wb" : "rb") : nullptr;
    if (stream == nullptr) {
        // The cause is saved first because close may overwrite errno. On success the descriptor
        // belongs to the stream and is not closed here.
        if (error == 0) error = errno;
        ::close(descriptor);
        errno = error;
    }
    return stream;
}

DiskFile::DiskFile(const char* path, int mode) { Open(path, mode); }

DiskFile::~DiskFile() { Close(); }

void DiskFile::Open(const char* path, int mode) {
    // Closing comes before ClearFailed, so a failed close of the previous file does not mark the
    // new one.
    Close();
    ClearFailed();
    if (path == nullptr || (mode != ReadMode && mode != WriteMode)) {
        SetFailed();
        return;
    }
    std::string localPath(path);
    for (char& c : localPath) {
        if (c == '\\') c = '/';
    }
    if (PathResolver resolver = GetPathResolver()) {
        std::string resolved = resolver(localPath.c_str());
        if (!resolved.empty()) localPath = std::move(resolved);
    }

    m_Stream = OpenRegularFile(localPath.c_str(), mode == WriteMode);
    if (m_Stream == nullptr) {
        SetFailed();
        return;
    }
    // Only reading measures the size. In write mode it stays 0, so any non-empty Read fails.
    if (mode == ReadMode) {
        long size = -1;
        if (std::fseek(m_Stream, 0, SEEK_END) == 0) size = std::ftell(m_Stream);
        if (size < 0 || std::fseek(m_Stream, 0, SEEK_SET) != 0) {
            SetFailed();
            return;
        }
        m_Size = static_cast<std::uint64_t>(size);
    }
}

void DiskFile::Close() {
    if (m_Stream != nullptr) {
        // fclose writes out what is still buffered, so a full disk may show up only here.
        if (std::fclose(m_Stream) != 0) SetFailed();
        m_Stream = nullptr;
    }
    m_Size = 0;
    m_Position = 0;
    ResetObjectTable();
}

bool DiskFile::Finish() {
    // Taken before Close, which nulls m_Stream and so makes DiskFile::HasFailed true. The
    // base-class flag is asked afterwards, to pick up an error from the close itself.
    const bool wasOpen = m_Stream != nullptr;
    const bool okBefore = wasOpen && !HasFailed();
    Close();
    return okBefore && !File::HasFailed();
}

void DiskFile::Write(const void* data, std::size_t count) {
    if (HasFailed() || count == 0) return;
    if (std::fwrite(data, 1, count, m_Stream) != count) SetFailed();
}

void DiskFile::Read(void* destination, std::size_t count) {
    if (HasFailed() || count == 0) return;
    // Tested up front so that fread does not run into the end of the file, whose end-of-file mark
    // would count as a failure. At position 96 of 100, a read of 8 fails and leaves the
    // destination untouched.
    if (count > GetBytesLeft()) {
        SetFailed();
        return;
    }
    if (std::fread(destination, 1, count, m_Stream) != count) {
        SetFailed();
        return;
    }
    m_Position += count;
}

std::uint64_t DiskFile::GetBytesLeft() const {
    return m_Position < m_Size ? m_Size - m_Position : 0;
}

// A stream that is not open counts as failed, which keeps Read and Write from handing a null
// stream to stdio.
bool DiskFile::HasFailed() const {
    return File::HasFailed() || m_Stream == nullptr || std::ferror(m_Stream) != 0 || std::feof(m_Stream) != 0;
}

} // namespace Core
