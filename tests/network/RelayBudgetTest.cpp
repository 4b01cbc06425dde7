// The host's relay allowance per sender: a burst, a steady refill, senders apart, a message
// dearer than the burst, and the refusals a sender is told of.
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
    EXPECT_TRUE(budget.Take(1, 500, 60000.0));
    EXPECT_FALSE(budget.Take(1, 1, 60000.0));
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

TEST(RelayBudget, AMessageDearerThanTheBurstGoesOnAFullAllowanceAndIsPaidBackFirst) {
    RelayBudget budget;
    budget.SetRate(1000.0, 500.0);
    // Refused while anything of the allowance is spent, even when it is nearly full.
    EXPECT_TRUE(budget.Take(1, 1, 0.0));
    EXPECT_FALSE(budget.Take(1, 800, 0.0));
    // Full again: it goes, and the 300 bytes beyond the burst are owed.
    EXPECT_TRUE(budget.Take(1, 800, 1.0));
    EXPECT_FALSE(budget.Take(1, 1, 1.0));
    EXPECT_FALSE(budget.Take(1, 1, 301.0));   // the refill has paid the debt, nothing more
    EXPECT_TRUE(budget.Take(1, 100, 401.0));  // 100 bytes refilled since
    EXPECT_FALSE(budget.Take(1, 1, 401.0));
}

TEST(RelayBudget, RefusalsAreToldAtOnceThenAtMostOnceAnInterval) {
    RelayBudget budget;
    budget.SetRate(0.0, 100.0);
    const double interval = RelayBudget::kNoticeMilliseconds;
    EXPECT_TRUE(budget.TakeRefusalsToTell(0.0).empty());
    EXPECT_TRUE(budget.Take(1, 100, 0.0));
    EXPECT_TRUE(budget.TakeRefusalsToTell(0.0).empty());  // nothing refused yet
    EXPECT_FALSE(budget.Take(1, 1, 10.0));
    auto told = budget.TakeRefusalsToTell(10.0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].sender, 1u);
    EXPECT_EQ(told[0].count, 1u);
    // Two more, and one of another sender's: those wait for the interval, the other is told.
    EXPECT_TRUE(budget.Take(2, 100, 20.0));
    EXPECT_FALSE(budget.Take(1, 1, 20.0));
    EXPECT_FALSE(budget.Take(1, 1, 30.0));
    EXPECT_FALSE(budget.Take(2, 1, 40.0));
    told = budget.TakeRefusalsToTell(10.0 + interval - 1.0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].sender, 2u);
    told = budget.TakeRefusalsToTell(10.0 + interval);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].sender, 1u);
    EXPECT_EQ(told[0].count, 2u);
    EXPECT_TRUE(budget.TakeRefusalsToTell(100.0 * interval).empty());
    // A session's end forgets every sender, refusals and all.
    EXPECT_FALSE(budget.Take(1, 1, 100.0 * interval));
    budget.Clear();
    EXPECT_EQ(budget.GetSize(), 0u);
    EXPECT_TRUE(budget.TakeRefusalsToTell(200.0 * interval).empty());
}

} // namespace
