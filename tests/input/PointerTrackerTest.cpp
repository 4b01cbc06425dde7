// The pointer from a window's events: positions taken a poll at a time, a press that
// waits until the cursor was reported where it happened, short clicks kept, placing and
// focus loss.
#include "input/PointerTracker.h"
#include "input/VirtualKeys.h"

#include <gtest/gtest.h>

namespace {

using Input::PointerTracker;

// Two distinct non-null values are enough to tell one window from another; a null handle means no
// window, and events carrying it are dropped.
Input::WindowHandle const kTrackedWindow = reinterpret_cast<Input::WindowHandle>(0x1000);
Input::WindowHandle const kOtherTrackedWindow = reinterpret_cast<Input::WindowHandle>(0x2000);
constexpr int kLeftKey = Input::kVkLeftButton;
constexpr int kRightKey = Input::kVkRightButton;

struct PointerState {
    Input::WindowHandle window;
    int x, y;
    bool left;
};

PointerState ReadPointer(const PointerTracker& tracker) {
    return {tracker.GetWindow(), tracker.GetX(), tracker.GetY(), tracker.IsButtonDown(kLeftKey)};
}

// The checks are non-fatal so that one wrong step reports every field that differs, with the label
// naming the step in a longer scenario.
void ExpectPointerAt(const PointerTracker& tracker, PointerState expected, const char* when) {
    const PointerState seen = ReadPointer(tracker);
    EXPECT_EQ(seen.window, expected.window) << when;
    EXPECT_EQ(seen.x, expected.x) << when;
    EXPECT_EQ(seen.y, expected.y) << when;
    EXPECT_EQ(seen.left, expected.left) << when;
}

// Successive motions collapse into one pending entry that keeps the last place, (300, 200).
// HasPosition stays false until a poll takes it, and a poll with nothing pending keeps the earlier
// position.
TEST(PointerTracker, MotionIsTakenAtThePollAndOnlyItsLastPlaceCounts) {
    PointerTracker tracker;
    EXPECT_FALSE(tracker.HasPosition());
    tracker.OnMotion(kTrackedWindow, 10, 20);
    tracker.OnMotion(kTrackedWindow, 11, 21);
    tracker.OnMotion(kTrackedWindow, 300, 200);
    EXPECT_EQ(tracker.GetPendingCount(), 1u);
    EXPECT_FALSE(tracker.HasPosition()) << "nothing before the poll";
    tracker.Poll();
    ASSERT_TRUE(tracker.HasPosition());
    ExpectPointerAt(tracker, {kTrackedWindow, 300, 200, false}, "after the poll");
    tracker.Poll();
    ExpectPointerAt(tracker, {kTrackedWindow, 300, 200, false}, "stays without motion");
}

// A press is compared with the position taken by the last poll. If the window or the point
// differs, that poll only moves the pointer and the press stays queued for the next one, so
// whoever reads the state sees the cursor arrive before the button goes down.
TEST(PointerTracker, APressThatComesWithAMoveWaitsOnePollForTheCursor) {
    PointerTracker tracker;
    tracker.OnMotion(kTrackedWindow, 50, 60);
    tracker.Poll();

    // Moved and pressed between two frames: the cursor goes there first.
    tracker.OnMotion(kTrackedWindow, 400, 300);
    tracker.OnButton(kTrackedWindow, 400, 300, kLeftKey, true);
    tracker.Poll();
    ExpectPointerAt(tracker, {kTrackedWindow, 400, 300, false}, "first poll: moved, not yet pressed");
    tracker.Poll();
    ExpectPointerAt(tracker, {kTrackedWindow, 400, 300, true}, "second poll: pressed where the cursor is");

    // A press where the cursor already was is taken at once; so is a release anywhere.
    tracker.OnButton(kTrackedWindow, 400, 300, kLeftKey, false);
    // A release does not wait for the cursor, so this motion and the release before it are both
    // taken by one poll.
    tracker.OnMotion(kTrackedWindow, 410, 300);
    tracker.Poll();
    ExpectPointerAt(tracker, {kTrackedWindow, 410, 300, false}, "released and moved");
    tracker.OnButton(kTrackedWindow, 410, 300, kLeftKey, true);
    tracker.Poll();
    ExpectPointerAt(tracker, {kTrackedWindow, 410, 300, true}, "pressed in place");

    // A press in another window is a move too.
    tracker.OnButton(kTrackedWindow, 410, 300, kLeftKey, false);
    // Polling the release first leaves the press in the other window as the only pending event.
    // Its coordinates are unchanged, so the window alone causes the wait.
    tracker.Poll();
    tracker.OnButton(kOtherTrackedWindow, 410, 300, kLeftKey, true);
    tracker.Poll();
    ExpectPointerAt(tracker, {kOtherTrackedWindow, 410, 300, false}, "other window, first poll");
    tracker.Poll();
    ExpectPointerAt(tracker, {kOtherTrackedWindow, 410, 300, true}, "other window, second poll");

    // Before any report the cursor was nowhere: the first press is taken at once (a button
    // held while the mouse starts must be seen).
    PointerTracker fresh;
    fresh.OnMotion(kTrackedWindow, 1, 1);
    fresh.OnButton(kTrackedWindow, 5, 6, kLeftKey, true);
    fresh.Poll();
    ExpectPointerAt(fresh, {kTrackedWindow, 5, 6, true}, "fresh tracker");
}

// Taking the press and release in one poll would hide the click, so the poll stops before the
// release. The right press queued behind it stays too, because letting it overtake would reorder
// the events; the second poll takes both and empties the queue.
TEST(PointerTracker, AClickBetweenTwoPollsIsDownForOnePoll) {
    PointerTracker tracker;
    tracker.OnMotion(kTrackedWindow, 7, 8);
    tracker.Poll();
    tracker.OnButton(kTrackedWindow, 7, 8, kLeftKey, true);
    tracker.OnButton(kTrackedWindow, 7, 8, kLeftKey, false);
    tracker.OnButton(kTrackedWindow, 7, 8, kRightKey, true);
    tracker.Poll();
    EXPECT_TRUE(tracker.IsButtonDown(kLeftKey));
    EXPECT_FALSE(tracker.IsButtonDown(kRightKey)) << "what came after the held release waits with it, in order";
    tracker.Poll();
    EXPECT_FALSE(tracker.IsButtonDown(kLeftKey));
    EXPECT_TRUE(tracker.IsButtonDown(kRightKey));
    EXPECT_EQ(tracker.GetPendingCount(), 0u);
}

// ReleaseAll has to cover two kinds of button: left, already down as of the last poll, and right,
// whose press is still queued. Looking only at the polled state would leave right stuck down once
// its press was taken.
TEST(PointerTracker, FocusLossReleasesWhatIsHeldOrPressedSinceThePoll) {
    PointerTracker tracker;
    tracker.ReleaseAll();
    EXPECT_EQ(tracker.GetPendingCount(), 0u) << "nothing to release before any event";

    tracker.OnMotion(kTrackedWindow, 1, 2);
    tracker.OnButton(kTrackedWindow, 1, 2, kLeftKey, true);
    tracker.Poll();
    tracker.Poll();
    ASSERT_TRUE(tracker.IsButtonDown(kLeftKey));
    tracker.OnButton(kTrackedWindow, 1, 2, kRightKey, true);
    tracker.ReleaseAll();
    // A queued press and its release need separate polls, so only the state after several polls is
    // checked, not the one right after ReleaseAll.
    for (int poll = 0; poll < 3; ++poll) tracker.Poll();
    EXPECT_FALSE(tracker.IsButtonDown(kLeftKey));
    EXPECT_FALSE(tracker.IsButtonDown(kRightKey));
}

// Place acts without a poll and discards the queued motion to (120, 130), which would otherwise
// pull the pointer back. The queued press survives but loses its own point: the next poll takes it
// at (5, 5), with no extra wait for a move.
TEST(PointerTracker, PlacingDropsStaleMotionButKeepsButtons) {
    PointerTracker tracker;
    tracker.OnMotion(kTrackedWindow, 100, 100);
    tracker.Poll();
    tracker.OnMotion(kTrackedWindow, 120, 130);
    tracker.OnButton(kTrackedWindow, 120, 130, kLeftKey, true);
    tracker.Place(kTrackedWindow, 5, 5);
    ExpectPointerAt(tracker, {kTrackedWindow, 5, 5, false}, "placed at once");
    tracker.Poll();
    ExpectPointerAt(tracker, {kTrackedWindow, 5, 5, true}, "the press counts, at the placed point");
}

TEST(PointerTracker, EventsOfNoWindowOrOtherButtonsAreIgnored) {
    PointerTracker tracker;
    tracker.OnMotion(nullptr, 1, 1);
    tracker.OnButton(nullptr, 1, 1, kLeftKey, true);
    // Here the window is valid and only the key is wrong: Enter is not a mouse button, so the
    // event is not queued and its point is not taken either.
    tracker.OnButton(kTrackedWindow, 1, 1, Input::kVkEnter, true);
    tracker.Place(nullptr, 1, 1);
    EXPECT_EQ(tracker.GetPendingCount(), 0u);
    tracker.Poll();
    EXPECT_FALSE(tracker.HasPosition());
    EXPECT_FALSE(tracker.IsButtonDown(Input::kVkEnter));
}

// The loop makes 2000 events, and the button event between any two motions keeps them from
// collapsing into one, so only the limit holds the queue down.
TEST(PointerTracker, EventsNobodyPollsAreBounded) {
    PointerTracker tracker;
    for (int click = 0; click < 1000; ++click) {
        tracker.OnMotion(kTrackedWindow, click, 0);
        tracker.OnButton(kTrackedWindow, click, 0, kLeftKey, click % 2 == 0);
    }
    EXPECT_LE(tracker.GetPendingCount(), 256u);
    // The oldest were taken as they were pushed out, in order.
    EXPECT_EQ(tracker.GetX(), 999 - static_cast<int>(tracker.GetPendingCount()) / 2);
}

} // namespace
