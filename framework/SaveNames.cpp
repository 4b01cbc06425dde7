// The save-name rules: the shown-text rule, and what a file of the save folder needs.
#include "framework/SaveNames.h"

#include "core/ShownText.h"
#include "framework/SaveDirectory.h"
#include "platform/SaveFileSystem.h"

#include <cstring>

namespace Kelvane {

namespace {

// The longest file name of the common Linux file systems, in bytes.
constexpr std::size_t kUsualNameLength = 255;

// One plain file inside the save directory, within the file system's name length. A
// leading dot covers "." and "..": inside a name two dots are only dots.
bool IsPlainFileName(const Core::String& name) {
    if (name.empty() || name[0] == '.' || name.size() > GetMaximumSaveNameLength()) return false;
    return name.find('/') == Core::String::npos && name.find('\\') == Core::String::npos;
}

} // namespace

bool IsValidSaveFileName(const Core::String& name) {
    // The name as given and the name the file gets must both be plain.
    Core::String stored;
    return Core::MakeShownText(name, stored) && IsPlainFileName(name) && IsPlainFileName(stored);
}

bool IsValidSaveName(const Core::String& name) {
    if (!IsValidSaveFileName(name)) return false;
    const Core::String stored = GetStoredSaveName(name);
    return !EndsWithSaveSuffix(stored, kSnapshotSuffix) && !EndsWithSaveSuffix(stored, kReplayDataSuffix);
}

Core::String GetStoredSaveName(const Core::String& name) {
    Core::String stored = name;
    Core::ComposeText(name, stored);
    return stored;
}

std::size_t GetMaximumSaveNameLength() {
    const std::size_t limit = PAL::GetSaveFileSystem().NameLengthLimit(GetSaveDirectory());
    return limit == 0 || limit > kUsualNameLength ? kUsualNameLength : limit;
}

bool EndsWithSaveSuffix(const Core::String& name, const char* suffix, Core::String* stem) {
    const std::size_t length = std::strlen(suffix);
    if (name.size() < length) return false;
    const std::size_t at = name.size() - length;
    for (std::size_t i = 0; i < length; ++i) {
        char c = name[at + i];
        char s = suffix[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (s >= 'a' && s <= 'z') s = static_cast<char>(s - 'a' + 'A');
        if (c != s) return false;
    }
    if (stem != nullptr) *stem = name.substr(0, at);
    return true;
}

} // namespace Kelvane
