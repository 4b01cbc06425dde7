// Names from outside the program may only reach files inside the folder they join.
#include "core/PathName.h"

#include <gtest/gtest.h>

#include <string>

// Runs a table of names through Core::IsContainedRelativePath and Core::HasParentComponent and
// checks both answers for each row. The answers are independent: "C:x" has no parent component and
// still is not contained.
TEST(PathName, ContainedRelativePaths) {
    struct Case {
        std::string name;
        bool contained;
        bool parent;  // has a ".." component
    };
    // One ".." component refuses a name wherever it stands, even in "x/..", which would lead back
    // to the folder itself.
    const Case cases[] = {
        {"", true, false},
        {"walk.png", true, false},
        {"TileMaps\\Forest/bank.png", true, false},
        {"..walk", true, false},
        {"walk..", true, false},
        {".../x", true, false},
        {"./x", true, false},
        {"ab:c", true, false},  // a colon past the drive position
        {"..", false, true},
        {"../x", false, true},
        {"x/..", false, true},
        {"a\\..\\b", false, true},
        {"a/b/../../..", false, true},
        {"/etc/passwd", false, false},
        {"\\x", false, false},
        {"\\\\server\\share", false, false},
        {"C:x", false, false},
        {"c:\\x", false, false},
        {std::string("ok\0/../..", 9), false, true},
        {std::string("a\0b", 3), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Core::IsContainedRelativePath(c.name.data(), c.name.size()), c.contained);
        EXPECT_EQ(Core::HasParentComponent(c.name.data(), c.name.size()), c.parent);
        // Built with its length, because two rows hold a zero byte: cut there, "ok\0/../.." would
        // be a harmless "ok".
        const Core::String name(c.name.data(), c.name.size());
        EXPECT_EQ(Core::IsContainedRelativePath(name), c.contained);
    }
}
