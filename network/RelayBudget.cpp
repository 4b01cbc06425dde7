// The per-sender relay allowance of a host.
#include "network/RelayBudget.h"

#include <algorithm>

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
    const bool taken = static_cast<double>(bytes) <= allowance.bytes;
    if (taken) allowance.bytes -= static_cast<double>(bytes);
    m_Senders[sender] = allowance;
    return taken;
}

} // namespace Kelvane
