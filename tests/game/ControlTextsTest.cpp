// The controls the credits and the tutorial's signs tell a player are the ones the code
// reads: every key the hunter's input reads is named, nothing else is, and the spear is
// thrown with the mouse's left button, not a key.
#include "game/player/CharacterClass.h"
#include "input/KeyCodes.h"
#include "tools/content/ControlTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr const char* kMouseCaps[] = {"Mouse", "Left click"};

bool IsMouseCap(const std::string& cap) {
    for (const char* mouse : kMouseCaps)
        if (cap == mouse) return true;
    return false;
}

// The engine's key code of a cap, or -1 for a name that is no key.
int KeyCodeOfCap(const std::string& cap) {
    if (cap.size() == 1 && cap[0] >= 'A' && cap[0] <= 'Z') return Input::kKeyA + (cap[0] - 'A');
    if (cap == "Space") return Input::kKeySpace;
    if (cap == "Esc") return Input::kKeyEscape;
    if (cap == "F12") return Input::kKeyF1 + 11;
    return -1;
}

} // namespace

TEST(ControlTexts, NameExactlyTheKeysTheHunterAndTheGameRead) {
    std::set<int> named;
    for (const Content::ControlText& control : Content::kControlTexts) {
        for (const char* cap : control.caps) {
            if (cap == nullptr || IsMouseCap(cap)) continue;
            const int code = KeyCodeOfCap(cap);
            EXPECT_GE(code, 0) << cap << " is no key";
            named.insert(code);
        }
    }
    // The hunter's keys, and the pause dialog and full screen the game itself opens.
    const std::set<int> read = {CharacterClass::kLeftKey,  CharacterClass::kRightKey, CharacterClass::kJumpKey,
                                CharacterClass::kActionKey, CharacterClass::kSquatKey, CharacterClass::kSleepKey,
                                Input::kKeyEscape,          Input::kKeyF1 + 11};
    EXPECT_EQ(named, read);
}

TEST(ControlTexts, EachKeyDoesWhatItsLineSays) {
    struct Expected {
        int key;
        const char* action;
    };
    const Expected table[] = {
        {CharacterClass::kLeftKey, "walk"},       {CharacterClass::kRightKey, "walk"},
        {CharacterClass::kJumpKey, "jump"},       {CharacterClass::kJumpKey, "wake up"},
        {CharacterClass::kActionKey, "jump"},     {CharacterClass::kSquatKey, "squat to eat"},
        {CharacterClass::kSquatKey, "squat to pick up the spear"}, {CharacterClass::kSleepKey, "sleep"},
    };
    for (const Expected& expected : table) {
        bool found = false;
        for (const Content::ControlText& control : Content::kControlTexts) {
            if (std::string(control.action) != expected.action) continue;
            for (const char* cap : control.caps) found = found || (cap != nullptr && KeyCodeOfCap(cap) == expected.key);
        }
        EXPECT_TRUE(found) << "key " << expected.key << " for \"" << expected.action << "\"";
    }
}

TEST(ControlTexts, OnlyTheMouseThrowsAndTheCreditsSayItThatWay) {
    int throwing = 0;
    for (const Content::ControlText& control : Content::kControlTexts) {
        if (std::string(control.action).find("throw") == std::string::npos) continue;
        ++throwing;
        EXPECT_STREQ(control.caps[0], "Left click");
        EXPECT_EQ(control.caps[1], nullptr);
    }
    EXPECT_EQ(throwing, 1);

    // Every control is a line of the credits, and no line has a key throwing.
    const std::vector<std::string> credits = Content::CreditLines();
    for (const Content::ControlText& control : Content::kControlTexts) {
        bool listed = false;
        for (const std::string& line : credits) listed = listed || line == Content::ControlLine(control);
        EXPECT_TRUE(listed) << Content::ControlLine(control);
    }
    for (const std::string& line : credits) {
        if (line.find("throw") != std::string::npos) {
            EXPECT_EQ(line.rfind("Left click", 0), 0u) << line;
        }
    }
}
