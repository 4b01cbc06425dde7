// The one template that publishes an engine class to Lua: a global class table (methods,
// "className", "new", "RegisterFunction") and a registry metatable of the same name that
// every object userdata carries (__index, __newindex, __tostring, __gc and __metatable =
// the class table). A userdata reaches its object through the handle of
// core/ScriptUserdata.h and names its class by a tag; scripts never own or count the
// objects they hold.
#pragma once

#include "bindings/ScriptClass.h"
#include "bindings/ScriptRegistry.h"

#include "framework/script/LuaScript.h"
#include "framework/script/LuaValues.h"
#include "framework/script/ScriptGlobals.h"
#include "framework/script/ScriptObjects.h"

#include "core/Object.h"
#include "core/ScriptUserdata.h"

#include "lua.hpp"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace ScriptBinding {

// Room asked of a state before a registration (values).
constexpr int kRegistrationStackRoom = 100;

// Raises in `caller` the error message on top of `script` (which loses it): an access to
// another object's script globals failed there, and the caller made the access.
int RaiseScriptError(lua_State* script, lua_State* caller);

// Forwarded calls running inside one another. Lua limits the C calls of each thread on its
// own, so a chain of scripts calling into one another (a ring of objects, say) would
// otherwise nest until the process's stack overflows.
class ForwardedCallScope {
public:
    static constexpr int kMaxDepth = 200;
    ForwardedCallScope() { ++s_Depth; }
    ~ForwardedCallScope() { --s_Depth; }
    ForwardedCallScope(const ForwardedCallScope&) = delete;
    ForwardedCallScope& operator=(const ForwardedCallScope&) = delete;
    static bool IsFull() { return s_Depth >= kMaxDepth; }

private:
    static int s_Depth;
};

} // namespace ScriptBinding

template <class T>
class LuaBinding {
    using Traits = ScriptClass<T>;

public:
    // Builds the class table and the metatable of T in `state`; the stack is left as found.
    static void Register(lua_State* state);

    // A method closure (upvalue 1: its entry). Argument 1 must be an object of exactly
    // class T; the member function is called with the stack as it is (the object at 1,
    // the arguments after it). An object destroyed since gets no call and no values.
    template <class Entry>
    static int CallMethod(lua_State* state);
    // The same for entry I of the method (or operator) table, read from the table itself:
    // a call then spends no lookup of an upvalue. The first entries of each table are
    // bound this way, later ones through CallMethod.
    template <bool Operator, int I>
    static int CallMethodAt(lua_State* state);
    static constexpr int kDirectMethods = 32;
    static constexpr int kDirectOperators = 16;
    // `new` and the class table's __call: drops argument 1 (the class table), builds the
    // object with its script constructor and returns its userdata.
    static int New(lua_State* state);
    // __tostring: the class name, whatever the object.
    static int ToString(lua_State* state);
    // __index: a property (upvalue 1: the metatable), else the class table (upvalue 2),
    // else a global of the object's own script, carried over to the caller. Classes
    // without properties and object scripts use the class table itself instead.
    static int Index(lua_State* state);
    // __newindex: a property (upvalue 1: the property table), else a global of the
    // object's own script. The class table is never written.
    static int NewIndex(lua_State* state);
    // obj:RegisterFunction(name): makes `name` a method of the class that calls the global
    // function of that name in the called object's own script.
    static int RegisterFunction(lua_State* state);
    // The closure RegisterFunction installs (upvalue 1: the function name).
    static int ForwardScriptCall(lua_State* state);

