// The way back from full screen, look by look, against the window managers a desktop has:
// one that frames the window late, one that fell behind and carries out older switches
// after the window arrived, one that tiles, one that answers nothing, and none at all.
#include "platform/ReturnCourse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ReturnCourseTestFile {

using PAL::ReturnCourse;
using PAL::ReturnStep;

constexpr int kX = 113;
constexpr int kY = 104;

struct Look {
    std::uint64_t ms;
    int x;
    int y;
    bool settled;
    ReturnStep expected;
    // Where a MoveAgain asks the client area to go.
    int askX = kX;
    int askY = kY;
};

struct Manager {
    const char* name;
    std::vector<Look> looks;
};

const char* StepName(ReturnStep step) {
    switch (step) {
    case ReturnStep::Wait: return "Wait";
    case ReturnStep::MoveAgain: return "MoveAgain";
    case ReturnStep::Arrived: return "Arrived";
    case ReturnStep::GiveUp: return "GiveUp";
    }
    return "?";
}

// The usual way back: the manager puts the frame where the client area was asked (one
// title bar too low), then the frame's size is known, the move asked again lands, and the
// return ends once the window has stayed there.
const Manager kFramesLate{"frames late",
                          {{0, kX + 1, kY + 20, false, ReturnStep::Wait},
                           {200, kX + 1, kY + 20, true, ReturnStep::MoveAgain},
                           {210, kX, kY, true, ReturnStep::Wait},
                           {500, kX, kY, true, ReturnStep::Wait},
                           {709, kX, kY, true, ReturnStep::Wait},
                           {710, kX, kY, true, ReturnStep::Arrived}}};

// A manager that fell behind: the window reaches its place while older switches are still
// to be carried out, which then move it off by its frame; from then on the manager takes
// the place asked for the client area's, so the move asked does nothing, and no event
// follows. Asked again after a while, off by the miss, it lands.
const Manager kFellBehind{"fell behind",
                          {{0, 0, 0, false, ReturnStep::Wait},
                           {60, kX - 1, kY - 20, true, ReturnStep::MoveAgain},
                           {120, kX, kY, true, ReturnStep::Wait},
                           {400, kX - 1, kY - 20, true, ReturnStep::MoveAgain},
                           {500, kX - 1, kY - 20, true, ReturnStep::Wait},
                           {899, kX - 1, kY - 20, true, ReturnStep::Wait},
                           {900, kX - 1, kY - 20, true, ReturnStep::MoveAgain, kX + 1, kY + 20},
                           {950, kX, kY, true, ReturnStep::Wait},
                           {1450, kX, kY, true, ReturnStep::Arrived}}};

// A tiling manager answers every move by putting the window back in its tile: after eight
// such answers it is let have its way.
Manager Tiling() {
    Manager manager{"tiling", {{0, 0, 0, true, ReturnStep::Wait}}};
    for (int answer = 1; answer <= ReturnCourse::kMostAnsweredMoves + 1; ++answer) {
        const ReturnStep expected =
            answer <= ReturnCourse::kMostAnsweredMoves ? ReturnStep::MoveAgain : ReturnStep::GiveUp;
        // The window is shaken back into its tile: another place each time, then the tile.
        manager.looks.push_back({static_cast<std::uint64_t>(answer) * 20u, answer % 2, 0, true, expected});
    }
    return manager;
}

// A manager that answers nothing (stopped, or one that ignores moves): the move is asked
// again every half second, more often than the answered moves a tiling manager gets, and
// given up when nothing has changed for ten seconds.
Manager Silent() {
    Manager manager{"silent", {{0, 0, 0, false, ReturnStep::Wait}}};
    for (std::uint64_t ms = 250; ms < ReturnCourse::kPatienceMs; ms += 250) {
        const bool askAgain = ms % ReturnCourse::kAskAgainMs == 0;
        manager.looks.push_back({ms, 0, 0, false, askAgain ? ReturnStep::MoveAgain : ReturnStep::Wait});
    }
    manager.looks.push_back({ReturnCourse::kPatienceMs, 0, 0, false, ReturnStep::GiveUp});
    return manager;
}

// No manager: the window lands at its place at once and no frame ever comes.
const Manager kNoManager{"no manager",
                         {{0, kX, kY, false, ReturnStep::Wait},
                          {ReturnCourse::kQuietMs, kX, kY, false, ReturnStep::Wait},
                          {ReturnCourse::kPatienceMs - 1, kX, kY, false, ReturnStep::Wait},
                          {ReturnCourse::kPatienceMs, kX, kY, false, ReturnStep::Arrived}}};

TEST(ReturnCourse, EachManagerGetsTheWindowBackOrHasItsWay) {
    for (const Manager& manager : {kFramesLate, kFellBehind, Tiling(), Silent(), kNoManager}) {
        SCOPED_TRACE(manager.name);
        ReturnCourse course;
        course.Begin(kX, kY, 0);
        for (const Look& look : manager.looks) {
            PAL::PlaceSighting seen;
            seen.x = look.x;
            seen.y = look.y;
            seen.settled = look.settled;
            const ReturnStep step = course.Look(seen, look.ms);
            EXPECT_STREQ(StepName(step), StepName(look.expected))
                << "at " << look.ms << " ms, the window at (" << look.x << ", " << look.y << ")"
                << (look.settled ? " framed" : "");
            if (step != look.expected) break;
            if (step == ReturnStep::MoveAgain) {
                EXPECT_EQ(course.AskX(), look.askX) << "at " << look.ms << " ms";
                EXPECT_EQ(course.AskY(), look.askY) << "at " << look.ms << " ms";
            }
        }
    }
}

// A new return starts afresh: the moves answered on an earlier way back do not count.
TEST(ReturnCourse, ANewReturnForgetsTheMovesOfTheLastOne) {
    ReturnCourse course;
    PAL::PlaceSighting seen;
    seen.settled = true;
    for (int round = 0; round < 2; ++round) {
        course.Begin(kX, kY, 1000u * round);
        for (int answer = 0; answer <= ReturnCourse::kMostAnsweredMoves; ++answer) {
            seen.x = answer;
            EXPECT_EQ(course.Look(seen, 1000u * round + answer), answer == 0 ? ReturnStep::Wait : ReturnStep::MoveAgain)
                << "round " << round << ", answer " << answer;
        }
    }
}

} // namespace ReturnCourseTestFile
