// A game object's own script: finding and starting it, and calling its hooks.
#include "framework/GameObject.h"
#include "framework/StartObjectScript.h"

#include "framework/script/LuaScript.h"
#include "framework/script/ScriptGlobals.h"
#include "framework/script/ScriptEngine.h"
#include "framework/script/ScriptFiles.h"
#include "lua.hpp"

namespace Kelvane {

// Ties a game object to its script and calls the script's hooks. The script pointers are stored
// together with the engine generation current at that moment, and the getters answer null once the
// generation has changed, so the code here reaches a script through them and not through the raw
// members. StartScript builds the path, starts the script and then runs its Constructor hook
// unless told to skip it.
LuaScript* GameObject::GetScript() const {
    return m_ScriptGeneration == ScriptEngine::GetGeneration() ? m_Script : nullptr;
}

LuaScript* GameObject::GetSourceScript() const {
    return m_SourceScriptGeneration == ScriptEngine::GetGeneration() ? m_SourceScript : nullptr;
}

void GameObject::SetScript(LuaScript* script) {
    m_Script = script;
    m_ScriptGeneration = ScriptEngine::GetGeneration();
}

void GameObject::SetSourceScript(LuaScript* script) {
    m_SourceScript = script;
    m_SourceScriptGeneration = ScriptEngine::GetGeneration();
}

bool GameObject::CanCallHooks() const {
    const LuaScript* script = GetScript();
    return script != nullptr && !script->IsBusy();
}

// Expects the arguments already pushed on the script's own thread. A busy script does not run the
// hook, so they are popped here to keep that stack level.
bool GameObject::CallHook(const char* name, int arguments) {
    LuaScript* script = GetScript();
    if (script == nullptr) return false;
    if (script->IsBusy()) {
        lua_pop(script->GetThread(), arguments);
        return false;
    }
    return script->CallHook(name, arguments);
}

void GameObject::CallOnClone(GameObject& source) {
    LuaScript* script = GetScript();
    if (m_ScriptFlag == 0 || m_CloneFlag == 0 || script == nullptr || m_OnCloneCalled) return;
    // Set before the hook runs, so a nested call returns at the test above.
    m_OnCloneCalled = true;
    lua_State* thread = script->GetThread();
    lua_checkstack(thread, 1);
    source.PushToLua(thread);
    script->CallHook("OnClone", 1);
}

bool GameObject::StartScript(bool skipConstructor, bool outsideName) {
    Core::String path;
    const auto origin = outsideName ? ScriptEngine::ScriptOrigin::Outside : ScriptEngine::ScriptOrigin::Game;
    if (!ScriptEngine::MakeScriptPath(m_ScriptName.c_str(), origin, path)) return false;
    LuaScript* script = StartObjectScript(*this, path, outsideName);
    if (script == nullptr) return false;
    m_ScriptStarted = 1;
    if (!skipConstructor) script->CallHook("Constructor");
    return true;
}

} // namespace Kelvane
