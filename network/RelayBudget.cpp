// The per-sender relay allowance of a host.
#include "network/RelayBudget.h"

#include <algorithm>
#include <limits>

namespace Kelvane {

void RelayBudget::SetRate(double bytesPerSecond, double burstBytes) {
    m_BytesPerSecond = std::max(bytesPerSecond, 0.0);
    m_BurstBytes = std::max(burstBytes, 0.0);
    m_Senders.clear();
}

bool RelayBudget::Take(std::uint32_t sender, std::size_t bytes, double now) {
    const auto found = m_Senders.find(sender);
    Allowance allowance;
    if (found == m_Senders.end()) {
        // A new sender starts with a full allowance.
        allowance.bytes = m_BurstBytes;
        allowance.at = now;
    } else {
        allowance = found->second;
        const double elapsed = std::max(now - allowance.at, 0.0);
        allowance.bytes = std::min(m_BurstBytes, allowance.bytes + elapsed * m_BytesPerSecond / 1000.0);
        allowance.at = now;
    }
    // A full allowance admits any message, however many receivers it has, and the whole
    // cost is charged. Capping the charge at the burst instead would let a sender multiply
    // its rate by the size of its group; charging each receiver in turn would give some
    // receivers a message the others never see, and none past the burst's count.
    const double cost = static_cast<double>(bytes);
    const bool taken = allowance.bytes >= std::min(cost, m_BurstBytes);
    if (taken) {
        allowance.bytes -= cost;
    } else if (allowance.untold < std::numeric_limits<std::uint32_t>::max()) {
        ++allowance.untold;
    }
    m_Senders[sender] = allowance;
    return taken;
}

std::vector<RelayBudget::Refusals> RelayBudget::TakeRefusalsToTell(double now) {
    std::vector<Refusals> due;
    for (auto& entry : m_Senders) {
        Allowance& allowance = entry.second;
        if (allowance.untold == 0 || now - allowance.toldAt < kNoticeMilliseconds) continue;
        due.push_back({entry.first, allowance.untold});
        allowance.untold = 0;
        allowance.toldAt = now;
    }
    return due;
}

} // namespace Kelvane
