// Containment checks for file names from outside the program.
#include "core/PathName.h"

#include <cstring>

namespace Core {

namespace {
// Backslash counts on every platform, so "..\x" has a parent component everywhere.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }
} // namespace

bool HasParentComponent(const char* path, std::size_t length) {
    std::size_t start = 0;
    // Runs one step past the last character so that a final component with no separator after it
    // is tested too.
    for (std::size_t i = 0; i <= length; ++i) {
        if (i == length || IsSeparator(path[i])) {
            // In "a/../b" the separator at i = 4 closes the component begun at 2, length 2; "..."
            // has length 3 and passes.
            if (i - start == 2 && path[start] == '.' && path[start + 1] == '.') return true;
            start = i + 1;
        }
    }
    return false;
}

bool HasParentComponent(const String& path) { return HasParentComponent(path.data(), path.size()); }

bool IsContainedRelativePath(const char* name, std::size_t length) {
    if (length == 0) return true;
    if (std::memchr(name, '\0', length) != nullptr) return false;
    if (IsSeparator(name[0])) return false;
    // The first character is not checked, so "1:x" is refused too.
    if (length >= 2 && name[1] == ':') return false;  // drive letter
    return !HasParentComponent(name, length);
}

bool IsContainedRelativePath(const String& name) { return IsContainedRelativePath(name.data(), name.size()); }

} // namespace Core
