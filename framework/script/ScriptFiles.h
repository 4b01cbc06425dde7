// Script files: where they live, which names from outside the game may name them, and
// loading one into a Lua state.
#pragma once

#include "core/String.h"

struct lua_State;

namespace ScriptEngine {

// Where a script name came from. Names stored in saved games or received from the
// network are not the game's own: they may only name source files inside the scripts
// directory, because Lua 5.1 runs binary chunks without verifying them.
enum class ScriptOrigin { Game, Outside };

// The executable directory + "\Resources\Scripts\" (the form every caller compares).
Core::String GetScriptsDirectory();

// True when `name` may be used as a script name from `origin`. An outside name must be
// non-empty and relative (no leading separator, no drive letter) and have no ".." part.
bool IsAllowedScriptName(const char* name, ScriptOrigin origin);

// path = GetScriptsDirectory() + name. False (path unchanged) when the name is refused.
bool MakeScriptPath(const char* name, ScriptOrigin origin, Core::String& path);

// Loads the file at `path` (a resource path: '\' separators and any letter case are
// accepted) as a chunk named "@" + path, like luaL_loadfile: 0 with the function pushed,
// or an error code with Lua's message pushed. A binary chunk is refused when
// `allowBinary` is false.
int LoadScriptFile(lua_State* state, const char* path, bool allowBinary);

} // namespace ScriptEngine
