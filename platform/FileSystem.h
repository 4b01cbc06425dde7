// The executable's name and directory, attribute tests and directory listings.
#pragma once

#include "core/String.h"

namespace PAL {

// The file-name part of the executable's path. Points into a buffer that the next call
// of either function may overwrite.
const char* GetExecutableName();
// The executable's directory, without a trailing separator ("/" itself for the root).
const char* GetExecutableDirectory();

// Paths follow the resource path rules (PathResolver.h).
// True when the path names a directory. A path that does not exist also answers true,
// as callers written for the original platform expect of a missing path.
bool IsDirectory(const char* path);
// The original platform's system-file bit. Linux has none: devices, sockets and pipes
// stand for it, and a missing path answers true as for IsDirectory.
bool IsSystemFile(const char* path);

// True when the path (resolved as above) names a plain file, or a link to one.
bool IsRegularFile(const char* path);

// Appends the name of every entry of the directory, "." and ".." included, in the order
// the file system gives them. Nothing for a directory that cannot be opened.
void ListDirectory(const char* directory, Core::StringVector& names);

} // namespace PAL
