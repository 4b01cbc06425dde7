// The engine's one string type: a byte string in the pool, with null-safe cutting
// operations and the stream form shared by every file and network record.
#pragma once

#include "core/Memory.h"

#include <string>
#include <vector>

namespace Core {

class File;
class String;

using StringVector = std::vector<String, PoolContainerAllocator<String>>;
using CharVector = std::vector<char, PoolContainerAllocator<char>>;

class String : public std::basic_string<char, std::char_traits<char>, PoolContainerAllocator<char>> {
public:
    using Base = std::basic_string<char, std::char_traits<char>, PoolContainerAllocator<char>>;

    String() = default;
    String(const char* text);                 // null gives the empty string
    String(const char* text, size_type count);
    String(const Base& other) : Base(other) {}
    String(Base&& other) : Base(std::move(other)) {}
    explicit String(int value);               // "%i"

    String& operator+=(char c) { Base::operator+=(c); return *this; }
    String& operator+=(const char* text) { if (text) Base::operator+=(text); return *this; }
    String& operator+=(const String& text) { Base::operator+=(text); return *this; }

    bool EndsWith(const String& suffix) const;
    bool IsNewLine() const;

    // A character set is the range [first, last): order and repeats do not matter.
    void TrimRight(const char* first, const char* last);
    void TrimRight(const CharVector& set) { TrimRight(set.data(), set.data() + set.size()); }
    // Ignores any range that does not fit entirely.
    void EraseRange(int position, int count);
    String SubstringFrom(int index) const;
    String Substring(int start, int count) const;
    void Split(const char* first, const char* last, StringVector& output, bool keepDelimiters) const;
    void Split(const CharVector& set, StringVector& output, bool keepDelimiters) const {
        Split(set.data(), set.data() + set.size(), output, keepDelimiters);
    }

    std::u16string ToWideString() const;
};

String operator+(const String& left, const String& right);
// Mixed forms, so that `text + "literal"` picks the engine string over the standard one's.
String operator+(const String& left, const char* right);
String operator+(const char* left, const String& right);

// The text after the last path separator ('\\' or '/'); the whole path when there is none.
String GetFileName(const String& path);

// The process-wide whitespace set (TAB and blank), alive between core start-up and stop.
void CreateWhitespaceSet();
void DestroyWhitespaceSet();
const CharVector* GetWhitespaceSet();

// Stream form: u32 length, then the bytes without terminator.
File& operator<<(File& file, const String& text);
// A length of 0 leaves the target as it was. A length larger than the bytes left
// fails the stream and leaves the target unchanged.
File& operator>>(File& file, String& text);
void WriteString(File& file, const String& text);
void ReadString(File& file, String& text);

} // namespace Core
