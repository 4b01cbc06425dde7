// Checks on file names that come from outside the program (saved games, the network,
// scripts): such a name may only reach files inside the directory it is appended to.
#pragma once

#include "core/String.h"

#include <cstddef>

namespace Core {

// True when a component of the path, between '/' or '\' separators, is exactly "..".
bool HasParentComponent(const char* path, std::size_t length);
bool HasParentComponent(const String& path);

// True when `name`, appended to a directory, stays inside it: it does not start with a
// separator, has no drive letter ("C:") and no ".." component. The empty name passes;
// what it means is the caller's choice. A name holding a zero byte is refused: files
// are opened by the characters before it, which this check would not have judged.
bool IsContainedRelativePath(const char* name, std::size_t length);
bool IsContainedRelativePath(const String& name);

} // namespace Core
