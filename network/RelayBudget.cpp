// The relay allowance of a host: by sending address, with refusals told per player.
#include "network/RelayBudget.h"

namespace Kelvane {

void RelayBudget::SetRate(double bytesPerSecond, double burstBytes) {
    m_Allowance.SetRate(bytesPerSecond, burstBytes);
    m_Notices.clear();
}

bool RelayBudget::Take(std::uint32_t address, std::uint32_t sender, std::size_t bytes, double now) {
    // The whole message or none of it: a full allowance admits any message, however many
    // receivers it has, and the whole cost is charged. Capping the charge at the burst
    // instead would let a sender multiply its rate by the size of its group; charging each
    // receiver in turn would give some receivers a message the others never see.
    if (m_Allowance.Take(address, static_cast<double>(bytes), now)) return true;
    Notice& notice = m_Notices[sender];
    if (notice.untold < std::numeric_limits<std::uint32_t>::max()) ++notice.untold;
    return false;
}

std::vector<RelayBudget::Refusals> RelayBudget::TakeRefusalsToTell(double now) {
    std::vector<Refusals> due;
    for (auto& entry : m_Notices) {
        Notice& notice = entry.second;
        if (notice.untold == 0 || now - notice.toldAt < kNoticeMilliseconds) continue;
        due.push_back({entry.first, notice.untold});
        notice.untold = 0;
        notice.toldAt = now;
    }
    return due;
}

} // namespace Kelvane
