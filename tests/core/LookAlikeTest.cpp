// Names people could take for one another share a key; names that merely resemble do not.
#include "core/LookAlike.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
        {"an emoji with and without its selector", "\xE2\x9D\xA4\xEF\xB8\x8F", "\xE2\x9D\xA4", true},

        {"another name", "bob", "bobby", false},
        {"Cyrillic words", "\xD0\xB1\xD0\xBE\xD0\xB1", "\xD0\xB1\xD0\xBE\xD0\xB1\xD0\xB0", false},
        {"an accent that shows", "Zoe", "Zo\xC3\xAB", false},
        {"a hyphen on the other side", "alice-", "-alice", false},
        {"Hebrew words of different letters", "\xD7\x93\xD7\x95\xD7\x93", "\xD7\x93\xD7\x95\xD7\x94", false},
        {"different digits beside Hebrew", "123\xD7\x93\xD7\x95\xD7\x93", "\xD7\x93\xD7\x95\xD7\x93" "124", false},
        {"two emoji", "\xE2\x9D\xA4\xEF\xB8\x8F", "\xF0\x9F\x90\xA6", false},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.what);
        EXPECT_EQ(Core::LookAlike(Text(pair.first), Text(pair.second)), pair.alike);
        EXPECT_EQ(Core::LookAlike(Text(pair.second), Text(pair.first)), pair.alike);
    }
    // Malformed text has no keys and matches nothing, itself included.
    Core::LookAlikeKeys keys;
    EXPECT_FALSE(keys.Make(Text("caf\xC3")));
    EXPECT_FALSE(keys.Matches(keys));
}
