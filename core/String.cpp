// Core::String: null-safe construction, cutting operations and the stream form.
#include "core/String.h"

#include "core/File.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Core {

namespace {

// Cuts, joins and splits byte strings and moves them through a File. Positions and counts are in
// bytes, and a range that does not fit gives an empty string or no change. TrimRight and Split
// test bytes against a caller's set by linear scan; the shared whitespace set can serve as one,
// but exists only between CreateWhitespaceSet and DestroyWhitespaceSet. Reading checks the stored
// length before it allocates.
bool InSet(char c, const char* first, const char* last) {
    for (const char* p = first; p != last; ++p) {
        if (*p == c) return true;
    }
    return false;
}

CharVector* g_Whitespace = nullptr;

} // namespace

String::String(const char* text) : Base(text != nullptr ? text : "") {}

String::String(const char* text, size_type count) : Base() {
    if (text != nullptr) assign(text, count);
}

String::String(int value) : Base() {
    // The longest 32-bit result, "-2147483648", takes 11 characters and a terminator, so it fits.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%i", value);
    assign(buffer);
}

bool String::EndsWith(const String& suffix) const {
    // Must come first: sizes are unsigned, so a longer suffix would wrap the start position below.
    // An empty suffix matches.
    if (suffix.size() > size()) return false;
    return compare(size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool String::IsNewLine() const { return size() == 1 && (*this)[0] == '\n'; }

void String::TrimRight(const char* first, const char* last) {
    if (empty() || first == nullptr || first == last) return;
    size_type end = size();
    while (end > 0 && InSet((*this)[end - 1], first, last)) --end;
    resize(end);
}

void String::EraseRange(int position, int count) {
    if (empty() || count <= 0 || position < 0) return;
    const size_type start = static_cast<size_type>(position);
    const size_type length = static_cast<size_type>(count);
    // The whole range must fit: on "abcde", position 3 with count 2 leaves "abc", while count 3
    // reaches 6 > 5 and changes nothing.
    if (start >= size() || start + length > size()) return;
    erase(start, length);
}

String String::SubstringFrom(int index) const {
    if (empty() || index < 0 || static_cast<size_type>(index) >= size()) return String();
    return String(data() + index, size() - static_cast<size_type>(index));
}

String String::Substring(int start, int count) const {
    if (empty() || count <= 0 || start < 0) return String();
    const size_type from = static_cast<size_type>(start);
    const size_type length = static_cast<size_type>(count);
    if (from >= size() || from + length > size()) return String();
    return String(data() + from, length);
}

void String::Split(const char* first, const char* last, StringVector& output, bool keepDelimiters) const {
    output.clear();
    if (empty() || first == nullptr || first == last) return;
    String piece;
    for (char c : *this) {
        if (!InSet(c, first, last)) {
            piece += c;
            continue;
        }
        // Adjacent delimiters give no empty piece: "a,,b" cut at ',' yields "a" and "b", or "a",
        // ",", ",", "b" when delimiters are kept.
        if (!piece.empty()) {
            output.push_back(piece);
            piece.clear();
        }
        if (keepDelimiters) output.push_back(String(&c, 1));
    }
    if (!piece.empty()) output.push_back(piece);
}

std::u16string String::ToWideString() const {
    std::u16string wide(size(), u'\0');
    // Each byte becomes one unit, without UTF-8 decoding. The unsigned cast keeps 0xE9 at 0x00E9,
    // where a signed char would extend to 0xFFE9.
    for (size_type i = 0; i < size(); ++i) wide[i] = static_cast<char16_t>(static_cast<unsigned char>((*this)[i]));
    return wide;
}

String operator+(const String& left, const String& right) {
    String result(left);
    result += right;
    return result;
}

String operator+(const String& left, const char* right) {
    String result(left);
    result += right;
    return result;
}

String operator+(const char* left, const String& right) {
    String result(left);
    result += right;
    return result;
}

String GetFileName(const String& path) {
    const String::size_type separator = path.find_last_of("\\/");
    if (separator == String::npos) return path;
    // A path ending in a separator gives an empty name: "a/b/" has its last one at 3, leaving 4 -
    // 3 - 1 = 0 bytes.
    return String(path.data() + separator + 1, path.size() - separator - 1);
}

void CreateWhitespaceSet() {
    if (g_Whitespace != nullptr) return;
    g_Whitespace = new ("Core_String", 387) CharVector();
    g_Whitespace->push_back('\t');
    g_Whitespace->push_back(' ');
}

void DestroyWhitespaceSet() {
    delete g_Whitespace;
    // Null lets a later create build the set again and makes a repeated destroy do nothing.
    g_Whitespace = nullptr;
}

const CharVector* GetWhitespaceSet() { return g_Whitespace; }

File& operator<<(File& file, const String& text) {
    file.WriteUInt32(static_cast<std::uint32_t>(text.size()));
    if (!text.empty()) file.Write(text.data(), text.size());
    return file;
}

File& operator>>(File& file, String& text) {
    std::uint32_t length = 0;
    if (!file.ReadUInt32(length) || length == 0) return file;  // 0 leaves the target as it was
    // A damaged file or message must not make us allocate or read past its end.
    if (length > file.GetBytesLeft()) {
        file.SetFailed();
        return file;
    }
    // The spare zeroed byte ends the buffer for strlen below, even when no byte read is zero.
    char* buffer = static_cast<char*>(std::calloc(static_cast<std::size_t>(length) + 1, 1));
    if (buffer == nullptr) {
        file.SetFailed();
        return file;
    }
    file.Read(buffer, length);
    // A failed read keeps the target's old text. Otherwise the text ends at the first zero byte,
    // even if the stored length goes further.
    if (!file.HasFailed()) text.assign(buffer, std::strlen(buffer));
    std::free(buffer);
    return file;
}

void WriteString(File& file, const String& text) { file << text; }

void ReadString(File& file, String& text) { file >> text; }

} // namespace Core
