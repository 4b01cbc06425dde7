// The host's log of refused relays: one line an address a second, whichever players of the
// address were refused, with every refusal counted in some line.
#include "network/RelayRefusalLog.h"

#include <gtest/gtest.h>

#include <string>

namespace RelayRefusalLogTestFile {

namespace {

using Kelvane::RelayRefusalLog;

constexpr std::uint32_t kHere = 0x7F000001u;
constexpr std::uint32_t kThere = 0x7F000002u;

TEST(RelayRefusalLog, AnAddressGetsOneLineASecondAndItsHeldBackRefusalsInTheNext) {
    RelayRefusalLog log;
    log.Note(kHere, 5, 3);
    std::vector<RelayRefusalLog::Line> lines = log.TakeLinesToWrite(0.0);
    ASSERT_EQ(lines.size(), 1u);  // the first at once
    EXPECT_EQ(lines[0].address, kHere);
    EXPECT_EQ(lines[0].player, 5u);
    EXPECT_EQ(lines[0].players, 1u);
    EXPECT_EQ(lines[0].count, 3u);

    // New players of the same machine within the second wait; another machine does not.
    log.Note(kHere, 6, 1);
    log.Note(kHere, 7, 2);
    log.Note(kThere, 9, 1);
    lines = log.TakeLinesToWrite(500.0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].address, kThere);
    EXPECT_TRUE(log.TakeLinesToWrite(999.0).empty());
    lines = log.TakeLinesToWrite(1000.0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].address, kHere);
    EXPECT_EQ(lines[0].player, 7u);
    EXPECT_EQ(lines[0].players, 2u);
    EXPECT_EQ(lines[0].count, 3u);

    // A quiet machine is forgotten once its next line could go at once.
    EXPECT_TRUE(log.TakeLinesToWrite(2000.0).empty());
    EXPECT_EQ(log.GetSize(), 0u);
    log.Note(kHere, 8, 1);
    EXPECT_EQ(log.TakeLinesToWrite(2000.0).size(), 1u);
    log.Clear();
    EXPECT_EQ(log.GetSize(), 0u);
}

// A machine that joins as a new player every 300 ms and is refused each time, written out
// every 100 ms for a minute (one tick of a host frame): 61 lines at most, every refusal in them.
TEST(RelayRefusalLog, ARejoinLoopIsLoggedOnceASecond) {
    for (const double period : {100.0, 300.0, 1000.0, 1700.0}) {
        RelayRefusalLog log;
        std::uint64_t noted = 0, logged = 0;
        std::size_t lines = 0;
        std::uint32_t player = 100;
        double nextJoin = 0.0;
        for (double now = 0.0; now <= 60000.0; now += 100.0) {
            if (now >= nextJoin) {
                log.Note(kHere, ++player, 2);
                noted += 2;
                nextJoin += period;
            }
            for (const RelayRefusalLog::Line& line : log.TakeLinesToWrite(now)) {
                ++lines;
                logged += line.count;
            }
        }
        for (const RelayRefusalLog::Line& line : log.TakeLinesToWrite(61000.0)) {
            ++lines;
            logged += line.count;
        }
        EXPECT_LE(lines, 62u) << "a new player every " << period << " ms";
        EXPECT_EQ(logged, noted) << "a new player every " << period << " ms";
    }
}

TEST(RelayRefusalLog, ALineNamesOnePlayerOrCountsThePlayersOfTheMachine) {
    EXPECT_EQ(RelayRefusalLog::Describe({kHere, 5, 1, 1}, 1000.0, 2000.0),
              "The host did not relay 1 message of player 5: over its allowance of 1000 bytes a second (2000 at "
              "once).");
    EXPECT_EQ(RelayRefusalLog::Describe({kHere, 9, 3, 7}, 1000.0, 2000.0),
              "The host did not relay 7 messages of 3 players from one machine, the last of them player 9: over its "
              "allowance of 1000 bytes a second (2000 at once).");
}

} // namespace

} // namespace RelayRefusalLogTestFile
