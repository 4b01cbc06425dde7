// The network layer's classes in scripts.
#include "bindings/LuaBinding.h"

#include "network/KelGroup.h"
#include "network/KelNet.h"
#include "network/KelPlayer.h"

namespace {
// The order of these three lines has no effect: the list is kept sorted by slot as each object
// registers.
const ScriptClassRegistration<Kelvane::KelPlayer> s_KelPlayer(BindingSlot::KelPlayer);
const ScriptClassRegistration<Kelvane::KelGroup> s_KelGroup(BindingSlot::KelGroup);
const ScriptClassRegistration<Kelvane::KelNet> s_KelNet(BindingSlot::KelNet);
} // namespace
