// The initial worlds a host has sent since its level last changed.
#include "network/InitialWorldLedger.h"

#include <iterator>

namespace Kelvane {

void InitialWorldLedger::Answered(std::uint32_t player, std::size_t bytes,
                                  const std::function<bool(std::uint32_t)>& present) {
    for (auto it = m_Answered.begin(); it != m_Answered.end();) {
        it = present(*it) ? std::next(it) : m_Answered.erase(it);
    }
    m_Answered.insert(player);
    m_LastWorldBytes = bytes;
}

} // namespace Kelvane
