// The found-session record in scripts: "KelBroadcast".
#include "bindings/LuaBinding.h"

#include "network/KelBroadcast.h"

namespace {
const ScriptClassRegistration<Kelvane::KelBroadcast> s_KelBroadcast(BindingSlot::KelBroadcast);
} // namespace
