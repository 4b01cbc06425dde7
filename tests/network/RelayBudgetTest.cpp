// The host's relay allowance per sending address: a burst, a steady refill, addresses
// apart, a message dearer than the burst, an allowance that outlives its player, and the
// refusals a player is told of.
#include "network/AddressAllowance.h"
#include "network/RelayBudget.h"

#include <gtest/gtest.h>

namespace {

using Kelvane::AddressAllowance;
using Kelvane::RelayBudget;

constexpr std::uint32_t kHere = 0x7F000001u;
constexpr std::uint32_t kThere = 0x7F000002u;

TEST(RelayBudget, AnAddressSpendsItsBurstThenOnlyWhatRefills) {
    RelayBudget budget;
    budget.SetRate(1000.0, 500.0);  // 1000 bytes a second, 500 saved up at most
    EXPECT_TRUE(budget.Take(kHere, 1, 300, 0.0));
    EXPECT_TRUE(budget.Take(kHere, 1, 200, 0.0));
    EXPECT_FALSE(budget.Take(kHere, 1, 1, 0.0));
    // A refused message spends nothing: 100 ms later 100 bytes are there, not 99.
    EXPECT_FALSE(budget.Take(kHere, 1, 101, 100.0));
    EXPECT_TRUE(budget.Take(kHere, 1, 100, 100.0));
    // A long quiet time saves up the burst, no more.
    EXPECT_TRUE(budget.Take(kHere, 1, 500, 60000.0));
    EXPECT_FALSE(budget.Take(kHere, 1, 1, 60000.0));
    // A clock that goes back gives nothing.
    EXPECT_FALSE(budget.Take(kHere, 1, 1, 59000.0));
}

TEST(RelayBudget, TheAllowanceBelongsToTheAddressWhateverPlayerSends) {
    RelayBudget budget;
    budget.SetRate(1000.0, 500.0);
    for (int message = 0; message < 100; ++message) budget.Take(kHere, 1, 400, message);
    // Another machine is untouched by the flood.
    EXPECT_TRUE(budget.Take(kThere, 2, 500, 100.0));
    // The flooder leaves and comes back as player 3: its address has what refilled, no more.
    budget.Forget(1);
    EXPECT_FALSE(budget.Take(kHere, 3, 500, 100.0));
    EXPECT_TRUE(budget.Take(kHere, 3, 100, 200.0));
}

TEST(RelayBudget, AMessageDearerThanTheBurstGoesOnAFullAllowanceAndIsPaidBackFirst) {
    RelayBudget budget;
    budget.SetRate(1000.0, 500.0);
    // Refused while anything of the allowance is spent, even when it is nearly full.
    EXPECT_TRUE(budget.Take(kHere, 1, 1, 0.0));
    EXPECT_FALSE(budget.Take(kHere, 1, 800, 0.0));
    // Full again: it goes, and the 300 bytes beyond the burst are owed.
    EXPECT_TRUE(budget.Take(kHere, 1, 800, 1.0));
    EXPECT_FALSE(budget.Take(kHere, 1, 1, 1.0));
    EXPECT_FALSE(budget.Take(kHere, 1, 1, 301.0));   // the refill has paid the debt, nothing more
    EXPECT_TRUE(budget.Take(kHere, 1, 100, 401.0));  // 100 bytes refilled since
    EXPECT_FALSE(budget.Take(kHere, 1, 1, 401.0));
}

TEST(RelayBudget, RefusalsAreToldToEachPlayerAtOnceThenAtMostOnceAnInterval) {
    RelayBudget budget;
    budget.SetRate(0.0, 100.0);
    const double interval = RelayBudget::kNoticeMilliseconds;
    EXPECT_TRUE(budget.TakeRefusalsToTell(0.0).empty());
    EXPECT_TRUE(budget.Take(kHere, 1, 100, 0.0));
    EXPECT_TRUE(budget.TakeRefusalsToTell(0.0).empty());  // nothing refused yet
    EXPECT_FALSE(budget.Take(kHere, 1, 1, 10.0));
    auto told = budget.TakeRefusalsToTell(10.0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].sender, 1u);
    EXPECT_EQ(told[0].count, 1u);
    // Two more, and one of a player elsewhere: those wait for the interval, the other is told.
    EXPECT_TRUE(budget.Take(kThere, 2, 100, 20.0));
    EXPECT_FALSE(budget.Take(kHere, 1, 1, 20.0));
    EXPECT_FALSE(budget.Take(kHere, 1, 1, 30.0));
    EXPECT_FALSE(budget.Take(kThere, 2, 1, 40.0));
    told = budget.TakeRefusalsToTell(10.0 + interval - 1.0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].sender, 2u);
    told = budget.TakeRefusalsToTell(10.0 + interval);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].sender, 1u);
    EXPECT_EQ(told[0].count, 2u);
    EXPECT_TRUE(budget.TakeRefusalsToTell(100.0 * interval).empty());
    // A session's end forgets every address and player, refusals and all.
    EXPECT_FALSE(budget.Take(kHere, 1, 1, 100.0 * interval));
    budget.Clear();
    EXPECT_EQ(budget.GetSize(), 0u);
    EXPECT_TRUE(budget.TakeRefusalsToTell(200.0 * interval).empty());
    EXPECT_TRUE(budget.Take(kHere, 1, 100, 200.0 * interval));
}

TEST(AddressAllowance, AnAddressIsForgottenOnlyOnceItWouldBeFullAgain) {
    AddressAllowance joins(2.0, 4.0);  // two a second, four at once
    for (int join = 0; join < 4; ++join) EXPECT_TRUE(joins.Take(kHere, 1.0, 0.0));
    EXPECT_FALSE(joins.Take(kHere, 1.0, 100.0));
    EXPECT_TRUE(joins.Take(kHere, 1.0, 500.0));  // one refilled in half a second
    // A new address makes the table look for addresses full again: kHere needs 2 s more.
    EXPECT_TRUE(joins.Take(kThere, 1.0, 1000.0));
    EXPECT_EQ(joins.GetSize(), 2u);
    EXPECT_TRUE(joins.Take(0x7F000003u, 1.0, 2500.0));  // kHere and kThere are full by now
    EXPECT_EQ(joins.GetSize(), 1u);
    // Past its capacity the table gives up the address nearest to full.
    AddressAllowance small(1.0, 10.0);
    small.SetCapacity(2);
    EXPECT_TRUE(small.Take(1, 9.0, 0.0));
    EXPECT_TRUE(small.Take(2, 3.0, 0.0));
    EXPECT_TRUE(small.Take(3, 1.0, 0.0));
    EXPECT_EQ(small.GetSize(), 2u);
    EXPECT_FALSE(small.Take(1, 2.0, 0.0));  // the one most spent is kept
    EXPECT_TRUE(small.Take(2, 10.0, 0.0));  // the one nearest to full went
}

} // namespace
