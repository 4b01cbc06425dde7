// The rule for names people see: what shows as itself passes, what hides, turns or fakes
// text does not; names are composed before they are kept.
#include "core/LookAlike.h"
#include "core/ShownText.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <string>

namespace ShownTextTestFile {

namespace {

// Checks the rule for shown names from three sides: a table of single texts, a walk over the code
// points of Unicode with ICU's properties as the reference, and the effects on look-alike
// comparison and composition. Core::IsShownText only answers, while Core::MakeShownText also
// writes the composed text when the answer is yes. This helper turns the raw UTF-8 bytes of a case
// into an engine string by pointer and length, so zero bytes and malformed sequences reach the
// rule whole.
Core::String Text(const std::string& bytes) { return Core::String(bytes.data(), bytes.size()); }

} // namespace

TEST(ShownText, OneTableOfWhatShowsAndWhatDoesNot) {
    struct Case {
        const char* what;
        // A std::string and not a C string, so that the zero byte case can carry its three bytes;
        // a plain literal would end after the "a" and pass as shown.
        std::string text;
        bool shown;
    };
    // Many code points stand on both sides of the table, because their neighbours decide: U+200D
    // passes between two emoji and after a virama, but not between Latin letters; a blank braille
    // cell passes inside a name, but not alone or last. When adding a row, split the literal after
    // a hex escape if the next character is a hex digit: in "\xA0" "b" the escape would otherwise
    // take the b as well. The bound on marks counts them decomposed: an accented e with four more
    // accents has five and is refused.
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
        // The joiners scripts need, and the marks of a script on its own letters.
        {"Persian name with its non-joiner after a dal", "\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF\xE2\x80\x8C\xD8\xB1\xD8\xB6\xD8\xA7", true},
        {"Sinhala shri: joiner after the virama", "\xE0\xB7\x81\xE0\xB7\x8A\xE2\x80\x8D\xE0\xB6\xBB\xE0\xB7\x93", true},
        {"Devanagari: non-joiner after the virama", "\xE0\xA4\x95\xE0\xA5\x8D\xE2\x80\x8C\xE0\xA4\xB7", true},
        {"Devanagari: joiner after the virama", "\xE0\xA4\x95\xE0\xA5\x8D\xE2\x80\x8D\xE0\xA4\xB7", true},
        {"non-joiner after a virama, last", "\xE0\xB6\x9A\xE0\xB7\x8A\xE2\x80\x8C", true},
        {"non-joiner between joining letters past a vowel mark", "\xD9\x84\xD9\x8E\xE2\x80\x8C\xD9\x85", true},
        {"Tifinagh consonant joiner between Tifinagh letters", "\xE2\xB5\x8F\xE2\xB5\xBF\xE2\xB5\x8F", true},
        {"Khitan filler after a Khitan character", "\xF0\x98\xAC\x80\xF0\x96\xBF\xA4", true},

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
        {"non-joiner between Latin letters", "al\xE2\x80\x8C" "ice", false},
        {"non-joiner after a joining letter, before a Latin one", "\xD9\x84\xE2\x80\x8C" "a", false},
        {"non-joiner after a Latin letter, before a joining one", "a\xE2\x80\x8C\xD9\x84", false},
        {"non-joiner before a letter that never joins (hamza)", "\xD9\x84\xE2\x80\x8C\xD8\xA1", false},
        {"non-joiner last after a joining letter", "\xD9\x84\xE2\x80\x8C", false},
        {"non-joiner first", "\xE2\x80\x8C\xD9\x84", false},
        {"two non-joiners between joining letters", "\xD9\x84\xE2\x80\x8C\xE2\x80\x8C\xD9\x85", false},
        {"joiner between joining letters, no virama", "\xD9\x84\xE2\x80\x8D\xD9\x85", false},
        {"joiner after a Sinhala virama on a Latin letter", "a\xE0\xB7\x8A\xE2\x80\x8D\xE0\xB6\xBB", false},
        {"joiner after a Devanagari virama on a digit", "1\xE0\xA5\x8D\xE2\x80\x8D\xE0\xA4\x95", false},
        {"Khitan filler after a Latin name", "alice\xF0\x96\xBF\xA4", false},
        {"Tifinagh consonant joiner after a Latin name", "alice\xE2\xB5\xBF", false},
        {"five accents on one letter", "a\xCC\x81\xCC\x82\xCC\x83\xCC\x84\xCC\x85", false},
        {"four accents on a letter that has one", "\xC3\xA9\xCC\x82\xCC\x83\xCC\x84\xCC\x85", false},
        // U+0FAC is two marks once composed (it is never composed back): five then.
        {"a mark that decomposes past the bound", "9\xCC\x88\xE0\xBE\xB8\xCC\x88\xE0\xBE\xAC", false},
        {"31 accents on one letter", "a" + [] {
             // Repeats U+0301, two bytes each time, so the name is one letter and 62 bytes of
             // marks. This is far past the bound of four, where the row with five accents is just
             // past it.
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
        // Both functions must agree on each row, so a caller may test a name first and make it
        // later without a different answer.
        EXPECT_EQ(Core::IsShownText(Text(c.text)), c.shown);
        // A known starting value, so that a refused text can be seen to leave the output as it
        // was.
        Core::String shown("unchanged");
        EXPECT_EQ(Core::MakeShownText(Text(c.text), shown), c.shown);
        if (!c.shown) {
            EXPECT_EQ(shown, "unchanged");
        }
    }
}

// The rule is written by Unicode's properties, so every code point that has them is
// refused, the next one Unicode assigns too: each default-ignorable and format code point
// inside a name (the joiners too, between Latin letters), and each mark of a script that
// is not the name's after it. Accents of no script of their own still go on a name.
TEST(ShownText, EveryCodePointThatShowsNothingThereIsRefusedByItsProperties) {
    // Counts how many code points reached each of the three checks. Without them the loop would
    // also pass if the property lookups matched nothing.
    std::size_t hidden = 0, foreignMarks = 0, accents = 0;
    for (UChar32 point = 0; point <= 0x10FFFF; ++point) {
        // Surrogates are code points without a well-formed UTF-8 encoding, so there is no
        // character to put in a name. The table above covers their malformed bytes.
        if (U_IS_SURROGATE(point)) continue;
        char bytes[U8_MAX_LENGTH];
        std::int32_t length = 0;
        // Writes the one to four bytes of the code point and moves length past them. The macro
        // checks neither the code point nor the room, which holds here because surrogates are
        // skipped, the loop ends at U+10FFFF and the buffer has U8_MAX_LENGTH bytes.
        U8_APPEND_UNSAFE(bytes, length, point);
        const std::string character(bytes, static_cast<std::size_t>(length));
        const bool format = u_charType(point) == U_FORMAT_CHAR;
        // Both properties are needed, as neither contains the other: U+034F, the combining
        // grapheme joiner, is default-ignorable but is a mark and not a format character.
        if (format || u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
            ++hidden;
            // Tried between two letters and then at the end, since a joiner or selector is judged
            // by what stands on both sides of it.
            EXPECT_FALSE(Core::IsShownText(Text("ali" + character + "ce"))) << std::hex << "U+" << point;
            EXPECT_FALSE(Core::IsShownText(Text("alice" + character))) << std::hex << "U+" << point;
            // Leaves before the mark checks, so that a default-ignorable mark such as U+034F is
            // not expected to show as an accent further down.
            continue;
        }
        // From here on only marks matter: the mask covers the nonspacing, spacing and enclosing
        // categories.
        if ((U_GET_GC_MASK(point) & U_GC_M_MASK) == 0) continue;
        // ICU functions return at once when the status they are given already holds a failure, so
        // it must start as U_ZERO_ERROR for each call.
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(point, &status);
        ASSERT_TRUE(U_SUCCESS(status));
        // Inherited and Common mean that the mark has no script of its own, so it may go on a
        // letter of another script, here the final "e" of "alice".
        if (script == USCRIPT_INHERITED || script == USCRIPT_COMMON) {
            // One accent on a letter shows; a mark that is also default-ignorable was above.
            if (u_charType(point) != U_NON_SPACING_MARK) continue;
            ++accents;
            EXPECT_TRUE(Core::IsShownText(Text("alice" + character))) << std::hex << "U+" << point;
        } else if (!uscript_hasScript('e', script)) {
            // The mark belongs to a script that the letter "e" does not have, so it must be
            // refused after a Latin name. A mark of the script of "e" itself would fall in neither
            // count.
            ++foreignMarks;
            EXPECT_FALSE(Core::IsShownText(Text("alice" + character))) << std::hex << "U+" << point;
        }
    }
    // The classes are as large as Unicode makes them, not empty by a mistake of the test.
    EXPECT_GT(hidden, 4000u);
    // These bounds are floors and not exact counts, so a Unicode version that adds marks still
    // passes.
    EXPECT_GT(foreignMarks, 1500u);
    EXPECT_GT(accents, 300u);
}

// A joiner a script needs shows in the name's shape, or nowhere: the name with it is still
// taken for the name without it, so the joiner makes no second name that looks the same.
TEST(ShownText, ANameWithItsJoinerLooksLikeTheNameWithout) {
    // The two spellings of a pair differ in three bytes only: U+200C after the dal in the Persian
    // name, U+200D after the virama in the Sinhala one.
    const struct {
        const char* what;
        std::string with, without;
    } names[] = {
        {"Persian", "\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF\xE2\x80\x8C\xD8\xB1\xD8\xB6\xD8\xA7",
         "\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF\xD8\xB1\xD8\xB6\xD8\xA7"},
        {"Sinhala", "\xE0\xB7\x81\xE0\xB7\x8A\xE2\x80\x8D\xE0\xB6\xBB\xE0\xB7\x93",
         "\xE0\xB7\x81\xE0\xB7\x8A\xE0\xB6\xBB\xE0\xB7\x93"},
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name.what);
        // Both spellings must pass as names first; the comparison matters only because either one
        // could be kept.
        ASSERT_TRUE(Core::IsShownText(Text(name.with)));
        ASSERT_TRUE(Core::IsShownText(Text(name.without)));
        EXPECT_TRUE(Core::LookAlike(Text(name.with), Text(name.without)));
    }
}

TEST(ShownText, NamesAreComposedBeforeTheyAreKept) {
    // Each accented letter is a plain "e" and a combining mark here, three bytes, and a single
    // code point of two bytes in the composed form. The same visible name is thus 14 bytes long
    // before and 12 after, and would compare as two different names if it were kept as typed.
    const Core::String decomposed = Text("Zoe\xCC\x88 Ame\xCC\x81lie");
    const Core::String composed = Text("Zo\xC3\xAB Am\xC3\xA9lie");
    Core::String kept;
    ASSERT_TRUE(Core::MakeShownText(decomposed, kept));
    EXPECT_EQ(kept, composed);
    // Composing text that is already composed must give the same bytes, so a kept name can go
    // through again without changing.
    ASSERT_TRUE(Core::ComposeText(composed, kept));
    EXPECT_EQ(kept, composed);

    // Malformed text has no composed form.
    kept = "unchanged";
    // C3 opens a two-byte sequence that the text ends without, so composing fails and the output
    // keeps its earlier value.
    EXPECT_FALSE(Core::ComposeText(Text("caf\xC3"), kept));
    EXPECT_EQ(kept, "unchanged");
    // Malformed text looks like nothing, not even like the same bytes: the answer does not come
    // from a plain comparison first.
    EXPECT_FALSE(Core::LookAlike(Text("caf\xC3"), Text("caf\xC3")));
}

} // namespace ShownTextTestFile