    // The object of exactly class T at `index`, or null when it has been destroyed since;
    // Lua's argument error for anything but a userdata of class T.
    static T* CheckObject(lua_State* state, int index);

private:
    // Declared before s_Tag, whose initialiser names PushStored: a static member's
    // initialiser sees only the members declared above it.
    // A handle holds Core::Object* for the classes of the object model (what
    // Core::Object::PushUserdata stores) and T* for the value classes outside it.
    static T* FromStored(void* stored) {
        if constexpr (std::is_base_of_v<Core::Object, T>)
            return static_cast<T*>(static_cast<Core::Object*>(stored));
        else
            return static_cast<T*>(stored);
    }
    static int PushStored(lua_State* target, void* stored) { return Traits::Push(target, FromStored(stored)); }

public:
    // The class's tag in its userdata; also what the value copy needs to recognise and
    // re-push objects of T.
    static constexpr Core::ScriptClassTag s_Tag{Traits::Name(), &LuaBinding::PushStored};

private:
    static const auto* EntriesOf(std::bool_constant<false>) { return Traits::Methods(); }
    static const auto* EntriesOf(std::bool_constant<true>) { return Traits::Operators(); }
    // The function bound to entry `index` of a table: its own CallMethodAt while there is
    // one, else a closure of CallMethod holding the entry. Leaves the function on the stack.
    template <bool Operator, std::size_t... I>
    static void PushMethod(lua_State* state, std::size_t index, std::index_sequence<I...>) {
        static constexpr lua_CFunction kDirect[] = {&LuaBinding::CallMethodAt<Operator, static_cast<int>(I)>...};
        if (index < sizeof...(I)) {
            lua_pushcfunction(state, kDirect[index]);
            return;
        }
        const auto* entry = EntriesOf(std::bool_constant<Operator>()) + index;
        using Entry = std::remove_cv_t<std::remove_pointer_t<decltype(entry)>>;
        lua_pushlightuserdata(state, const_cast<Entry*>(entry));
        lua_pushcclosure(state, &LuaBinding<T>::CallMethod<Entry>, 1);
    }
    static int PushNew(lua_State* state, T* object) {
        if constexpr (std::is_base_of_v<Core::Object, T>)
            return Core::PushObjectUserdata(state, object, Traits::Name(), &s_Tag);
        else if constexpr (Traits::kUserdataOwnsWhatScriptsMake)
            return Core::PushOwnedValueUserdata(
                state, object, [](void* value) { delete static_cast<T*>(value); }, Traits::Name(), &s_Tag);
        else
            return Core::PushValueUserdata(state, object, Traits::Name(), &s_Tag);
    }
    // The property entry stored under the key (index 2) in upvalue 1 - the metatable when
    // reading, the property table when writing - or null. Leaves the stack as it was.
    static const PropertyEntry* FindProperty(lua_State* state) {
        // A class without a property table has nothing to look up.
        if constexpr (!ScriptBinding::HasPropertyTable<T>::value) {
            return nullptr;
        } else {
            lua_pushvalue(state, 2);
            lua_rawget(state, lua_upvalueindex(1));
            const auto* property = lua_islightuserdata(state, -1)
                                       ? static_cast<const PropertyEntry*>(lua_touserdata(state, -1))
                                       : nullptr;
            lua_pop(state, 1);
            return property;
        }
    }
    // The address of the property's field in the object at index 1, or null when the
    // object has been destroyed.
    static void* FieldAddress(lua_State* state, const PropertyEntry& property) {
        T* object = CheckObject(state, 1);
        return object != nullptr ? static_cast<char*>(static_cast<void*>(object)) + property.offset : nullptr;
    }
};

