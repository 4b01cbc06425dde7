// Builds the script API in the script engine's main state: the library scripts, every
// bound class and the global libraries, in their fixed order (BindingOrder.h).
#pragma once

#include "core/String.h"

// Runs after ScriptEngine::Initialize, at start-up and after every restart of the engine.
// Does nothing while the engine is not started. The main state's stack is left as found.
void RegisterScriptBindings();

namespace ScriptBinding {

// The library scripts, in the order they run.
constexpr int kLibraryScriptCount = 15;
extern const char* const kLibraryScripts[kLibraryScriptCount];

// The executable directory + "\Resources\Scripts\Library\".
Core::String GetLibraryDirectory();

} // namespace ScriptBinding
