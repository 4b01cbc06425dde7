// The file-system steps the save folder is written and read with, one call per step, each
// answering with the system's error number. The framework goes through the process-wide
// instance only, so a test can put in one that fails a chosen step with a chosen error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PAL {

// What an entry is, as lstat or fstat tell it (links are never followed).
struct SaveEntryInfo {
    bool plainFile = false;
    std::uint64_t size = 0;
    // Last change of the contents, nanoseconds since the epoch on the file system's clock.
    std::int64_t modifiedNanoseconds = 0;
};

// The operating system's calls. Every step returns 0 or the errno of its failure; a
// descriptor is valid only where the step succeeded.
class SaveFileSystem {
public:
    virtual ~SaveFileSystem() = default;

    // Creates the folder; one that is there already counts as made.
    virtual int MakeDirectory(const std::string& path);
    // The folder itself may be a link (a player's Saves on another disk).
    virtual int OpenDirectory(const std::string& path, int& directory);
    // The entry `name` of the folder, not followed; ENOENT when there is none.
    virtual int InspectEntry(int directory, const std::string& name, SaveEntryInfo& info);
    // A new plain file `name` in the folder, write-only; EEXIST when the name is taken.
    virtual int CreateNewFile(int directory, const std::string& name, int& file);
    // Writes all the bytes.
    virtual int WriteAll(int file, const std::uint8_t* data, std::size_t size);
    virtual int Sync(int descriptor);
    virtual int Close(int descriptor);
    virtual int Rename(int directory, const std::string& from, const std::string& to);
    virtual int Remove(int directory, const std::string& name);
    // The names of the folder's entries, "." and ".." left out.
    virtual int ListEntries(int directory, std::vector<std::string>& names);
    // Opens a plain file for reading, never through a link and without waiting on a pipe;
    // `info` describes what was opened.
    virtual int OpenForReading(const std::string& path, int& file, SaveEntryInfo& info);
    // Up to `size` bytes into `data`; `got` is 0 at the end of the file.
    virtual int Read(int file, std::uint8_t* data, std::size_t size, std::size_t& got);
    // The path itself, not followed.
    virtual int InspectPath(const std::string& path, SaveEntryInfo& info);
    // The longest name the folder's file system takes, in bytes; 0 when it cannot say.
    virtual std::size_t NameLengthLimit(const std::string& directory);
};

// The instance the save folder uses: the operating system's, or the one a test installed.
SaveFileSystem& GetSaveFileSystem();
// Installs `fileSystem` (kept by the caller, alive while installed); null puts the
// operating system's back.
void SetSaveFileSystem(SaveFileSystem* fileSystem);

// The system's words for an error number.
std::string DescribeError(int error);

} // namespace PAL
