// The rule for names people see: what shows as itself passes, what hides, turns or fakes
// text does not; names are composed before they are kept, and look-alikes share a key.
#include "core/ShownText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Core::String Text(const std::string& bytes) { return Core::String(bytes.data(), bytes.size()); }

} // namespace

TEST(ShownText, OneTableOfWhatShowsAndWhatDoesNot) {
    struct Case {
        const char* what;
        std::string text;
        bool shown;
    };
    const Case cases[] = {
        {"Latin", "alice", true},
        {"Latin with spaces inside", "Before the bull (hard)", true},
        {"accented", "Zo\xC3\xAB", true},
        {"Cyrillic", "\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9", true},
        {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", true},
        {"emoji", "\xF0\x9F\x90\xA6 bird", true},
        {"a mark after its letter", "e\xCC\x81", true},
        {"no-break space inside", "a\xC2\xA0" "b", true},
        {"blank braille cell inside", "a\xE2\xA0\x80" "b", true},
        {"Arabic ligature just below the noncharacters", "\xEF\xB7\x8F", true},
        {"Arabic ligature just above the noncharacters", "\xEF\xB7\xB0", true},

        {"empty", "", false},
        {"spaces only", "   ", false},
        {"leading space", " alice", false},
        {"trailing space", "bob ", false},
        {"ideographic space first", "\xE3\x80\x80name", false},
        {"blank braille cell alone", "\xE2\xA0\x80", false},
        {"blank braille cell last", "name\xE2\xA0\x80", false},
        {"lone combining mark", "\xCC\x81", false},
        {"combining mark first", "\xCC\x81" "alice", false},
        {"zero byte", std::string("a\0b", 3), false},
        {"bell", "ding\a", false},
        {"escape sequence", "\x1B[2Jclear", false},
        {"newline", "two\nlines", false},
        {"delete", "del\x7F", false},
        {"C1 control", "next\xC2\x85line", false},
        {"right-to-left override (Cf)", "\xE2\x80\xAE" "ecila", false},
        {"zero-width joiner (Cf)", "al\xE2\x80\x8Dice", false},
        {"byte order mark (Cf)", "\xEF\xBB\xBF" "alice", false},
        {"zero-width space (Cf)", "bob\xE2\x80\x8B", false},
        {"soft hyphen (Cf)", "soft\xC2\xADhyphen", false},
        {"tag letter (Cf)", "a\xF3\xA0\x81\x81", false},
        {"line separator (Zl)", "a\xE2\x80\xA8" "b", false},
        {"paragraph separator (Zp)", "a\xE2\x80\xA9" "b", false},
        {"private use (Co)", "a\xEE\x80\x80", false},
        {"supplementary private use (Co)", "a\xF3\xB0\x80\x80", false},
        {"unassigned (Cn)", "a\xCD\xB8", false},
        {"noncharacter U+FFFF", "a\xEF\xBF\xBF", false},
        {"noncharacter U+FDD0", "a\xEF\xB7\x90", false},
        {"noncharacter U+10FFFF", "a\xF4\x8F\xBF\xBF", false},
        {"combining grapheme joiner (default-ignorable)", "a\xCD\x8F" "b", false},
        {"Hangul filler alone (default-ignorable)", "\xE3\x85\xA4", false},
        {"Hangul filler inside (default-ignorable)", "a\xE3\x85\xA4" "b", false},
        {"halfwidth Hangul filler (default-ignorable)", "a\xEF\xBE\xA0", false},
        {"variation selector (default-ignorable)", "a\xEF\xB8\x8F", false},
        {"stray continuation byte", "\x80" "abc", false},
        {"invalid byte", "caf\xFF", false},
        {"over-long slash", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"cut sequence", "euro\xE2\x82", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Core::IsShownText(Text(c.text)), c.shown);
        Core::String shown("unchanged");
        EXPECT_EQ(Core::MakeShownText(Text(c.text), shown), c.shown);
        if (!c.shown) {
            EXPECT_EQ(shown, "unchanged");
        }
    }
}

TEST(ShownText, NamesAreComposedBeforeTheyAreKept) {
    const Core::String decomposed = Text("Zoe\xCC\x88 Ame\xCC\x81lie");
    const Core::String composed = Text("Zo\xC3\xAB Am\xC3\xA9lie");
    Core::String kept;
    ASSERT_TRUE(Core::MakeShownText(decomposed, kept));
    EXPECT_EQ(kept, composed);
    ASSERT_TRUE(Core::ComposeText(composed, kept));
    EXPECT_EQ(kept, composed);

    // Malformed text has no composed form.
    kept = "unchanged";
    EXPECT_FALSE(Core::ComposeText(Text("caf\xC3"), kept));
    EXPECT_EQ(kept, "unchanged");
    EXPECT_TRUE(Core::GetLookAlikeKey(Text("caf\xC3")).empty());
}

TEST(ShownText, NamesThatLookAlikeShareAKey) {
    struct Pair {
        const char* what;
        std::string first, second;
        bool alike;
    };
    const Pair pairs[] = {
        {"the same name", "alice", "alice", true},
        {"a Cyrillic a", "alice", "\xD0\xB0lice", true},
        {"a Cyrillic dze", "host", "ho\xD1\x95t", true},
        {"composed and decomposed", "Zo\xC3\xAB", "Zoe\xCC\x88", true},
        {"r and n for m", "tim", "tirn", true},
        {"letter case", "alice", "Alice", false},
        {"another name", "bob", "bobby", false},
        {"Cyrillic words", "\xD0\xB1\xD0\xBE\xD0\xB1", "\xD0\xB1\xD0\xBE\xD0\xB1\xD0\xB0", false},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.what);
        const Core::String first = Core::GetLookAlikeKey(Text(pair.first));
        const Core::String second = Core::GetLookAlikeKey(Text(pair.second));
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first == second, pair.alike);
    }
}
