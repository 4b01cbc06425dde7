// The mouse through an injected source: client positions with the origin at the bottom
// left, settling after creation and reset, button records and the changed-button lists.
#include "input/MouseImp.h"
#include "input/VirtualKeys.h"
#include "tests/input/FakeInputSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MouseTestFile {

namespace {

using Input::KeyRecord;
using Input::MouseImp;
using InputTest::FakeInputSource;

// Any non-null handle stands for the window; the fake source answers its client area.
Input::WindowHandle const kWindow = reinterpret_cast<Input::WindowHandle>(0x1000);

// An 800 x 600 client area whose top-left pixel is at screen (100, 50).
struct MouseFixture : ::testing::Test {
    // Members are built in declaration order and destroyed in reverse, so the source exists before
    // the mouse is constructed and outlives it. Keep this order: the mouse is never handed the
    // source, yet its readings come from it.
    FakeInputSource source;
    MouseImp mouse{MouseImp::kLocal};

    // The window must be set before settling, because client positions are measured from its
    // client area. Settle's ASSERT returns only from Settle itself, but a fatal failure during
    // SetUp still makes GoogleTest skip the test body, so no test runs on a mouse that is still
    // ignoring its buttons.
    void SetUp() override {
        source.SetClientArea(100, 50, 800, 600);
        mouse.SetWindow(kWindow);
        Settle(mouse);
    }
    // Updates with nothing held until settling ends (the previous check of another mouse
    // may have seen another position, which costs one update).
    static void Settle(MouseImp& target) {
        // The cap of three keeps a mouse that never settles from hanging the test; the assertion
        // after the loop then reports it.
        for (int update = 0; update < 3 && target.IsSettling(); ++update) target.Update();
        ASSERT_FALSE(target.IsSettling());
    }
    // Four places, one each for pressed, triggered, down and up, with a dash for a flag that is
    // clear: "PTD-" is the first frame of a press and "---U" the frame of a release.
    std::string Flags(int button) { return InputTest::FlagString(mouse, button); }
};

// With the client area at (100, 50), x is screenX - 100 and y is 649 - screenY, each then clamped
// to 0..799 and 0..599. Screen (500, 350) gives (400, 299). IsInWindow is judged before the clamp:
// (900, 350) reads as x 799, the same as a real edge pixel, yet is outside.
TEST_F(MouseFixture, PositionsAreClientPixelsFromTheBottomLeftClamped) {
    struct Case {
        int screenX, screenY;
        int x, y;
        bool inWindow;
    };
    const Case cases[] = {
        {100, 50, 0, 599, true},     // top-left pixel
        {899, 649, 799, 0, true},    // bottom-right pixel
        {100, 649, 0, 0, true},      // bottom-left pixel
        {500, 350, 400, 299, true},
        {900, 350, 799, 299, false}, // right edge is outside
        {500, 650, 400, 0, false},   // bottom edge is outside
        {99, 49, 0, 599, false},
        {-5000, -5000, 0, 599, false},
        {5000, 5000, 799, 0, false},
    };
    for (const Case& c : cases) {
        source.MoveCursor(c.screenX, c.screenY);
        mouse.Update();
        // No case expects -1, so a call that failed to write its outputs would show up here.
        int x = -1, y = -1;
        mouse.GetPositionXY(x, y);
        EXPECT_EQ(x, c.x) << c.screenX << "," << c.screenY;
        EXPECT_EQ(y, c.y) << c.screenX << "," << c.screenY;
        EXPECT_EQ(mouse.GetPositionX(), c.x);
        EXPECT_EQ(mouse.GetPositionY(), c.y);
        EXPECT_EQ(mouse.GetPosition(), Math::Point2D(static_cast<float>(c.x), static_cast<float>(c.y)));
        EXPECT_EQ(mouse.IsInWindow(), c.inWindow) << c.screenX << "," << c.screenY;
    }
}

// The getters return what the last Update stored. Screen (110, 60) becomes (10, 589); reading the
// cursor live after the second move would give (400, 149) instead.
TEST_F(MouseFixture, PositionIsTakenAtTheUpdate) {
    source.MoveCursor(110, 60);
    mouse.Update();
    source.MoveCursor(500, 500);  // not yet polled
    EXPECT_EQ(mouse.GetPositionX(), 10);
    EXPECT_EQ(mouse.GetPositionY(), 589);
}

// The source could answer a client area, but without SetWindow the mouse has no window to measure
// from, so it reports (0, 0) and outside rather than raw screen coordinates.
TEST(Mouse, WithoutAWindowThePositionIsTheOrigin) {
    FakeInputSource source;
    source.SetClientArea(0, 0, 800, 600);
    source.MoveCursor(300, 300);
    MouseImp mouse(MouseImp::kLocal);
    mouse.Update();
    int x = -1, y = -1;
    mouse.GetPositionXY(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(mouse.IsInWindow());
    mouse.SetPosition(10, 10);  // nothing to place it in
    int cursorX = 0, cursorY = 0;
    // The mouse reads (0, 0) with or without a successful placement, so the check is made on the
    // system cursor, which must still be where the test put it.
    source.GetCursorPosition(cursorX, cursorY);
    EXPECT_EQ(cursorX, 300);
    EXPECT_EQ(cursorY, 300);
}

// SetPosition takes client pixels from the bottom left and runs the conversion backwards: (0, 0)
// goes to screen (100, 649), and (799, 599) to (899, 50). The mouse's own position is read after
// the next Update, which also counts the placement as movement.
TEST_F(MouseFixture, SetPositionPlacesTheSystemCursor) {
    mouse.SetPosition(0, 0);
    int screenX = 0, screenY = 0;
    source.GetCursorPosition(screenX, screenY);
    EXPECT_EQ(screenX, 100);
    EXPECT_EQ(screenY, 649);  // the bottom-left pixel
    mouse.Update();
    EXPECT_EQ(mouse.GetPosition(), Math::Point2D(0.0f, 0.0f));
    EXPECT_TRUE(mouse.IsMoved());

    mouse.SetPosition(799, 599);
    mouse.Update();
    EXPECT_EQ(mouse.GetPosition(), Math::Point2D(799.0f, 599.0f));
}

// Movement is a comparison of two consecutive updates, not a latch: the second update finds the
// cursor still at (200, 200) and clears the flag.
TEST_F(MouseFixture, MovedReportsAChangeSinceThePreviousUpdate) {
    source.MoveCursor(200, 200);
    mouse.Update();
    EXPECT_TRUE(mouse.IsMoved());
    mouse.Update();
    EXPECT_FALSE(mouse.IsMoved());
}

TEST_F(MouseFixture, ButtonFlagsFollowTheButtonsFrameByFrame) {
    struct Step {
        std::vector<int> held;
        const char* left;
        const char* middle;
        const char* right;
    };
    // Each step continues from the one before, so their order matters. Left is held through frames
    // 0 and 1, which is why T and D vanish in frame 1 while P stays; frame 2 releases left and
    // right in the same update that presses middle.
    const Step steps[] = {
        {{Input::kVkLeftButton}, "PTD-", "----", "----"},
        {{Input::kVkLeftButton, Input::kVkRightButton}, "P---", "----", "PTD-"},
        {{Input::kVkMiddleButton}, "---U", "PTD-", "---U"},
        {{}, "----", "---U", "----"},
        {{}, "----", "----", "----"},
    };
    int frame = 0;
    for (const Step& step : steps) {
        // Clearing and re-pressing both happen between two updates, so a button held across steps
        // never looks released to the mouse.
        source.HoldOnly({});
        for (int key : step.held) source.SetDown(key, true);
        mouse.Update();
        EXPECT_EQ(Flags(0), step.left) << "frame " << frame;
        EXPECT_EQ(Flags(1), step.middle) << "frame " << frame;
        EXPECT_EQ(Flags(2), step.right) << "frame " << frame;
        ++frame;
    }
    // Only 0, 1 and 2 are buttons. Numbers on either side must answer false from all four queries
    // instead of indexing past the records.
    for (int button : {-1, 3, 255}) {
        EXPECT_FALSE(mouse.IsPressed(button));
        EXPECT_FALSE(mouse.IsTriggered(button));
        EXPECT_FALSE(mouse.IsDown(button));
        EXPECT_FALSE(mouse.IsUp(button));
    }
}

TEST_F(MouseFixture, ChangedListsRunFromTheFirstChangedButtonToTheLast) {
    struct Case {
        std::vector<int> held;
        std::vector<std::uint8_t> listed;
    };
    // Every case is the frame after the previous one. Releasing middle is listed because its up
    // flag is set, and the next empty case lists nothing because that flag lasts one frame. In the
    // last case right is merely still held, but left went down, so the run starts at 0 and takes
    // in the idle middle button.
    const Case cases[] = {
        {{Input::kVkMiddleButton}, {1, 2}},  // middle alone: middle and an all-zero right
        {{}, {1, 2}},                        // middle released
        {{}, {}},
        {{Input::kVkRightButton}, {2}},
        {{Input::kVkRightButton, Input::kVkLeftButton}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        source.HoldOnly({});
        for (int key : c.held) source.SetDown(key, true);
        mouse.Update();
        Input::MousePositionRecord position;
        // Fresh vectors are needed for each case: a snapshot with no buttons to report leaves the
        // caller's vectors as they were, so reused ones would show the previous case's list.
        std::vector<std::uint8_t> buttons;
        std::vector<KeyRecord> records;
        mouse.GetReplaySnapshot(position, buttons, records);
        EXPECT_EQ(buttons, c.listed);
        // This has to be fatal, as the loop below uses one index for both vectors.
        ASSERT_EQ(records.size(), buttons.size());
        for (std::size_t index = 0; index < buttons.size(); ++index) {
            EXPECT_EQ(records[index], mouse.GetButtonRecord(buttons[index]));
        }
    }
    // The first update reports the releases of left and right, the second leaves all three records
    // empty, so the middle press that follows is the only change.
    source.HoldOnly({});
    mouse.Update();
    mouse.Update();
    source.HoldOnly({Input::kVkMiddleButton});
    mouse.Update();
    Input::MousePositionRecord position;
    std::vector<std::uint8_t> buttons;
    std::vector<KeyRecord> records;
    ASSERT_TRUE(mouse.GetReplaySnapshot(position, buttons, records));
    EXPECT_EQ(records[1], KeyRecord());  // the right button, listed only because it follows
}

// Settling lasts as long as the button is held, however many updates pass. The update that sees it
// released ends settling without an up flag, since no press was ever reported; only a new press
// counts.
TEST(Mouse, ButtonHeldAtCreationIsNotReportedUntilReleased) {
    FakeInputSource source;
    source.SetClientArea(0, 0, 800, 600);
    source.HoldOnly({Input::kVkLeftButton});
    MouseImp mouse(MouseImp::kLocal);
    mouse.SetWindow(kWindow);
    for (int update = 0; update < 5; ++update) {
        mouse.Update();
        EXPECT_FALSE(mouse.IsPressed(0));
        EXPECT_TRUE(mouse.IsSettling());
    }
    source.HoldOnly({});
    mouse.Update();
    EXPECT_FALSE(mouse.IsSettling());
    EXPECT_FALSE(mouse.IsUp(0));
    source.HoldOnly({Input::kVkLeftButton});
    mouse.Update();
    EXPECT_TRUE(mouse.IsTriggered(0));
}

// Reset drops the reported state at once but cannot release the physical button, so the mouse must
// settle again or the held right button would come back as a new press.
TEST_F(MouseFixture, ResetClearsButtonsAndSettlesAgain) {
    source.HoldOnly({Input::kVkRightButton});
    mouse.Update();
    ASSERT_TRUE(mouse.IsPressed(2));
    source.MoveCursor(300, 300);
    mouse.Reset();
    EXPECT_FALSE(mouse.IsPressed(2));
    EXPECT_FALSE(mouse.IsMoved());
    EXPECT_TRUE(mouse.IsSettling());
    mouse.Update();  // the position read at reset differs from the last check's: ignored
    mouse.Update();  // still ignored: the button is held
    EXPECT_TRUE(mouse.IsSettling());
    {
        // The game sees no button, and neither does a replay.
        Input::MousePositionRecord position;
        std::vector<std::uint8_t> buttons;
        std::vector<KeyRecord> records;
        EXPECT_FALSE(mouse.GetReplaySnapshot(position, buttons, records));
        EXPECT_TRUE(buttons.empty());
    }
    // The cursor has stayed at (300, 300) and nothing is held any more, so this single update is
    // enough to end settling.
    source.HoldOnly({});
    mouse.Update();
    EXPECT_FALSE(mouse.IsSettling());
    EXPECT_FALSE(mouse.IsMoved());  // the reset took the position, so nothing moved
}

TEST_F(MouseFixture, CursorVisibilityGoesToTheSystem) {
    mouse.ShowCursor(false);
    EXPECT_FALSE(source.IsCursorVisible());
    EXPECT_FALSE(mouse.IsCursorVisible());
    mouse.ShowCursor(true);
    EXPECT_TRUE(mouse.IsCursorVisible());
}

// A network mouse drops the window it is given and leaves the machine's cursor alone. The poll
// count of zero matters most: unpressed buttons alone could also mean a mouse that polls but is
// still settling.
TEST(Mouse, NetworkMouseIgnoresTheMachine) {
    FakeInputSource source;
    source.SetClientArea(0, 0, 800, 600);
    MouseImp mouse(MouseImp::kNetwork);
    mouse.SetWindow(kWindow);
    EXPECT_EQ(mouse.GetWindow(), nullptr);
    source.HoldOnly({Input::kVkLeftButton});
    mouse.Update();
    mouse.Update();
    EXPECT_FALSE(mouse.IsPressed(0));
    EXPECT_EQ(source.GetPollCount(), 0);
    mouse.ShowCursor(false);
    EXPECT_TRUE(source.IsCursorVisible());
    EXPECT_FALSE(mouse.IsCursorVisible());  // the remote state's flag, not the machine's
}

TEST(Mouse, ScriptConstructorLeavesEverythingZero) {
    FakeInputSource source;
    source.MoveCursor(40, 40);
    source.HoldOnly({Input::kVkLeftButton});
    // The cast selects the constructor that takes a Lua state. Unlike the one taking kLocal, it
    // starts without settling, and buttons are read even though no window is set.
    MouseImp mouse(static_cast<lua_State*>(nullptr));
    EXPECT_EQ(mouse.GetMode(), MouseImp::kLocal);
    EXPECT_FALSE(mouse.IsSettling());
    EXPECT_EQ(mouse.GetWindow(), nullptr);
    mouse.Update();  // no settling: the held button counts at once
    EXPECT_TRUE(mouse.IsTriggered(0));
}

TEST(Mouse, FactoriesPublishOnlyTheLocalMouse) {
    FakeInputSource source;
    ASSERT_EQ(Input::Mouse::GetInstance(), nullptr);
    {
        Core::SmartPointer<Input::Mouse> local = Input::Mouse::Create();
        // The returned pointer holds the only reference, so publishing the mouse does not keep it
        // alive. Leaving the block destroys it, and GetInstance must then return null rather than
        // a dangling pointer.
        EXPECT_EQ(local->GetReferenceCount(), 1);
        Core::SmartPointer<Input::Mouse> remote = Input::Mouse::CreateNetworkMouse();
        EXPECT_EQ(Input::Mouse::GetInstance(), local.Get());
        EXPECT_EQ(static_cast<MouseImp*>(remote.Get())->GetMode(), MouseImp::kNetwork);
    }
    EXPECT_EQ(Input::Mouse::GetInstance(), nullptr);
}

} // namespace

} // namespace MouseTestFile
