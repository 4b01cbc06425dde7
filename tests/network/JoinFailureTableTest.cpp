// The lockout of password guessers: bounded, and no crowd of other addresses lifts it.
#include "network/JoinFailureTable.h"

#include <gtest/gtest.h>

namespace {

using Kelvane::JoinFailureTable;

constexpr std::uint32_t kGuesser = 0x0A000001u;

TEST(JoinFailureTable, AnAddressIsLockedOutAfterItsFailuresUntilTheLockoutEnds) {
    JoinFailureTable table;
    table.SetLimit(3, 1000.0);
    for (int failure = 0; failure < 2; ++failure) table.NoteFailure(kGuesser, 10.0 * failure);
    EXPECT_FALSE(table.IsLockedOut(kGuesser, 30.0));
    table.NoteFailure(kGuesser, 40.0);
    EXPECT_TRUE(table.IsLockedOut(kGuesser, 41.0));
    EXPECT_TRUE(table.IsLockedOut(kGuesser, 1039.0));
    EXPECT_FALSE(table.IsLockedOut(0x0A000002u, 41.0));
    // Run out: the address starts again from nothing.
    EXPECT_FALSE(table.IsLockedOut(kGuesser, 1040.0));
    EXPECT_EQ(table.GetSize(), 0u);
    table.NoteFailure(kGuesser, 1100.0);
    EXPECT_FALSE(table.IsLockedOut(kGuesser, 1101.0));
}

TEST(JoinFailureTable, FailuresFromManyOtherAddressesDoNotLiftALockout) {
    JoinFailureTable table;  // the default capacity, 1024 addresses
    table.SetLimit(5, 60000.0);
    // The guesser has the lowest address and the oldest entry: the two ways a full table
    // could choose wrongly.
    const std::uint32_t lowest = 1;
    for (int failure = 0; failure < 5; ++failure) table.NoteFailure(lowest, failure);
    for (std::uint32_t other = 0; other < 1100; ++other) table.NoteFailure(0x0B000000u + other, 100.0 + other);
    EXPECT_EQ(table.GetSize(), JoinFailureTable::kDefaultCapacity);
    EXPECT_TRUE(table.IsLockedOut(lowest, 2000.0));
    // The entries that went are the oldest of the others.
    for (int failure = 0; failure < 4; ++failure) table.NoteFailure(0x0B000000u + 1099, 3000.0);
    EXPECT_TRUE(table.IsLockedOut(0x0B000000u + 1099, 3001.0));
}

TEST(JoinFailureTable, AFullTableOfLockoutsGivesUpTheOneEndingFirst) {
    JoinFailureTable table;
    table.SetLimit(1, 1000.0);
    table.SetCapacity(3);
    table.NoteFailure(1, 30.0);
    table.NoteFailure(2, 10.0);  // ends first
    table.NoteFailure(3, 20.0);
    table.NoteFailure(4, 40.0);
    EXPECT_EQ(table.GetSize(), 3u);
    EXPECT_FALSE(table.IsLockedOut(2, 50.0));
    for (std::uint32_t address : {1u, 3u, 4u}) EXPECT_TRUE(table.IsLockedOut(address, 50.0)) << address;
    // A smaller capacity keeps the same order.
    table.SetCapacity(1);
    EXPECT_EQ(table.GetSize(), 1u);
    EXPECT_TRUE(table.IsLockedOut(4, 50.0));
}

} // namespace
