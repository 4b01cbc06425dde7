// The rule for names people see: what shows as itself passes, what hides, turns or fakes
// text does not; names are composed before they are kept.
#include "core/LookAlike.h"
#include "core/ShownText.h"

#include <gtest/gtest.h>

#include <string>

namespace ShownTextTestFile {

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
        {"heart with its emoji selector", "\xE2\x9D\xA4\xEF\xB8\x8F", true},
        {"heart with its text selector", "\xE2\x9D\xA4\xEF\xB8\x8E", true},
        {"keycap one", "1\xEF\xB8\x8F\xE2\x83\xA3", true},
        {"family joined", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", true},
        {"rainbow flag: selector, then joiner",
         "\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88", true},
        {"toned coder: modifier, then joiner",
         "\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB", true},
        {"four accents on one letter", "a\xCC\x81\xCC\x82\xCC\x83\xCC\x84", true},

        {"empty", "", false},
        {"spaces only", "   ", false},
        {"leading space", " alice", false},
        {"trailing space", "bob ", false},
        {"ideographic space first", "\xE3\x80\x80name", false},
        {"blank braille cell alone", "\xE2\xA0\x80", false},
        {"blank braille cell last", "name\xE2\xA0\x80", false},
        {"blank hieroglyph cell last", "name\xF0\x93\x91\x81", false},
        {"null notehead first", "\xF0\x9D\x85\x99" "name", false},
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
        {"emoji selector first", "\xEF\xB8\x8F" "a", false},
        {"emoji selector after a selector", "\xE2\x9D\xA4\xEF\xB8\x8F\xEF\xB8\x8F", false},
        {"other variation selector after an emoji", "\xE2\x9D\xA4\xEF\xB8\x80", false},
        {"joiner after an emoji, before a letter", "\xF0\x9F\x91\xA8\xE2\x80\x8D" "a", false},
        {"joiner after a letter, before an emoji", "a\xE2\x80\x8D\xF0\x9F\x91\xA8", false},
        {"joiner between digits", "1\xE2\x80\x8D" "2", false},
        {"joiner last", "\xF0\x9F\x91\xA8\xE2\x80\x8D", false},
        {"two joiners", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xE2\x80\x8D\xF0\x9F\x91\xA9", false},
        {"five accents on one letter", "a\xCC\x81\xCC\x82\xCC\x83\xCC\x84\xCC\x85", false},
        {"four accents on a letter that has one", "\xC3\xA9\xCC\x82\xCC\x83\xCC\x84\xCC\x85", false},
        // U+0FAC is two marks once composed (it is never composed back): five then.
        {"a mark that decomposes past the bound", "9\xCC\x88\xE0\xBE\xB8\xCC\x88\xE0\xBE\xAC", false},
        {"31 accents on one letter", "a" + [] {
             std::string marks;
             for (int i = 0; i < 31; ++i) marks += "\xCC\x81";
             return marks;
         }(), false},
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
    EXPECT_FALSE(Core::LookAlike(Text("caf\xC3"), Text("caf\xC3")));
}

} // namespace ShownTextTestFile
