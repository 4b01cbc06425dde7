// The host's relay allowance per sender: a burst, a steady refill, and senders apart.
#include "network/RelayBudget.h"

#include <gtest/gtest.h>

namespace {

using Kelvane::RelayBudget;

TEST(RelayBudget, ASenderSpendsItsBurstThenOnlyWhatRefills) {
    RelayBudget budget;
    budget.SetRate(1000.0, 500.0);  // 1000 bytes a second, 500 saved up at most
    EXPECT_TRUE(budget.Take(1, 300, 0.0));
    EXPECT_TRUE(budget.Take(1, 200, 0.0));
    EXPECT_FALSE(budget.Take(1, 1, 0.0));
    // A refused message spends nothing: 100 ms later 100 bytes are there, not 99.
    EXPECT_FALSE(budget.Take(1, 101, 100.0));
    EXPECT_TRUE(budget.Take(1, 100, 100.0));
    // A long quiet time saves up the burst, no more.
    EXPECT_FALSE(budget.Take(1, 501, 60000.0));
    EXPECT_TRUE(budget.Take(1, 500, 60000.0));
    // A clock that goes back gives nothing.
    EXPECT_FALSE(budget.Take(1, 1, 59000.0));
}

TEST(RelayBudget, OneSendersFloodLeavesAnothersAllowanceAlone) {
    RelayBudget budget;
    budget.SetRate(1000.0, 500.0);
    for (int message = 0; message < 100; ++message) budget.Take(1, 400, message);
    EXPECT_TRUE(budget.Take(2, 500, 100.0));
    EXPECT_EQ(budget.GetSize(), 2u);
    // A sender that left starts again with a full allowance, and the table forgets it.
    budget.Forget(1);
    EXPECT_EQ(budget.GetSize(), 1u);
    EXPECT_TRUE(budget.Take(1, 500, 100.0));
}

} // namespace
