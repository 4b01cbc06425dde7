// The initial worlds a host has sent since its level last changed.
#include "network/InitialWorldLedger.h"

#include <iterator>

namespace Kelvane {

bool InitialWorldLedger::IsFree(std::uint32_t player, std::uint32_t address) const {
    if (!IsDue(player)) return false;
    // Once a player is welcomed its address no longer counts, which is how a level switch frees
    // the world even for a rejoined machine.
    return m_Welcomed.count(player) != 0 || m_JoinedAddresses.count(address) == 0;
}

void InitialWorldLedger::Answered(std::uint32_t player, std::uint32_t address, std::size_t bytes,
                                  const std::function<bool(std::uint32_t)>& present) {
    // erase returns the following iterator, so the walk survives each removal.
    for (std::set<std::uint32_t>* players : {&m_Answered, &m_Welcomed}) {
        for (auto it = players->begin(); it != players->end();) {
            it = present(*it) ? std::next(it) : players->erase(it);
        }
    }
    m_Answered.insert(player);
    // An address is queued only when the set did not hold it, so set and queue keep the same
    // members; the 4097th address pushes the front one out of both.
    if (m_Welcomed.insert(player).second && m_JoinedAddresses.insert(address).second) {
        m_JoinedOrder.push_back(address);
        if (m_JoinedOrder.size() > kAddressCapacity) {
            m_JoinedAddresses.erase(m_JoinedOrder.front());
            m_JoinedOrder.pop_front();
        }
    }
    m_LastWorldBytes = bytes;
}

void InitialWorldLedger::LevelChanged(const std::vector<std::uint32_t>& present) {
    // The joined addresses stay, so a level switch does not make a later rejoin free.
    m_Answered.clear();
    m_Welcomed.clear();
    m_Welcomed.insert(present.begin(), present.end());
}

} // namespace Kelvane
