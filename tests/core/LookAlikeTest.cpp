// Names people could take for one another share a key; names that merely resemble do not.
#include "core/LookAlike.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes pairs of names as UTF-8 bytes and checks whether LookAlike treats them as interchangeable
// to the eye. The table first lists pairs that must match, then near misses that must stay apart,
// so loosening or tightening the comparison shows up on one side or the other. Text that is not
// valid UTF-8 is tried last, directly on the keys.
Core::String Text(const std::string& bytes) { return Core::String(bytes.data(), bytes.size()); }

} // namespace

TEST(LookAlike, NamesPeopleCouldTakeForOneAnotherAndNamesTheyCouldNot) {
    ASSERT_TRUE(Core::IsLookAlikeCheckAvailable());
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
        {"letter case", "Alice", "alice", true},
        {"capital I for l", "Alice", "AIice", true},
        {"capital I for l, other case", "alice", "AIice", true},
        {"capital I against small i", "Iris", "iris", true},
        {"fullwidth letters", "bob", "\xEF\xBD\x82\xEF\xBD\x8F\xEF\xBD\x82", true},
        {"a dot above an i", "alice", "ali\xCC\x87" "ce", true},
        {"a small capital A", "alice", "\xE1\xB4\x80lice", true},
        {"zero for o", "bob", "b0b", true},
        {"zero for o again", "host", "h0st", true},
        {"v v for w", "will", "vvill", true},
        {"v v v both ways", "wv", "vw", true},
        {"c l for d", "dave", "clave", true},
        {"digits at a direction boundary", "123\xD7\x93\xD7\x95\xD7\x93", "\xD7\x93\xD7\x95\xD7\x93" "123", true},
        {"a small palochka for l", "alice", "a\xD3\x8F" "ice", true},
        {"a small palochka among Cyrillic letters", "alice", "\xD0\xB0\xD3\x8F\xD1\x96\xD1\x81\xD0\xB5", true},
        {"a capital palochka for l", "alice", "a\xD3\x80" "ice", true},
        {"a blank braille cell for a space", "bob bob", "bob\xE2\xA0\x80" "bob", true},
        {"a no-break space", "bob bob", "bob\xC2\xA0" "bob", true},
        {"a thin space", "bob bob", "bob\xE2\x80\x89" "bob", true},
        {"a medium mathematical space", "bob bob", "bob\xE2\x81\x9F" "bob", true},
        {"an ideographic space", "bob bob", "bob\xE3\x80\x80" "bob", true},
        {"a Hangul filler", "bob bob", "bob\xE3\x85\xA4" "bob", true},
        {"a halfwidth Hangul filler", "bob bob", "bob\xEF\xBE\xA0" "bob", true},
        {"a blank hieroglyph cell", "bob bob", "bob\xF0\x93\x91\x81" "bob", true},
        {"two spaces for one", "bob bob", "bob \xE2\xA0\x80" "bob", true},
        {"an emoji with and without its selector", "\xE2\x9D\xA4\xEF\xB8\x8F", "\xE2\x9D\xA4", true},

        {"another name", "bob", "bobby", false},
        {"Cyrillic words", "\xD0\xB1\xD0\xBE\xD0\xB1", "\xD0\xB1\xD0\xBE\xD0\xB1\xD0\xB0", false},
        {"an accent that shows", "Zoe", "Zo\xC3\xAB", false},
        {"a hyphen on the other side", "alice-", "-alice", false},
        {"Hebrew words of different letters", "\xD7\x93\xD7\x95\xD7\x93", "\xD7\x93\xD7\x95\xD7\x94", false},
        {"different digits beside Hebrew", "123\xD7\x93\xD7\x95\xD7\x93", "\xD7\x93\xD7\x95\xD7\x93" "124", false},
        {"two emoji", "\xE2\x9D\xA4\xEF\xB8\x8F", "\xF0\x9F\x90\xA6", false},
        {"a blank against none", "bob bob", "bobbob", false},
        {"a blank braille cell against none", "bobbob", "bob\xE2\xA0\x80" "bob", false},
        {"a small palochka against i", "alice", "aiice", false},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.what);
        EXPECT_EQ(Core::LookAlike(Text(pair.first), Text(pair.second)), pair.alike);
        // Asked in reverse too, since the answer must not depend on which name came first.
        EXPECT_EQ(Core::LookAlike(Text(pair.second), Text(pair.first)), pair.alike);
    }
    // Malformed text has no keys and matches nothing, itself included.
    Core::LookAlikeKeys keys;
    // The byte C3 opens a two-byte sequence and the text ends before the second byte.
    EXPECT_FALSE(keys.Make(Text("caf\xC3")));
    // Keys that could not be made must not compare equal merely because both sides are in the same
    // state.
    EXPECT_FALSE(keys.Matches(keys));
}
