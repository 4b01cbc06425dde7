// Core::Object: the reference-counted root of every engine class.
#include "core/Object.h"

#include "core/ScriptUserdata.h"

#include "lua.hpp"

#include <atomic>

namespace Core {

namespace {
std::atomic<int32_t> g_LiveObjects{0};
} // namespace

const ClassRegistrar Object::s_Registrar("Object", &Object::Create);

Object::Object() { ++g_LiveObjects; }

Object::Object(const Object&) : Base() { ++g_LiveObjects; }

Object::Object(lua_State*) {}

Object::~Object() {
    --g_LiveObjects;
    // Userdata that scripts still hold find no object from now on.
    if (m_ScriptHandle != nullptr) DetachScriptHandle(m_ScriptHandle);
}

LuaScript* Object::GetScriptEngine() { return nullptr; }

int Object::PushToLua(lua_State* state) { return PushUserdata(state, this, "Object"); }

Object* Object::Clone() { return new ("Core_Object", 19) Object(); }

void Object::Save(File&) {}

void Object::Load(File&) {}

const char* Object::GetClassName() const { return s_Registrar.GetName(); }

std::size_t Object::GetSize() const { return sizeof(Object); }

Object* Object::Create() { return new ("Core_Object", 13) Object(); }

int32_t Object::GetLiveObjectCount() { return g_LiveObjects.load(); }

int Object::PushUserdata(lua_State* state, Object* object, const char* scriptName) {
    return PushObjectUserdata(state, object, scriptName);
}

int PushPointerUserdata(lua_State* state, void* pointer, const char* scriptName) {
    return PushValueUserdata(state, pointer, scriptName);
}

} // namespace Core
