// Core::Object: the reference-counted root of every engine class.
#include "core/Object.h"

#include "lua.hpp"

namespace Core {

namespace Detail {
std::atomic<int32_t> g_LiveObjects{0};
} // namespace Detail

const ClassRegistrar Object::s_Registrar("Object", &Object::Create);

Object::Object(lua_State*) {}

LuaScript* Object::GetScriptEngine() { return nullptr; }

int Object::PushToLua(lua_State* state) { return PushUserdata(state, this, "Object"); }

Object* Object::Clone() { return new ("Core_Object", 19) Object(); }

void Object::Save(File&) {}

void Object::Load(File&) {}

const char* Object::GetClassName() const { return s_Registrar.GetName(); }

std::size_t Object::GetSize() const { return sizeof(Object); }

Object* Object::Create() { return new ("Core_Object", 13) Object(); }

int Object::PushUserdata(lua_State* state, Object* object, const char* scriptName) {
    // Scripts see a missing object as nil, never as a userdata holding null.
    if (object == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return PushPointerUserdata(state, object, scriptName);
}

int PushPointerUserdata(lua_State* state, void* pointer, const char* scriptName) {
    void** userdata = static_cast<void**>(lua_newuserdata(state, sizeof(void*)));
    *userdata = pointer;
    luaL_getmetatable(state, scriptName);
    if (lua_istable(state, -1)) {
        lua_setmetatable(state, -2);
    } else {
        lua_pop(state, 1);
    }
    return 1;
}

} // namespace Core
