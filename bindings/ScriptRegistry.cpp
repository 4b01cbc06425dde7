// The slot-ordered registration list, filled by static registration objects.
#include "bindings/ScriptRegistry.h"

#include "lua.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Entry {
    ScriptRegistrationInfo info;
    ScriptRegisterFunction function;
    const void* data;
    ScriptRegistration::Kind kind;
};

// Built on first use: the registration objects are static and run in any order.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

std::vector<ScriptRegistrationInfo>& Infos() {
    static std::vector<ScriptRegistrationInfo> infos;
    return infos;
}

} // namespace

ScriptRegistration::ScriptRegistration(BindingSlot slot, const char* name, ScriptRegisterFunction function,
                                       const void* data, Kind kind) {
    std::vector<Entry>& entries = Entries();
    auto position = std::lower_bound(entries.begin(), entries.end(), slot,
                                     [](const Entry& entry, BindingSlot value) { return entry.info.slot < value; });
    if (position != entries.end() && position->info.slot == slot) {
        if (kind == Kind::StandIn) return;
        if (position->kind == Kind::StandIn) {
            *position = Entry{{slot, name}, function, data, kind};
            Infos().clear();
            return;
        }
        // Two classes claiming one place is a mistake in the code: say so at start-up.
        std::fprintf(stderr, "script bindings: slot %d is taken by %s; %s is not registered\n",
                     static_cast<int>(slot), position->info.name, name);
        return;
    }
    entries.insert(position, Entry{{slot, name}, function, data, kind});
    Infos().clear();
}

// The registration object itself is the data: it lives as long as the program, and
// its fields are read only when the bindings are built, after static initialisation.
ScriptLibraryRegistration::ScriptLibraryRegistration(BindingSlot slot, const char* name, const luaL_Reg* functions)
    : ScriptRegistration(slot, name, &ScriptLibraryRegistration::Open, this), m_Name(name), m_Functions(functions) {}

void ScriptLibraryRegistration::Open(lua_State* state, const void* self) {
    const auto* library = static_cast<const ScriptLibraryRegistration*>(self);
    luaL_register(state, library->m_Name, library->m_Functions);
    lua_pop(state, 1);
}

void RunScriptRegistrations(lua_State* state) {
    for (const Entry& entry : Entries()) entry.function(state, entry.data);
}

int GetScriptRegistrations(const ScriptRegistrationInfo** entries) {
    std::vector<ScriptRegistrationInfo>& infos = Infos();
    if (infos.size() != Entries().size()) {
        infos.clear();
        for (const Entry& entry : Entries()) infos.push_back(entry.info);
    }
    *entries = infos.data();
    return static_cast<int>(infos.size());
}
