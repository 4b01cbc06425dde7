// Core::DiskFile: the object stream on a binary disk file.
#include "core/File.h"

#include <string>

namespace Core {

DiskFile::DiskFile(const char* path, int mode) { Open(path, mode); }

DiskFile::~DiskFile() { Close(); }

void DiskFile::Open(const char* path, int mode) {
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

    m_Stream = std::fopen(localPath.c_str(), mode == ReadMode ? "rb" : "wb");
    if (m_Stream == nullptr) {
        SetFailed();
        return;
    }
    if (mode == ReadMode) {
        // A directory opens like a file but reads nothing, and reports a huge size:
        // one byte read ahead tells it apart before any length is trusted.
        const int first = std::fgetc(m_Stream);
        if (first == EOF) {
            if (std::ferror(m_Stream) != 0) {
                SetFailed();
                return;
            }
            std::clearerr(m_Stream);
        } else if (std::ungetc(first, m_Stream) == EOF) {
            SetFailed();
            return;
        }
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
        if (std::fclose(m_Stream) != 0) SetFailed();
        m_Stream = nullptr;
    }
    m_Size = 0;
    m_Position = 0;
    ResetObjectTable();
}

bool DiskFile::Finish() {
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

bool DiskFile::HasFailed() const {
    return File::HasFailed() || m_Stream == nullptr || std::ferror(m_Stream) != 0 || std::feof(m_Stream) != 0;
}

} // namespace Core
