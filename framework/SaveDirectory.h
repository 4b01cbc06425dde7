// The save folder on disk: where it is, which names may be used in it, and whole files
// written into it and read from it without ever going through a link.
#pragma once

#include "core/String.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelvane {

// A name a script may give a save: what a player would type (spaces, parentheses, any
// well-formed UTF-8) up to the file system's name length, but no separator ('/', '\\'),
// no "..", no leading dot (the folder's temporary files begin with one), no control
// character and no byte the file system refuses, so that it names a plain file inside
// the save directory and nothing else.
bool IsValidSaveName(const Core::String& name);
// The file system's name length in the save directory, in bytes; 255 where it cannot say.
std::size_t GetMaximumSaveNameLength();

// Beside the executable, "Saves"; SetSaveDirectory points it elsewhere (empty: back to
// the default), for tools and tests.
std::string GetSaveDirectory();
void SetSaveDirectory(const std::string& directory);
// The save directory, a separator and the name (not checked here).
std::string GetSavePath(const Core::String& name);

// Writes the bytes to a temporary file of a new, unpredictable name beside `path` (its
// directory is created when missing), syncs it, renames it over `path` and syncs the
// directory. Whatever is at `path` that is not a plain file (a link, a folder) is neither
// followed nor replaced: false. On any failure the file at `path` is left as it was and
// the temporary file is removed.
bool WriteSaveFileAtomically(const std::string& path, const std::uint8_t* data, std::size_t size);

// Saves larger than this are refused before they are read.
constexpr std::uint64_t kMaximumSaveFileSize = 256ull * 1024 * 1024;
// The whole plain file at `path` into `out`, never through a link; false for a missing,
// unreadable, too large or not plain file (a missing file sets `missing`).
bool ReadSaveFile(const std::string& path, std::vector<std::uint8_t>& out, bool& missing);

// True when `path` is a plain file itself, not a link to one.
bool IsPlainSaveFile(const std::string& path);

} // namespace Kelvane
