// Core::String construction and cutting operations.
#include "core/Clock.h"
#include "core/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Core::String;

// Covers how Core::String is built from text and numbers, then the operations that trim, erase,
// cut, split and widen it, mostly at their boundaries. Positions and counts are signed, and a
// range that does not fit leaves the text alone when erasing and gives an empty string when
// cutting. This helper copies split pieces into standard strings, so that a whole result can be
// compared with a list in one step.
std::vector<std::string> Pieces(const Core::StringVector& pieces) {
    return std::vector<std::string>(pieces.begin(), pieces.end());
}

TEST(String, Construction) {
    EXPECT_EQ(String(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(String(-42), "-42");
    EXPECT_EQ(String(0), "0");
    EXPECT_EQ(String(2147483647), "2147483647");
    // Written as a subtraction because 2147483648 does not fit an int: the negated literal would
    // have a wider type.
    EXPECT_EQ(String(static_cast<int>(-2147483647 - 1)), "-2147483648");
    String text("ab");
    text += 'c';
    EXPECT_EQ(text + String("de"), "abcde");
    // Mixed with literals the result is still an engine string.
    const String joined = text + "de";
    EXPECT_EQ(joined, "abcde");
    EXPECT_EQ("z" + text, "zabc");
    EXPECT_EQ(text[1], 'b');
    const std::string longText(100, 'x');  // beyond the in-place buffer: a pool block
    EXPECT_EQ(String(longText.c_str()).size(), 100u);
}

TEST(String, Queries) {
    EXPECT_TRUE(String("file.png").EndsWith(String(".png")));
    EXPECT_FALSE(String("file.png").EndsWith(String(".PNG")));
    EXPECT_TRUE(String("abc").EndsWith(String("")));
    EXPECT_FALSE(String("c").EndsWith(String("abc")));
    EXPECT_TRUE(String("\n").IsNewLine());
    EXPECT_FALSE(String("\n\n").IsNewLine());
    EXPECT_FALSE(String("").IsNewLine());
    EXPECT_FALSE(String("\r").IsNewLine());
}

TEST(String, TrimRightWithTheWhitespaceSet) {
    Core::CoreScope core;
    const Core::CharVector& set = *Core::GetWhitespaceSet();
    ASSERT_EQ(set.size(), 2u);
    // Only the right end is cut: " \tx\t " loses its last two characters and keeps the first two.
    struct Case { const char* input; const char* expected; } cases[] = {
        {"ab \t", "ab"}, {"  ", ""}, {"", ""}, {"a b", "a b"}, {" \tx\t ", " \tx"},
    };
    for (const Case& c : cases) {
        String text(c.input);
        text.TrimRight(set);
        EXPECT_EQ(text, c.expected) << "input '" << c.input << "'";
    }
    String untouched("ab  ");
    // Two null pointers form an empty set, so no character counts as trimmable.
    untouched.TrimRight(nullptr, nullptr);
    EXPECT_EQ(untouched, "ab  ");
}

TEST(String, EraseRangeIgnoresRangesThatDoNotFit) {
    // A range that runs over is ignored whole, not shortened: position 2 and count 5 end at 7,
    // past the length 6, while count 4 ends exactly at 6 and leaves "ab".
    struct Case { const char* input; int position; int count; const char* expected; } cases[] = {
        {"abcdef", 2, 5, "abcdef"}, {"abcdef", 2, 4, "ab"}, {"abcdef", 0, 1, "bcdef"},
        {"abcdef", 6, 1, "abcdef"}, {"abcdef", 1, 0, "abcdef"}, {"abcdef", 1, -1, "abcdef"},
        {"abcdef", -1, 2, "abcdef"}, {"", 0, 1, ""},
    };
    for (const Case& c : cases) {
        String text(c.input);
        text.EraseRange(c.position, c.count);
        EXPECT_EQ(text, c.expected) << c.input << " at " << c.position << " count " << c.count;
    }
}

TEST(String, Substrings) {
    const String text("abcdef");
    EXPECT_EQ(text.SubstringFrom(6), "");
    EXPECT_EQ(text.SubstringFrom(5), "f");
    EXPECT_EQ(text.SubstringFrom(0), "abcdef");
    EXPECT_EQ(text.SubstringFrom(-1), "");
    EXPECT_EQ(String("").SubstringFrom(0), "");
    EXPECT_EQ(text.Substring(4, 2), "ef");
    // 4 + 3 is past the length 6, so the result is empty and not the "ef" that would fit.
    EXPECT_EQ(text.Substring(4, 3), "");
    EXPECT_EQ(text.Substring(0, 6), "abcdef");
    EXPECT_EQ(text.Substring(6, 0), "");
    EXPECT_EQ(text.Substring(2, 0), "");
    EXPECT_EQ(text.Substring(-1, 2), "");
}

TEST(String, SplitNeverYieldsEmptyPieces) {
    const char comma[] = {','};
    // The comma is listed twice to show that a repeated separator changes nothing.
    const char separators[] = {',', ' ', ','};
    Core::StringVector out;
    // An old entry, which must be gone after the first call: Split replaces the contents of out.
    out.push_back(String("stale"));

    String("a,,b").Split(comma, comma + 1, out, false);
    EXPECT_EQ(Pieces(out), (std::vector<std::string>{"a", "b"}));
    // With true, each separator becomes a piece of its own, so two commas in a row give two pieces
    // with no empty one between them.
    String("a,,b").Split(comma, comma + 1, out, true);
    EXPECT_EQ(Pieces(out), (std::vector<std::string>{"a", ",", ",", "b"}));
    String(",x y,").Split(separators, separators + 3, out, false);
    EXPECT_EQ(Pieces(out), (std::vector<std::string>{"x", "y"}));
    String("abc").Split(comma, comma, out, false);  // an empty set is not "everything"
    EXPECT_TRUE(out.empty());
    String("").Split(comma, comma + 1, out, true);
    EXPECT_TRUE(out.empty());
}

TEST(String, FileNameAndWideString) {
    EXPECT_EQ(Core::GetFileName(String("dir\\sub\\file.png")), "file.png");
    EXPECT_EQ(Core::GetFileName(String("file.png")), "file.png");
    EXPECT_EQ(Core::GetFileName(String("dir\\")), "");
    EXPECT_EQ(Core::GetFileName(String("dir/sub/a.lua")), "a.lua");

    // Bytes above 0x7F must widen to the same value. Where char is signed, a plain conversion
    // would turn 0xE9 into 0xFFE9.
    const char bytes[] = {'a', static_cast<char>(0xE9), static_cast<char>(0xFF)};
    const std::u16string wide = String(bytes, 3).ToWideString();
    EXPECT_EQ(wide, (std::u16string{u'a', char16_t(0xE9), char16_t(0xFF)}));
}

} // namespace
