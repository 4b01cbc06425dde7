// Start-up of the network layer: every game made afterwards gets a KelNet of its own.
#pragma once

namespace Kelvane {

void InstallNetworkLayer();

} // namespace Kelvane
