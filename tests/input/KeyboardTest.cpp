// The keyboard through an injected source: per-update flags, ignoring held keys after
// construction and reset, the lowest-code queries and typed characters.
#include "input/KeyCodes.h"
#include "input/KeyboardImp.h"
#include "input/VirtualKeys.h"
#include "tests/input/FakeInputSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Input::KeyboardImp;
using InputTest::FakeInputSource;

// A local keyboard that has passed its start-up wait (one update with nothing held).
struct KeyboardFixture : ::testing::Test {
    // Must stay declared before the keyboard: members are built in order and destroyed in reverse,
    // so the source is installed for the keyboard's whole life.
    FakeInputSource source;
    KeyboardImp keyboard{KeyboardImp::kLocal};

    void SetUp() override {
        keyboard.Update();
        ASSERT_FALSE(keyboard.IsIgnoringInput());
    }
    // Takes an engine code, not a virtual key, so a test sets kVkSpace in the source and asks here
    // for kKeySpace.
    std::string Flags(int code) { return InputTest::FlagString(keyboard, code); }
};

TEST_F(KeyboardFixture, FlagsFollowTheKeyFrameByFrame) {
    struct Sequence {
        const char* name;
        std::vector<bool> held;             // the key's state in each update
        std::vector<std::string> expected;  // flags after each update
    };
    // Triggered and down are set only in the first update of a press, and up only in the first
    // update after it. Pressed lasts as long as the key is held.
    const Sequence sequences[] = {
        {"held three updates, then released",
         {true, true, true, false, false},
         {"PTD-", "P---", "P---", "---U", "----"}},
        {"tapped for one update", {true, false, false}, {"PTD-", "---U", "----"}},
        // A press right after a release is a new press; the release belongs to the update before.
        {"released and pressed again at once", {true, false, true, true}, {"PTD-", "---U", "PTD-", "P---"}},
        {"never pressed", {false, false}, {"----", "----"}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        for (std::size_t frame = 0; frame < sequence.held.size(); ++frame) {
            // The source must change before Update, because the flags come from comparing this
            // update's key state with the last one.
            source.SetDown(Input::kVkSpace, sequence.held[frame]);
            keyboard.Update();
            EXPECT_EQ(Flags(Input::kKeySpace), sequence.expected[frame]) << "update " << frame;
        }
        source.HoldOnly({});
        // Two idle updates separate the sequences: the first turns a key that is still held into a
        // release, the second clears the up flag. The next sequence then starts from "----".
        keyboard.Update();
        keyboard.Update();
    }
}

TEST_F(KeyboardFixture, EveryUpdatePollsTheSource) {
    // SetUp has already caused polls, so only the difference is checked: one update, one poll.
    const int before = source.GetPollCount();
    keyboard.Update();
    EXPECT_EQ(source.GetPollCount(), before + 1);
}

TEST(Keyboard, KeyHeldAcrossConstructionWaitsForItsRelease) {
    FakeInputSource source;
    source.HoldOnly({Input::kVkA});
    KeyboardImp keyboard(KeyboardImp::kLocal);
    // Ten updates stay well below the limit of 120 ignored updates, so only the release below can
    // end the wait.
    for (int update = 0; update < 10; ++update) {
        keyboard.Update();
        EXPECT_FALSE(keyboard.IsPressed(Input::kKeyA));
        EXPECT_TRUE(keyboard.IsIgnoringInput());
    }
    source.HoldOnly({});
    // The first update that finds nothing held ends the wait, and a press in the next one is
    // reported as usual.
    keyboard.Update();
    EXPECT_FALSE(keyboard.IsIgnoringInput());
    EXPECT_FALSE(keyboard.IsUp(Input::kKeyA));  // the held key was never reported, so no release either
    source.HoldOnly({Input::kVkA});
    keyboard.Update();
    EXPECT_TRUE(keyboard.IsTriggered(Input::kKeyA));
}

TEST(Keyboard, GivesUpWaitingAfter120IgnoredUpdates) {
    FakeInputSource source;
    source.HoldOnly({Input::kVkA});
    KeyboardImp keyboard(KeyboardImp::kLocal);
    // A is down the whole time, but updates 1 to 120 leave its record clear. The limit keeps a key
    // that never comes up from blocking the keyboard for good.
    for (int update = 1; update <= 120; ++update) {
        keyboard.Update();
        ASSERT_FALSE(keyboard.IsPressed(Input::kKeyA)) << update;
    }
    keyboard.Update();  // the 121st update is processed normally
    EXPECT_TRUE(keyboard.IsPressed(Input::kKeyA));
    // The ignored updates stored nothing about A, so it appears as a new press although it has
    // been down since before construction.
    EXPECT_TRUE(keyboard.IsTriggered(Input::kKeyA));
    EXPECT_FALSE(keyboard.IsIgnoringInput());
}

TEST_F(KeyboardFixture, ResetIgnoresHeldKeysUntilCancelled) {
    source.HoldOnly({Input::kVkEscape});
    keyboard.Update();
    ASSERT_TRUE(keyboard.IsPressed(Input::kKeyEscape));

    // The records are cleared by the call itself: Escape is no longer pressed even before the next
    // update.
    keyboard.Reset();
    EXPECT_FALSE(keyboard.IsPressed(Input::kKeyEscape));
    keyboard.Update();
    EXPECT_FALSE(keyboard.IsPressed(Input::kKeyEscape));  // still held: ignored

    // Ends the wait while Escape is still down. Without this call the next update would be ignored
    // as well.
    keyboard.CancelReset();
    keyboard.Update();
    EXPECT_TRUE(keyboard.IsTriggered(Input::kKeyEscape));  // records were cleared, so it is new again
}

// While updates are ignored the game sees no key: a replay gets none either, not the lists
// of the update before the reset.
TEST_F(KeyboardFixture, IgnoredUpdatesGiveAReplayNoKey) {
    source.HoldOnly({'B'});
    keyboard.Update();
    std::vector<std::uint8_t> codes;
    std::vector<Input::KeyRecord> records;
    ASSERT_TRUE(keyboard.GetReplaySnapshot(codes, records));
    keyboard.Reset();
    keyboard.Update();  // ignored: B is still held
    EXPECT_FALSE(keyboard.IsPressed('B'));
    EXPECT_FALSE(keyboard.GetReplaySnapshot(codes, records));
    // An update without keys is needed to end the wait. Only then is the second press of B
    // recorded and given to a replay.
    source.HoldOnly({});
    keyboard.Update();
    source.HoldOnly({'B'});
    keyboard.Update();
    ASSERT_TRUE(keyboard.GetReplaySnapshot(codes, records));
    EXPECT_EQ(codes, std::vector<std::uint8_t>{'B'});
}

TEST_F(KeyboardFixture, QueriesOutsideTheCodeRangeAreFalse) {
    source.HoldOnly({Input::kVkLeftButton, Input::kVkA});
    keyboard.Update();
    // 195 is the last valid engine code, so -1 and 196 test both edges of the range.
    for (int code : {-1, 196, 255, 4096}) {
        EXPECT_FALSE(keyboard.IsPressed(code)) << code;
        EXPECT_FALSE(keyboard.IsTriggered(code)) << code;
        EXPECT_FALSE(keyboard.IsDown(code)) << code;
        EXPECT_FALSE(keyboard.IsUp(code)) << code;
        // 0 is also the answer for a valid key that types nothing, so a caller cannot tell the two
        // apart.
        EXPECT_EQ(keyboard.GetKeyAsChar(code), 0) << code;
    }
    EXPECT_TRUE(keyboard.IsPressed(0));  // engine code 0 is the left mouse button
}

TEST_F(KeyboardFixture, AnyKeyIgnoresMouseButtonsAndCancel) {
    // These five are virtual keys 1 to 5, the ones AnyKey passes over. The second extra button, at
    // 6, is a mouse button too but is not left out.
    source.HoldOnly({Input::kVkLeftButton, Input::kVkRightButton, Input::kVkCancel, Input::kVkMiddleButton,
                     Input::kVkExtraButton1});
    keyboard.Update();
    EXPECT_FALSE(keyboard.AnyKey());
    source.HoldOnly({Input::kVkExtraButton2});  // virtual key 6 counts
    keyboard.Update();
    EXPECT_TRUE(keyboard.AnyKey());
}

TEST_F(KeyboardFixture, GetPressedAndTriggeredReportTheLowestCode) {
    int code = -1;
    // With no key held the scans return false, so a caller must check the result before using the
    // code.
    EXPECT_FALSE(keyboard.GetPressed(code));
    EXPECT_FALSE(keyboard.GetTriggered(code));

    // The left mouse button has engine code 0, the lowest of all, and would win if the scan
    // covered it.
    source.HoldOnly({Input::kVkSpace, Input::kVkA, Input::kVkLeftButton});
    keyboard.Update();
    ASSERT_TRUE(keyboard.GetPressed(code));
    EXPECT_EQ(code, Input::kKeySpace);  // Space 27 before A 53; mouse buttons are not scanned

    // Escape is code 22, below Space at 27, so it also wins the pressed scan although Space was
    // down first.
    source.HoldOnly({Input::kVkSpace, Input::kVkA, Input::kVkEscape});
    keyboard.Update();
    ASSERT_TRUE(keyboard.GetTriggered(code));
    EXPECT_EQ(code, Input::kKeyEscape);  // Space is held, no longer triggered
    ASSERT_TRUE(keyboard.GetPressed(code));
    EXPECT_EQ(code, Input::kKeyEscape);

    source.HoldOnly({Input::kVkControl});  // 0x11 is engine code 11, below the 0x15 repeats
    keyboard.Update();
    ASSERT_TRUE(keyboard.GetPressed(code));
    EXPECT_EQ(code, Input::kKeyControl);
}

TEST_F(KeyboardFixture, KeysTypeTheirCharacters) {
    struct Case {
        int code;
        bool shift;
        bool capsLock;
        bool numLock;
        char expected;
    };
    // Shift and Caps Lock cancel each other out for letters, and Caps Lock leaves digits alone.
    // The numpad digits and the decimal key type only with Num Lock on, while the numpad operators
    // ignore it. Codes 155 to 165 give the punctuation of a US keyboard. An expected 0 means the
    // key types no character.
    const Case cases[] = {
        {Input::kKeyA, false, false, false, 'a'},
        {Input::kKeyA, true, false, false, 'A'},
        {Input::kKeyA, false, true, false, 'A'},
        {Input::kKeyA, true, true, false, 'a'},
        {Input::kKeyA + 25, true, false, false, 'Z'},
        {Input::kKeyTab, false, false, false, '\t'},
        {Input::kKeyEnter, false, false, false, '\n'},
        {Input::kKeySpace, true, false, false, ' '},
        {Input::kKey0, false, false, false, '0'},
        {Input::kKey0, true, false, false, ')'},
        {Input::kKey0 + 1, true, false, false, '!'},
        {Input::kKey0 + 2, true, false, false, '@'},
        {Input::kKey0 + 6, true, false, false, '^'},
        {Input::kKey0 + 9, true, false, false, '('},
        {Input::kKey0 + 9, false, true, false, '9'},  // Caps Lock shifts letters only
        {Input::kKeyNumpad0 + 7, false, false, true, '7'},
        {Input::kKeyNumpad0 + 7, false, false, false, 0},
        {Input::kKeyDecimal, false, false, true, '.'},
        {Input::kKeyDecimal, false, false, false, 0},
        {Input::kKeyMultiply, false, false, false, '*'},
        {Input::kKeyAdd, false, false, false, '+'},
        {Input::kKeySeparator, false, false, true, 0},
        {Input::kKeySubtract, false, false, false, '-'},
        {Input::kKeyDivide, false, false, false, '/'},
        {155, false, false, false, ';'},
        {155, true, false, false, ':'},
        {156, true, false, false, '+'},
        {157, true, false, false, '<'},
        {158, true, false, false, '_'},
        {159, true, false, false, '>'},
        {160, false, false, false, '/'},
        {160, true, false, false, '?'},
        {161, true, false, false, '~'},
        {162, false, false, false, '['},
        {163, false, false, false, '\\'},
        {163, true, false, false, '|'},
        {164, true, false, false, '}'},
        {165, false, false, false, '\''},
        {165, true, false, false, '"'},
        {166, true, false, false, 0},
        {Input::kKeyEscape, false, false, false, 0},
        {Input::kKeyF1, false, false, false, 0},
    };
    for (const Case& c : cases) {
        // Every case sets up its whole input again. HoldOnly releases a Shift left from the case
        // before but does not touch the lock toggles, so both are set explicitly.
        source.HoldOnly({});
        if (c.shift) source.SetDown(Input::kVkRightShift, true);
        source.SetToggled(Input::kVkCapsLock, c.capsLock);
        source.SetToggled(Input::kVkNumLock, c.numLock);
        keyboard.Update();
        // The key asked about is never held down: the character depends on its code and on the
        // Shift and lock states, not on a press.
        EXPECT_EQ(keyboard.GetKeyAsChar(c.code), c.expected)
            << "code " << c.code << " shift " << c.shift << " caps " << c.capsLock << " num " << c.numLock;
    }
}

TEST_F(KeyboardFixture, ShiftForCharactersIsTheLeftOrRightShiftKey) {
    // The generic Shift (0x10) alone does not shift: the sides are what is read.
    source.HoldOnly({Input::kVkShift});
    keyboard.Update();
    EXPECT_EQ(keyboard.GetKeyAsChar(Input::kKeyA), 'a');
    // Left Shift is tried here and Right Shift in the character table above, so each side is shown
    // to work by itself.
    source.HoldOnly({Input::kVkShift, Input::kVkLeftShift});
    keyboard.Update();
    EXPECT_EQ(keyboard.GetKeyAsChar(Input::kKeyA), 'A');
}

TEST(Keyboard, ConstructorsAndCancelKey) {
    FakeInputSource source;
    KeyboardImp local(KeyboardImp::kLocal);
    EXPECT_EQ(local.GetCancelKey(), Input::kKeyEscape);
    // A keyboard built from a mode starts out ignoring input until an update finds no key held.
    EXPECT_TRUE(local.IsIgnoringInput());
    local.SetCancelKey(Input::kKeySpace);
    EXPECT_EQ(local.GetCancelKey(), Input::kKeySpace);

    // The lua_State constructor also makes a local keyboard, but with cancel key 0 and no start-up
    // wait.
    KeyboardImp scripted(static_cast<lua_State*>(nullptr));
    EXPECT_EQ(scripted.GetCancelKey(), 0);
    EXPECT_FALSE(scripted.IsIgnoringInput());
    EXPECT_EQ(scripted.GetMode(), KeyboardImp::kLocal);
    // A is down before the very first update, which a keyboard built with kLocal would ignore.
    source.HoldOnly({Input::kVkA});
    scripted.Update();  // not waiting for a release
    EXPECT_TRUE(scripted.IsPressed(Input::kKeyA));
}

TEST(Keyboard, NetworkKeyboardNeverPolls) {
    FakeInputSource source;
    source.HoldOnly({});
    KeyboardImp keyboard(KeyboardImp::kNetwork);
    // An update with nothing held would end a local keyboard's start-up wait, so the missing A
    // below cannot be put down to that wait.
    keyboard.Update();
    source.HoldOnly({Input::kVkA});
    keyboard.Update();
    EXPECT_FALSE(keyboard.IsPressed(Input::kKeyA));
    EXPECT_EQ(source.GetPollCount(), 0);
}

TEST(Keyboard, FactoriesPublishOnlyTheLocalKeyboard) {
    FakeInputSource source;
    // The published pointer is shared by the whole program, so this holds only if no keyboard
    // published earlier is still alive.
    ASSERT_EQ(Input::Keyboard::GetInstance(), nullptr);
    {
        Core::SmartPointer<Input::Keyboard> local = Input::Keyboard::Create();
        // The local smart pointer accounts for this single reference; publishing adds none.
        EXPECT_EQ(local->GetReferenceCount(), 1);
        EXPECT_EQ(Input::Keyboard::GetInstance(), local.Get());
        // Created while the local keyboard is published, and must not take its place. At the end
        // of the block it is destroyed first, then the local one, which withdraws the pointer.
        Core::SmartPointer<Input::Keyboard> remote = Input::Keyboard::CreateNetworkKeyboard();
        EXPECT_EQ(Input::Keyboard::GetInstance(), local.Get());
        // The factories return the Keyboard interface, so the casts reach the KeyboardImp behind
        // it to read the mode.
        EXPECT_EQ(static_cast<KeyboardImp*>(remote.Get())->GetMode(), KeyboardImp::kNetwork);
        EXPECT_EQ(static_cast<KeyboardImp*>(local.Get())->GetMode(), KeyboardImp::kLocal);
    }
    // The published pointer is not counted; it must not outlive the keyboard.
    EXPECT_EQ(Input::Keyboard::GetInstance(), nullptr);
}

} // namespace
