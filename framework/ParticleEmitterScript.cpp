// Script face of Kelvane::ParticleEmitter ("ParticleEmitter") and the six methods every
// emitter class binds: the emitter at stack index 1, the arguments after it; too few
// arguments change nothing and return nothing.
#include "framework/ParticleEmitter.h"

#include "framework/script/LuaScript.h"
#include "framework/script/LuaValues.h"
#include "framework/script/ScriptEngine.h"
#include "framework/script/ScriptGlobals.h"
#include "framework/script/ScriptObjects.h"
#include "lua.hpp"

#include <cmath>

namespace Kelvane {

namespace {
// Lets Lua code drive an emitter: each method checks its arguments, calls the C++ side and returns
// the number of results it left on the caller's stack. SetScript only stores a name, and it takes
// RunScript to start the script of that name.
constexpr int kFirst = 2;
constexpr int kSecond = 3;
int ArgumentCount(lua_State* state) { return lua_gettop(state) - 1; }
} // namespace

ParticleEmitter::ParticleEmitter(lua_State*) {}

int ParticleEmitter::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

const LuaMethodEntry<ParticleEmitter> ParticleEmitter::s_ScriptMethods[] = {
    PARTICLE_EMITTER_SCRIPT_METHODS(LUA_METHOD_ENTRY, ParticleEmitter)
    {nullptr, nullptr},
};

// An emitter without a script has nobody to call: nothing is returned.
int ParticleEmitter::ScriptObjectFunction(lua_State* state) {
    LuaScript* script = GetScript();
    return ScriptEngine::CallObjectFunction(state, script != nullptr ? script->GetThread() : nullptr, kMaxObjectFunctionResults);
}

int ParticleEmitter::ScriptGetPositionAndDirection(lua_State* state) {
    if (ArgumentCount(state) < 1) return 0;
    const float dt = static_cast<float>(luaL_checknumber(state, kFirst));
    // An emitter that gives no answer leaves these as constructed, and the script still receives
    // two results.
    Math::Point2D position;
    Math::Vector2D direction;
    GetPositionAndDirection(dt, position, direction);
    PushPoint2DToLua(state, position.x, position.y);
    PushVector2DToLua(state, direction.x, direction.y);
    return 2;
}

int ParticleEmitter::ScriptClone(lua_State* state) {
    Core::Object* copy = Clone();
    if (copy == nullptr) return 0;
    return copy->PushToLua(state);
}

int ParticleEmitter::ScriptSetScript(lua_State* state) {
    // The type test admits real strings only. A number is refused, though lua_tolstring would
    // convert it.
    if (ArgumentCount(state) < 1 || lua_type(state, kFirst) != LUA_TSTRING) return 0;
    std::size_t length = 0;
    const char* name = lua_tolstring(state, kFirst, &length);
    m_ScriptName = Core::String(name, length);
    return 0;
}

int ParticleEmitter::ScriptRunScript(lua_State*) {
    RunScript();
    return 0;
}

int ParticleEmitter::ScriptAddManagedObject(lua_State* state) {
    if (ArgumentCount(state) < 2 || lua_type(state, kFirst) != LUA_TUSERDATA || lua_type(state, kSecond) != LUA_TSTRING)
        return 0;
    const ScriptEngine::ScriptClassInfo* info = nullptr;
    auto* object = static_cast<Core::Object*>(ScriptEngine::ToEngineObject(state, kFirst, &info));
    // An emitter must not manage itself: CopyScript clones the managed objects, so cloning such an
    // emitter would call itself without end, and Save would do the same while the script runs.
    if (object == nullptr || object == this) return 0;
    AddManagedObject(*object, Core::String(lua_tostring(state, kSecond)));
    return 0;
}

} // namespace Kelvane
