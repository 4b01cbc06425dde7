// Engine objects among Lua values, recognised by the class tag in their userdata.
#include "framework/script/ScriptObjects.h"

#include "lua.hpp"

namespace ScriptEngine {

void RegisterObjectMetatable(lua_State*, int, const ScriptClassInfo* info) {
    // The tag in the userdata, written by C++ only, is what identifies a class; the
    // metatable, which the debug library can move, is not consulted.
    Core::RegisterScriptClassTag(info);
}

void* ToEngineObject(lua_State* state, int index, const ScriptClassInfo** info) {
    const Core::ScriptUserdata* block = Core::ToScriptUserdata(state, index);
    if (block == nullptr || block->tag == nullptr) return nullptr;
    void* object = block->handle->object;
    if (object != nullptr && info != nullptr) *info = block->tag;
    return object;
}

} // namespace ScriptEngine
