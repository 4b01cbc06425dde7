// Core::Object: the reference-counted root of every engine class.
#include "core/Object.h"

#include "core/ScriptUserdata.h"

#include "lua.hpp"

#include <pthread.h>

namespace Core {

namespace Detail {

std::atomic<int32_t> g_LiveObjects{0};

namespace {

// One thread's share of the live-object count. Only its thread writes it; the reader of
// the count loads it (relaxed: nothing else is ordered by the count).
struct ThreadSlot {
    std::atomic<int32_t> count{0};
    ThreadSlot* next = nullptr;
    bool listed = false;
    bool ended = false;  // the thread is ending: its share went to g_LiveObjects
};

thread_local ThreadSlot t_Slot;

// The listed slots. Never destroyed, so threads ending during exit can still unlist.
pthread_mutex_t g_SlotsMutex = PTHREAD_MUTEX_INITIALIZER;
ThreadSlot* g_Slots = nullptr;
pthread_key_t g_SlotKey;
pthread_once_t g_SlotKeyOnce = PTHREAD_ONCE_INIT;

// Runs as the thread ends: its share moves to the common count and the slot, whose memory
// goes with the thread, leaves the list.
void EndSlot(void* value) {
    ThreadSlot* slot = static_cast<ThreadSlot*>(value);
    pthread_mutex_lock(&g_SlotsMutex);
    g_LiveObjects.fetch_add(slot->count.load(std::memory_order_relaxed), std::memory_order_relaxed);
    slot->count.store(0, std::memory_order_relaxed);
    for (ThreadSlot** link = &g_Slots; *link != nullptr; link = &(*link)->next) {
        if (*link == slot) {
            *link = slot->next;
            break;
        }
    }
    slot->listed = false;
    slot->ended = true;
    pthread_mutex_unlock(&g_SlotsMutex);
}

void CreateSlotKey() { pthread_key_create(&g_SlotKey, &EndSlot); }

bool ListSlot(ThreadSlot& slot) {
    pthread_once(&g_SlotKeyOnce, &CreateSlotKey);
    if (pthread_setspecific(g_SlotKey, &slot) != 0) return false;
    pthread_mutex_lock(&g_SlotsMutex);
    slot.next = g_Slots;
    g_Slots = &slot;
    slot.listed = true;
    pthread_mutex_unlock(&g_SlotsMutex);
    return true;
}

} // namespace

void ChangeThreadLiveObjects(int32_t delta) {
    ThreadSlot& slot = t_Slot;
    if (!slot.listed && (slot.ended || !ListSlot(slot))) {
        // Changes after the thread's end (or without a slot) go to the common count.
        g_LiveObjects.fetch_add(delta, std::memory_order_relaxed);
        return;
    }
    slot.count.store(slot.count.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

} // namespace Detail

int32_t Object::GetLiveObjectCount() {
    pthread_mutex_lock(&Detail::g_SlotsMutex);
    int32_t count = Detail::g_LiveObjects.load(std::memory_order_relaxed);
    for (const Detail::ThreadSlot* slot = Detail::g_Slots; slot != nullptr; slot = slot->next)
        count += slot->count.load(std::memory_order_relaxed);
    pthread_mutex_unlock(&Detail::g_SlotsMutex);
    return count;
}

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
    return PushObjectUserdata(state, object, scriptName);
}

int PushPointerUserdata(lua_State* state, void* pointer, const char* scriptName) {
    return PushValueUserdata(state, pointer, scriptName);
}

} // namespace Core