template <class T>
void LuaBinding<T>::Register(lua_State* state) {
    const char* name = Traits::Name();
    lua_checkstack(state, ScriptBinding::kRegistrationStackRoom);
    lua_newtable(state);
    const int classTable = lua_gettop(state);
    luaL_newmetatable(state, name);
    const int metatable = lua_gettop(state);

    lua_pushvalue(state, classTable);
    lua_setglobal(state, name);
    lua_pushstring(state, name);
    lua_setfield(state, classTable, "className");
    lua_pushvalue(state, classTable);
    lua_setfield(state, metatable, "__metatable");

    for (std::size_t i = 0; Traits::Operators()[i].name != nullptr; ++i) {
        PushMethod<true>(state, i, std::make_index_sequence<kDirectOperators>());
        lua_setfield(state, metatable, Traits::Operators()[i].name);
    }

    // Properties are found by one raw lookup: in the metatable itself when reading, in a
    // table of their own when writing.
    for (const PropertyEntry* entry = Traits::Properties(); entry->name != nullptr; ++entry) {
        lua_pushlightuserdata(state, const_cast<PropertyEntry*>(entry));
        lua_setfield(state, metatable, entry->name);
    }
    lua_pushliteral(state, "__index");
    if constexpr (Traits::kIndexIsClassTable) {
        // Lua then finds methods by itself, without a C call per lookup.
        lua_pushvalue(state, classTable);
    } else {
        lua_pushvalue(state, metatable);
        lua_pushvalue(state, classTable);
        lua_pushcclosure(state, &LuaBinding<T>::Index, 2);
    }
    lua_rawset(state, metatable);

    lua_pushliteral(state, "__newindex");
    lua_newtable(state);
    for (const PropertyEntry* entry = Traits::Properties(); entry->name != nullptr; ++entry) {
        lua_pushlightuserdata(state, const_cast<PropertyEntry*>(entry));
        lua_setfield(state, -2, entry->name);
    }
    lua_pushcclosure(state, &LuaBinding<T>::NewIndex, 1);
    lua_rawset(state, metatable);

    lua_pushcfunction(state, &LuaBinding<T>::ToString);
    lua_setfield(state, metatable, "__tostring");
    lua_pushcfunction(state, &Core::CollectScriptUserdata);
    lua_setfield(state, metatable, "__gc");

    lua_newtable(state);
    lua_pushcfunction(state, &LuaBinding<T>::New);
    lua_pushvalue(state, -1);
    lua_setfield(state, classTable, "new");
    lua_setfield(state, -2, "__call");
    lua_setmetatable(state, classTable);

    for (std::size_t i = 0; Traits::Methods()[i].name != nullptr; ++i) {
        PushMethod<false>(state, i, std::make_index_sequence<kDirectMethods>());
        lua_setfield(state, classTable, Traits::Methods()[i].name);
    }

    lua_pushlightuserdata(state, nullptr);
    lua_pushcclosure(state, &LuaBinding<T>::RegisterFunction, 1);
    lua_setfield(state, classTable, "RegisterFunction");

    ScriptEngine::RegisterObjectMetatable(state, metatable, &s_Tag);
    lua_pop(state, 2);
}

template <class T>
T* LuaBinding<T>::CheckObject(lua_State* state, int index) {
    // The tag, not the metatable: the debug library can give any userdata a class's
    // metatable, but only the engine writes a userdata's bytes.
    const Core::ScriptUserdata* block = Core::ToScriptUserdata(state, index);
    if (block == nullptr || block->tag != &s_Tag) luaL_typerror(state, index, Traits::Name());
    return FromStored(block->handle->object);
}

template <class T>
template <class Entry>
int LuaBinding<T>::CallMethod(lua_State* state) {
    T* object = CheckObject(state, 1);
    if (object == nullptr) return 0;
    const auto* entry = static_cast<const Entry*>(lua_touserdata(state, lua_upvalueindex(1)));
    return (object->*(entry->method))(state);
}

template <class T>
template <bool Operator, int I>
int LuaBinding<T>::CallMethodAt(lua_State* state) {
    T* object = CheckObject(state, 1);
    if (object == nullptr) return 0;
    return (object->*(EntriesOf(std::bool_constant<Operator>())[I].method))(state);
}

template <class T>
int LuaBinding<T>::New(lua_State* state) {
    if (lua_gettop(state) > 0) lua_remove(state, 1);
    return PushNew(state, Traits::Construct(state));
}

template <class T>
int LuaBinding<T>::ToString(lua_State* state) {
    lua_pushstring(state, Traits::Name());
    return 1;
}

template <class T>
int LuaBinding<T>::Index(lua_State* state) {
    if (const PropertyEntry* property = FindProperty(state)) {
        void* field = FieldAddress(state, *property);
        return field != nullptr ? property->getter(state, field) : 0;
    }

    lua_pushvalue(state, 2);
    lua_gettable(state, lua_upvalueindex(2));
    if (!lua_isnil(state, -1)) return 1;
    lua_pop(state, 1);

    T* object = CheckObject(state, 1);
    if (object == nullptr) return 0;
    LuaScript* script = Traits::ScriptOf(object);
    if (script == nullptr || script->GetThread() == nullptr) return 0;
    const char* key = luaL_checkstring(state, 2);
    lua_State* thread = script->GetThread();
    if (!lua_checkstack(thread, 3)) return 0;
    if (thread == state)
        lua_getfield(thread, LUA_GLOBALSINDEX, key);
    else if (!ScriptEngine::GetGlobalProtected(thread, key))
        return ScriptBinding::RaiseScriptError(thread, state);
    if (lua_isnil(thread, -1)) {
        lua_pop(thread, 1);
        return 0;
    }
    if (thread == state) return 1;
    // Only the value itself leaves the script's stack; whatever the script's running
    // call keeps below it stays untouched.
    const int copied = CopyLuaValue(thread, -1, state);
    lua_pop(thread, 1);
    return copied;
}

