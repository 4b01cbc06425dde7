// Registers the jukebox ("JukeBox") with the method table of its class.
#include "bindings/LuaBinding.h"

#include "audio/JukeBox.h"

namespace {
const ScriptClassRegistration<Kelvane::JukeBox> s_JukeBox(BindingSlot::JukeBox);
} // namespace
