// What the facade's sources share and nobody else uses.
#pragma once

#include <cstdint>

namespace Network {
class Kel_Session;
}

namespace Kelvane {

class KelNet;

// The facade that owns a running session, or null.
KelNet* FacadeOfSession(const Network::Kel_Session* session);
// The next player ID of the process (the first is 1).
std::uint32_t NextPlayerId();

} // namespace Kelvane
