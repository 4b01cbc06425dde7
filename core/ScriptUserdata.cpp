// Object userdata: the per-state cache of pushed objects, the class tags and the handles.
#include "core/ScriptUserdata.h"

#include "core/Object.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace Core {

namespace {

// Its address is the registry key of the state's cache {light userdata of the object =
// its userdata}. The values are weak: a userdata no script holds is collected as before.
const char kCacheKey = 0;

// What a userdata's handle becomes once its count was given back; it holds no object.
ScriptHandle g_Released(nullptr, 0);

std::unordered_map<std::string, const ScriptClassTag*>& Tags() {
    static std::unordered_map<std::string, const ScriptClassTag*> tags;
    return tags;
}

void ReleaseHandle(ScriptHandle* handle) {
    if (--handle->references == 0) delete handle;
}

bool SameName(const char* a, const char* b) { return a == b || std::strcmp(a, b) == 0; }

// Pushes the state's cache, made on first use.
void PushCache(lua_State* state) {
    lua_pushlightuserdata(state, const_cast<char*>(&kCacheKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (lua_istable(state, -1)) return;
    lua_pop(state, 1);
    lua_newtable(state);
    lua_createtable(state, 0, 1);
    lua_pushliteral(state, "v");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    lua_pushlightuserdata(state, const_cast<char*>(&kCacheKey));
    lua_pushvalue(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

// Sets the metatable registered under `scriptName` on the userdata on top. True when it
// collects through CollectScriptUserdata, so that the userdata's count will be given back.
bool SetMetatable(lua_State* state, const char* scriptName) {
    luaL_getmetatable(state, scriptName);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return false;
    }
    lua_getfield(state, -1, "__gc");
    const bool collects = lua_tocfunction(state, -1) == &CollectScriptUserdata;
    lua_pop(state, 1);
    lua_setmetatable(state, -2);
    return collects;
}

// A new userdata whose block reaches `value` through its own handle; no binding accepts it
// without a tag.
ScriptUserdata* NewValueBlock(lua_State* state, void* value, const ScriptClassTag* tag) {
    auto* block = static_cast<ScriptUserdata*>(lua_newuserdata(state, sizeof(ScriptUserdata)));
    block->own = ScriptHandle(value, 0);
    block->handle = &block->own;
    block->tag = tag;
    block->destroy = nullptr;
    return block;
}

} // namespace

void RegisterScriptClassTag(const ScriptClassTag* tag) { Tags()[tag->name] = tag; }

const ScriptClassTag* FindScriptClassTag(const char* name) {
    const auto& tags = Tags();
    const auto found = tags.find(name);
    return found != tags.end() ? found->second : nullptr;
}

void* ToScriptObject(lua_State* state, int index, const char* scriptName) {
    const ScriptUserdata* block = ToScriptUserdata(state, index);
    if (block == nullptr || block->tag == nullptr || !SameName(block->tag->name, scriptName)) return nullptr;
    return block->handle->object;
}

int PushObjectUserdata(lua_State* state, Object* object, const char* scriptName, const ScriptClassTag* tag) {
    if (object == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    lua_checkstack(state, 4);
    PushCache(state);
    const int cache = lua_gettop(state);
    ScriptHandle* handle = object->m_ScriptHandle;
    if (handle != nullptr) {
        lua_pushlightuserdata(state, object);
        lua_rawget(state, cache);
        // A cached userdata serves when it still reaches this object (not one destroyed
        // earlier at the same address) under the same class.
        const ScriptUserdata* cached = ToScriptUserdata(state, -1);
        if (cached != nullptr && cached->handle == handle && cached->tag != nullptr &&
            SameName(cached->tag->name, scriptName)) {
            lua_replace(state, cache);
            return 1;
        }
        lua_pop(state, 1);
    }
    if (tag == nullptr) tag = FindScriptClassTag(scriptName);

    ScriptUserdata* block = NewValueBlock(state, object, nullptr);
    if (!SetMetatable(state, scriptName) || tag == nullptr) {
        // Nothing would give the count back or accept the userdata: it only carries the
        // metatable, as for a class the bindings do not know.
        lua_replace(state, cache);
        return 1;
    }
    if (handle == nullptr) handle = object->m_ScriptHandle = ENGINE_NEW ScriptHandle(object, 1);
    ++handle->references;
    block->handle = handle;
    block->tag = tag;
    lua_pushlightuserdata(state, object);
    lua_pushvalue(state, -2);
    lua_rawset(state, cache);
    lua_replace(state, cache);
    return 1;
}

int PushValueUserdata(lua_State* state, void* value, const char* scriptName, const ScriptClassTag* tag) {
    if (tag == nullptr) tag = FindScriptClassTag(scriptName);
    NewValueBlock(state, value, tag);
    SetMetatable(state, scriptName);
    return 1;
}

int PushOwnedValueUserdata(lua_State* state, void* value, void (*destroy)(void* value), const char* scriptName,
                           const ScriptClassTag* tag) {
    if (tag == nullptr) tag = FindScriptClassTag(scriptName);
    ScriptUserdata* block = NewValueBlock(state, value, tag);
    // Without the collecting metatable nothing would ever free the copy: free it now and
    // hand the script a userdata that reaches nothing, rather than leak.
    if (!SetMetatable(state, scriptName)) {
        block->own.object = nullptr;
        destroy(value);
        return 1;
    }
    block->destroy = destroy;
    return 1;
}

int CollectScriptUserdata(lua_State* state) {
    ScriptUserdata* block = ToScriptUserdata(state, 1);
    if (block == nullptr) return 0;
    if (block->destroy != nullptr) {
        // Emptied before the free, so a second call finds nothing to free.
        void (*destroy)(void*) = block->destroy;
        void* value = block->own.object;
        block->destroy = nullptr;
        block->own.object = nullptr;
        if (value != nullptr) destroy(value);
        return 0;
    }
    ScriptHandle* handle = block->handle;
    if (handle != &block->own && handle != &g_Released) {
        block->handle = &g_Released;
        ReleaseHandle(handle);
    }
    return 0;
}

void DetachScriptHandle(ScriptHandle* handle) {
    handle->object = nullptr;
    ReleaseHandle(handle);
}

} // namespace Core
