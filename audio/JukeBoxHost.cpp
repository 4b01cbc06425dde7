// The installed jukebox host.
#include "audio/JukeBoxHost.h"

namespace Kelvane {

namespace {
JukeBoxHost* g_Host = nullptr;
} // namespace

void SetJukeBoxHost(JukeBoxHost* host) { g_Host = host; }
JukeBoxHost* GetJukeBoxHost() { return g_Host; }

} // namespace Kelvane
