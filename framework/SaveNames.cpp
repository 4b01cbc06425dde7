// The save-name rules: UTF-8 decoded once, each character checked against what shows.
#include "framework/SaveNames.h"

#include "framework/SaveDirectory.h"
#include "platform/SaveFileSystem.h"

#include <cstdint>
#include <cstring>

namespace Kelvane {

namespace {

// The longest file name of the common Linux file systems, in bytes.
constexpr std::size_t kUsualNameLength = 255;

struct CodeRange {
    std::uint32_t first, last;
};

// Unicode's format characters (category Cf, Unicode 15): invisible, or turning the text's
// direction, so that two different names could look alike in a list.
constexpr CodeRange kFormatCharacters[] = {
    {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},     {0x70F, 0x70F},
    {0x890, 0x891},     {0x8E2, 0x8E2},     {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

bool IsShownCharacter(std::uint32_t point) {
    if (point < 0x20 || (point >= 0x7F && point <= 0x9F)) return false;  // C0, DEL and C1 controls
    if (point == 0x2028 || point == 0x2029) return false;                 // line and paragraph separators
    if ((point >= 0xFDD0 && point <= 0xFDEF) || (point & 0xFFFEu) == 0xFFFEu) return false;  // noncharacters
    for (const CodeRange& range : kFormatCharacters)
        if (point >= range.first && point <= range.last) return false;
    return true;
}

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF) of
// characters that show.
bool IsShownUtf8(const Core::String& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        std::size_t length = 1;
        std::uint32_t point = lead;
        if (lead >= 0x80) {
            if (lead >= 0xC2 && lead <= 0xDF) {
                length = 2;
                point = lead & 0x1Fu;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                length = 3;
                point = lead & 0x0Fu;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                length = 4;
                point = lead & 0x07u;
            } else {
                return false;
            }
            if (size - i < length) return false;
            for (std::size_t k = 1; k < length; ++k) {
                if ((bytes[i + k] & 0xC0u) != 0x80u) return false;
                point = (point << 6) | (bytes[i + k] & 0x3Fu);
            }
            const std::uint32_t smallest = length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u;
            if (point < smallest || point > 0x10FFFFu || (point >= 0xD800u && point <= 0xDFFFu)) return false;
        }
        if (!IsShownCharacter(point)) return false;
        i += length;
    }
    return true;
}

} // namespace

bool IsValidSaveFileName(const Core::String& name) {
    // A leading dot covers "." and "..": inside a name two dots are only dots.
    if (name.empty() || name[0] == '.' || name.size() > GetMaximumSaveNameLength()) return false;
    if (name.find('/') != Core::String::npos || name.find('\\') != Core::String::npos) return false;
    return IsShownUtf8(name);
}

bool IsValidSaveName(const Core::String& name) {
    return IsValidSaveFileName(name) && !EndsWithSaveSuffix(name, kSnapshotSuffix) &&
           !EndsWithSaveSuffix(name, kReplayDataSuffix);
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
