// Every engine class is a reference-counted Core::Object with eight shared virtual
// operations, which the object stream, the class registry and the script bindings use.
#pragma once

#include "core/Base.h"
#include "core/ClassRegistry.h"

#include "core/ProcessThreads.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

struct lua_State;
class LuaScript;

namespace Core {

class File;
struct ScriptClassTag;
struct ScriptHandle;
// Empties the handle an object shares with its userdata (core/ScriptUserdata).
void DetachScriptHandle(ScriptHandle* handle);

namespace Detail {
// The count of the process while it is single-threaded, and the share of threads that ended.
extern std::atomic<int32_t> g_LiveObjects;
// Once there are threads, each counts in its own slot: no atomic instruction, no shared
// cache line; reading the count sums the slots.
void ChangeThreadLiveObjects(int32_t delta);

// Every engine object's construction and destruction passes here, so it is inline.
inline void ChangeLiveObjects(int32_t delta) {
    if (IsProcessSingleThreaded()) {
        g_LiveObjects.store(g_LiveObjects.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
    } else {
        ChangeThreadLiveObjects(delta);
    }
}
} // namespace Detail

class Object : public Base {
public:
    Object() { Detail::ChangeLiveObjects(1); }
    Object(const Object&) : Base() { Detail::ChangeLiveObjects(1); }  // the count is never copied
    explicit Object(lua_State* state);     // for scripts creating a bare Object; not counted live
    Object& operator=(const Object&) { return *this; }

    // The eight shared operations, in this order in every class.
    virtual LuaScript* GetScriptEngine();
    virtual int PushToLua(lua_State* state);
    virtual ~Object() {
        Detail::ChangeLiveObjects(-1);
        // Userdata that scripts still hold find no object from now on.
        if (m_ScriptHandle != nullptr) DetachScriptHandle(m_ScriptHandle);
    }
    virtual Object* Clone();
    virtual void Save(File& file);
    virtual void Load(File& file);
    virtual const char* GetClassName() const;
    virtual std::size_t GetSize() const;

    static Object* Create();

    int32_t GetReferenceCount() const { return m_ReferenceCount; }
    void AddReference() { ++m_ReferenceCount; }
    // Subtracts one and returns the new count; the caller deletes at 0.
    int32_t RemoveReference() { return --m_ReferenceCount; }

    // Number of constructed, not yet destroyed objects (script-created bare objects excepted).
    static int32_t GetLiveObjectCount();

    static const ClassRegistrar s_Registrar;

    // Pushes the userdata of `object` with the metatable registered under `scriptName`
    // (none when no binding registered that name): the same userdata for every push into
    // one state while a script holds it; nil for a null object. Returns 1.
    static int PushUserdata(lua_State* state, Object* object, const char* scriptName);

private:
    friend int PushObjectUserdata(lua_State*, Object*, const char*, const ScriptClassTag*);

    int32_t m_ReferenceCount = 0;
    // Shared with the object's userdata, emptied by the destructor; never copied.
    ScriptHandle* m_ScriptHandle = nullptr;
};

// Pushes a new full userdata holding `pointer`, a value outside the object model that a
// script may hold, with the metatable registered under `scriptName` (none when no binding
// registered that name). Returns 1.
int PushPointerUserdata(lua_State* state, void* pointer, const char* scriptName);

} // namespace Core

// Declares the registration pieces of a class that can be created by name.
// In the class body:   CORE_DECLARE_CLASS(Engine::Node)
// In its source file:  CORE_IMPLEMENT_CLASS(Engine::Node, "Engine::Node")
#define CORE_DECLARE_CLASS(ClassName)                                                  \
public:                                                                                \
    static Core::Object* Create();                                                     \
    static const Core::ClassRegistrar s_Registrar;                                     \
    const char* GetClassName() const override { return s_Registrar.GetName(); }         \
    std::size_t GetSize() const override { return sizeof(ClassName); }

#define CORE_IMPLEMENT_CLASS(ClassName, RegisteredName)                                \
    Core::Object* ClassName::Create() { return ENGINE_NEW ClassName(); }                \
    const Core::ClassRegistrar ClassName::s_Registrar(RegisteredName, &ClassName::Create);
