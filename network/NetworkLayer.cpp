/*
 * Registers a factory with SetNetworkFactory that makes a new KelNet on every call and hands it
 * over as an owning NetworkServices pointer.
 */
#include "network/NetworkLayer.h"

#include "network/KelNet.h"

namespace Kelvane {

namespace {

std::unique_ptr<NetworkServices> MakeKelNet() { return std::unique_ptr<NetworkServices>(new KelNet); }

} // namespace

void InstallNetworkLayer() { SetNetworkFactory(&MakeKelNet); }

} // namespace Kelvane
