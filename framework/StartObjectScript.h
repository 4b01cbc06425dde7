// Starting the script of a scripted object (a game object, an emitter): the object gets a
// script thread of its own when it has none, takes the compiled source when the engine
// already holds it, and is the script's "self" before the script's chunk runs.
#pragma once

#include "core/String.h"
#include "framework/script/LuaScript.h"
#include "framework/script/ScriptEngine.h"
#include "framework/script/ScriptGlobals.h"
#include "lua.hpp"

namespace Kelvane {

// The object's script, started from `path`; null when no script thread can be made.
template <class T>
LuaScript* StartObjectScript(T& object, const Core::String& path, bool outsideName) {
    LuaScript* script = object.GetScript();
    if (script == nullptr) {
        script = ScriptEngine::CreateScript();
        if (script == nullptr) return nullptr;
        object.SetScript(script);
    }
    LuaScript* source = ScriptEngine::FindScript(path);
    object.SetSourceScript(source);
    lua_State* thread = script->GetThread();
    lua_checkstack(thread, 1);
    object.PushToLua(thread);
    if (!ScriptEngine::SetGlobalProtected(thread, "self")) lua_pop(thread, 1);
    if (source != nullptr)
        script->StartFromBytecode(source);
    else
        script->Start(path.c_str(), !outsideName);
    return script;
}

} // namespace Kelvane
