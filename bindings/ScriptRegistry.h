// The list of everything RegisterScriptBindings puts into the main state. A bound class
// or a global library joins it with one static registration object in its own source
// file; the list is walked in slot order (BindingOrder.h), whatever the link order.
#pragma once

#include "bindings/BindingOrder.h"

struct lua_State;

// `data` is what the registration was given (a library's function table, for instance).
using ScriptRegisterFunction = void (*)(lua_State* state, const void* data);

class ScriptRegistration {
public:
    // A stand-in holds a slot only until the class that owns it registers: the framework's
    // game stands in for the game's own application class, which programs without the game
    // (tools, tests) do not have.
    enum class Kind { Owner, StandIn };

    // `name` names the entry in diagnostics and tests: a class's script name or a
    // library's name. A second owner for a slot that is taken is refused, with a message
    // on standard error; an owner replaces a stand-in, and a stand-in gives way to an owner.
    ScriptRegistration(BindingSlot slot, const char* name, ScriptRegisterFunction function,
                       const void* data = nullptr, Kind kind = Kind::Owner);
    ScriptRegistration(const ScriptRegistration&) = delete;
    ScriptRegistration& operator=(const ScriptRegistration&) = delete;
};

// A global library opened with luaL_register: its functions are added to an existing
// global table of that name (a class table, for instance) or to a new one.
class ScriptLibraryRegistration : public ScriptRegistration {
public:
    ScriptLibraryRegistration(BindingSlot slot, const char* name, const struct luaL_Reg* functions);

private:
    static void Open(lua_State* state, const void* self);

    const char* m_Name;
    const struct luaL_Reg* m_Functions;
};

// Runs every registration in slot order on `state`.
void RunScriptRegistrations(lua_State* state);

// The registered names in slot order (for tests and diagnostics).
struct ScriptRegistrationInfo {
    BindingSlot slot;
    const char* name;
};
int GetScriptRegistrations(const ScriptRegistrationInfo** entries);