template <class T>
int LuaBinding<T>::NewIndex(lua_State* state) {
    if (const PropertyEntry* property = FindProperty(state)) {
        void* field = FieldAddress(state, *property);
        return field != nullptr ? property->setter(state, field) : 0;
    }

    T* object = CheckObject(state, 1);
    if (object == nullptr) return 0;
    LuaScript* script = Traits::ScriptOf(object);
    if (script == nullptr || script->GetThread() == nullptr) return 0;
    const char* key = luaL_checkstring(state, 2);
    lua_State* thread = script->GetThread();
    if (thread == state) {
        lua_pushvalue(state, 3);
        lua_setfield(state, LUA_GLOBALSINDEX, key);
        return 0;
    }
    // A value that cannot be carried over (a function, a plain table) leaves the
    // script's global as it was.
    if (CopyLuaValue(state, 3, thread) == 1 && !ScriptEngine::SetGlobalProtected(thread, key))
        return ScriptBinding::RaiseScriptError(thread, state);
    return 0;
}

template <class T>
int LuaBinding<T>::RegisterFunction(lua_State* state) {
    if (lua_gettop(state) < 2) return 0;
    CheckObject(state, 1);
    luaL_getmetafield(state, 1, "__metatable");
    const int classTable = lua_gettop(state);
    luaL_checkstring(state, 2);  // a number becomes its text in place
    lua_pushvalue(state, 2);
    lua_pushvalue(state, 2);
    lua_pushcclosure(state, &LuaBinding<T>::ForwardScriptCall, 1);
    lua_settable(state, classTable);
    return 0;
}

template <class T>
int LuaBinding<T>::ForwardScriptCall(lua_State* state) {
    T* object = CheckObject(state, 1);
    if (object == nullptr) return 0;
    lua_remove(state, 1);
    LuaScript* script = Traits::ScriptOf(object);
    if (script == nullptr || script->GetThread() == nullptr) return 0;
    if (ScriptBinding::ForwardedCallScope::IsFull())
        return luaL_error(state, "forwarded script calls nested too deeply");
    lua_State* thread = script->GetThread();
    const int arguments = lua_gettop(state);
    if (!lua_checkstack(thread, arguments + 4)) return 0;

    const int base = lua_gettop(thread) + 1;  // where the function goes
    if (!ScriptEngine::GetGlobalProtected(thread, lua_tostring(state, lua_upvalueindex(1)))) {
        lua_settop(thread, base - 1);
        return 0;
    }
    const int copied = thread == state ? CopyLuaValues(state, thread, 1, arguments)
                                       : CopyLuaValues(state, thread, 1, -1);
    int status;
    {
        const ScriptBinding::ForwardedCallScope scope;
        status = lua_pcall(thread, copied, LUA_MULTRET, 0);
    }
    if (status != 0) {
        lua_settop(thread, base - 1);
        return 0;
    }
    const int results = lua_gettop(thread) - base + 1;
    if (thread == state) return results;

    // The results go over one by one; the script's stack is then back where it was.
    int pushed = 0;
    if (lua_checkstack(state, results + 4))
        for (int index = base; index < base + results; ++index) pushed += CopyLuaValue(thread, index, state);
    lua_settop(thread, base - 1);
    return pushed;
}

// The static object by which a bound class joins the script API:
//     const ScriptClassRegistration<Math::Circle2D> s_Circle2D(BindingSlot::Circle2D);
template <class T>
class ScriptClassRegistration : public ScriptRegistration {
public:
    explicit ScriptClassRegistration(BindingSlot slot, Kind kind = Kind::Owner)
        : ScriptRegistration(slot, ScriptClass<T>::Name(), &ScriptClassRegistration::Run, nullptr, kind) {
        // The tag is constant-initialised, so it can be known before any state exists.
        Core::RegisterScriptClassTag(&LuaBinding<T>::s_Tag);
    }

private:
    static void Run(lua_State* state, const void*) { LuaBinding<T>::Register(state); }
};
