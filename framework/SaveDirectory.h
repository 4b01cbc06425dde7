// The save folder on disk: where it is, and whole files written into it and read from it
// without ever going through a link. Every step goes through PAL::GetSaveFileSystem, and
// every failure says which step failed and the system's reason.
#pragma once

#include "core/String.h"
#include "framework/SaveNames.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelvane {

// Beside the executable, "Saves"; SetSaveDirectory points it elsewhere (empty: back to
// the default), for tools and tests.
std::string GetSaveDirectory();
void SetSaveDirectory(const std::string& directory);
// The save directory, a separator and the name (not checked here).
std::string GetSavePath(const Core::String& name);

// How a write went.
struct SaveWriteResult {
    bool written = false;
    // When not written: the step that failed, with the system's reason.
    std::string failure;
    // A plain file was at the path before the write.
    bool hadPrevious = false;
    // The new file took the name (a failure after that was the folder's sync).
    bool replaced = false;

    explicit operator bool() const { return written; }
};
// What a failed write left, for a message: the failure, and that the previous save is
// kept when there was one and the new file did not take its place.
std::string DescribeWriteFailure(const SaveWriteResult& result);

// Writes the bytes to a temporary file of a new, unpredictable name beside `path` (its
// directory is created when missing), syncs it, renames it over `path` and syncs the
// directory. Whatever is at `path` that is not a plain file (a link, a folder) is neither
// followed nor replaced. On a failure before the rename the file at `path` is left as it
// was and the temporary file is removed. Temporary files that earlier writes left (an
// interrupted save) and that are older than this one by kAbandonedAfterSeconds are removed.
SaveWriteResult WriteSaveFileAtomically(const std::string& path, const std::uint8_t* data, std::size_t size);

// A temporary file unchanged for this long before a new write began is not being written
// any more: a write fills its file in one go and renames it within moments.
constexpr std::int64_t kAbandonedAfterSeconds = 60;

// The game's levels save to 290 to 800 KB in play (the waterfall stage is the largest).
// 64 MiB is some eighty times the largest, for levels further into play and larger mods;
// a file above it cannot be a save and is refused before it is read.
constexpr std::uint64_t kMaximumSaveFileSize = 64ull * 1024 * 1024;
// Replay data grows with its length: 14 bytes a frame without input, a few tens with a
// key or button change, so 3 to 11 MB an hour at 60 frames a second. 64 MiB holds a
// recording of several hours.
constexpr std::uint64_t kMaximumReplayFileSize = 64ull * 1024 * 1024;

// How a read went.
struct SaveReadResult {
    bool read = false;
    // Nothing is at the path (no failure to report: a save not made yet).
    bool missing = false;
    // When not read: what was wrong, with the system's reason where it gave one.
    std::string failure;
};
// The whole plain file at `path` into `out`, never through a link; a file larger than
// `maximumSize` is refused from its size alone, before anything is read or allocated.
SaveReadResult ReadSaveFile(const std::string& path, std::uint64_t maximumSize, std::vector<std::uint8_t>& out);

// Removes the plain file at `path` and syncs the folder, so that the removal is on the
// disk before whatever is written next. Nothing at `path` counts as removed (written is
// true); a folder or a link there is neither followed nor removed, a failure.
SaveWriteResult RemoveSaveFile(const std::string& path);

// True when `path` is a plain file itself, not a link to one.
bool IsPlainSaveFile(const std::string& path);

} // namespace Kelvane
