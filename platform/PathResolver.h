// The one way every resource path reaches the file system. The game's data was written
// for a case-blind file system with backslash separators: a path is opened with '/' in
// place of '\', and a path not found as spelled is resolved one component at a time
// without regard to letter case.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace PAL {

// The path as it exists on disk. Components that match nothing, in any letter case, are
// kept as spelled (so a new file is created under the given name inside the directories
// that were found). Nothing is cut: paths of any length are resolved whole.
std::string ResolvePath(const char* path);

// Opens the resolved path through Core::OpenRegularFile: `mode` "rb" (or "r") reads,
// "wb" (or "w") writes from empty; other modes are refused. Null on failure, with errno
// set; anything but a regular file is refused without waiting.
std::FILE* OpenFile(const char* path, const char* mode);

// Reads a whole file through ResolvePath and OpenFile. False when it cannot be opened or
// read, is not a regular file, or is larger than `maximumSize` bytes.
bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes,
                   std::uint64_t maximumSize = 64ull * 1024 * 1024);

// Makes ResolvePath the path rule of the engine's disk streams (Core::DiskFile). Every
// program that links the platform layer has it installed before main runs.
void InstallPathResolver();

} // namespace PAL
