// The refilling allowance of each sending address.
#include "network/AddressAllowance.h"

#include <algorithm>
#include <iterator>

namespace Kelvane {

// Keeps a spending balance per address and brings it up to date only when it is looked at, so no
// timer is needed. Take refills the balance for the time passed, then spends or refuses; a new
// address first goes through MakeRoom, which holds the table to its capacity.
void AddressAllowance::SetRate(double perSecond, double burst) {
    m_PerSecond = std::max(perSecond, 0.0);
    m_Burst = std::max(burst, 0.0);
    m_Entries.clear();
}

void AddressAllowance::SetCapacity(std::size_t capacity) {
    // A time of 0 credits no refill to entries stamped at 0 or later, so they are ranked by stored
    // amounts.
    m_Capacity = capacity == 0 ? 1 : capacity;
    while (m_Entries.size() > m_Capacity) MakeRoom(0.0);
}

double AddressAllowance::Refilled(const Entry& entry, double now) const {
    // A clock that goes back refills nothing.
    const double elapsed = std::max(now - entry.at, 0.0);
    // Times are in milliseconds and the rate is per second, hence the 1000.
    return std::min(m_Burst, entry.amount + elapsed * m_PerSecond / 1000.0);
}

bool AddressAllowance::Take(std::uint32_t address, double cost, double now) {
    auto found = m_Entries.find(address);
    // An address not in the table has its full allowance.
    const double amount = found == m_Entries.end() ? m_Burst : Refilled(found->second, now);
    // With a burst of 10, a cost of 15 needs only a full 10 and leaves -5.
    if (amount < std::min(cost, m_Burst)) {
        if (found != m_Entries.end()) found->second = {amount, std::max(now, found->second.at)};
        return false;
    }
    if (found == m_Entries.end()) {
        MakeRoom(now);
        found = m_Entries.emplace(address, Entry()).first;
    }
    found->second.amount = amount - cost;
    // The later time is kept, so a clock that steps back cannot earn the same interval twice.
    found->second.at = std::max(now, found->second.at);
    return true;
}

void AddressAllowance::MakeRoom(double now) {
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        it = Refilled(it->second, now) >= m_Burst ? m_Entries.erase(it) : std::next(it);
    }
    // Dropping the full entries may already have made space; otherwise one more entry goes.
    if (m_Entries.size() < m_Capacity || m_Entries.empty()) return;
    auto nearest = m_Entries.begin();
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
        if (Refilled(it->second, now) > Refilled(nearest->second, now)) nearest = it;
    }
    m_Entries.erase(nearest);
}

} // namespace Kelvane
