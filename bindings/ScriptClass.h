// What the binding template reads of a bound class T (see bindings/README.md for how a
// class joins). By default:
//   - script name:  T::kScriptName (constexpr)
//   - methods:      T::s_ScriptMethods, a null-terminated table of LuaMethodEntry<T>
//                   (core/LuaMethodEntry.h); none when T has no table
//   - properties:   T::s_ScriptProperties (PropertyEntry, null-terminated); none otherwise
//   - operators:    none (installed in the metatable; no class of the engine has any)
//   - construction: new T(lua_State*), the script constructor
//   - script:       T::GetScriptEngine(); push: T::PushToLua(lua_State*)
//   - ownership:    an object a script makes with `new` belongs to whatever it is handed
//                   to; a value class whose every taker copies it (T::kCopiedByEveryTaker)
//                   instead belongs to the userdata `new` returns and is freed with it
//   - object script: whether T's objects can have a script of their own: T::kHasObjectScript
//                   when T says, else whether T overrides Core::Object::GetScriptEngine
//                   (always assumed for classes outside the object model)
// A class that differs specialises ScriptClass<T> (deriving from ScriptClassDefaults<T>)
// in a header of its own, included wherever LuaBinding<T> is used (bindings/ObjectScript.h).
#pragma once

#include "framework/script/LuaProperties.h"

#include "core/LuaMethodEntry.h"
#include "core/Object.h"

#include <type_traits>

class LuaScript;

namespace ScriptBinding {

template <class T, class = void>
struct HasMethodTable : std::false_type {};
template <class T>
struct HasMethodTable<T, std::void_t<decltype(T::s_ScriptMethods)>> : std::true_type {};

template <class T, class = void>
struct HasPropertyTable : std::false_type {};
template <class T>
struct HasPropertyTable<T, std::void_t<decltype(T::s_ScriptProperties)>> : std::true_type {};

template <class T, class = void>
struct DeclaresObjectScript : std::false_type {};
template <class T>
struct DeclaresObjectScript<T, std::void_t<decltype(T::kHasObjectScript)>> : std::true_type {};

template <class T, class = void>
struct CopiedByEveryTaker : std::false_type {};
template <class T>
struct CopiedByEveryTaker<T, std::void_t<decltype(T::kCopiedByEveryTaker)>>
    : std::bool_constant<T::kCopiedByEveryTaker> {};

template <class Member>
struct MemberClass;
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...)> {
    using type = C;
};

template <class T>
constexpr bool HasObjectScript() {
    if constexpr (DeclaresObjectScript<T>::value)
        return T::kHasObjectScript;
    else if constexpr (std::is_base_of_v<Core::Object, T>)
        return !std::is_same_v<typename MemberClass<decltype(&T::GetScriptEngine)>::type, Core::Object>;
    else
        return true;
}

} // namespace ScriptBinding

template <class T>
struct ScriptClassDefaults {
    static constexpr LuaMethodEntry<T> kNoMethods[1] = {{nullptr, nullptr}};
    static constexpr PropertyEntry kNoProperties[1] = {{nullptr, nullptr, nullptr, 0}};

    static constexpr const char* Name() { return T::kScriptName; }

    static const LuaMethodEntry<T>* Methods() {
        if constexpr (ScriptBinding::HasMethodTable<T>::value) {
            // A table found through a base class would bind the base's methods only; each
            // bound class lists its methods (its own or its bases') in a table of its own.
            static_assert(std::is_same_v<std::remove_cv_t<std::remove_extent_t<decltype(T::s_ScriptMethods)>>,
                                         LuaMethodEntry<T>>,
                          "a bound class needs a method table of its own type");
            return T::s_ScriptMethods;
        } else {
            return kNoMethods;
        }
    }
    static const PropertyEntry* Properties() {
        if constexpr (ScriptBinding::HasPropertyTable<T>::value)
            return T::s_ScriptProperties;
        else
            return kNoProperties;
    }
    static const LuaMethodEntry<T>* Operators() { return kNoMethods; }

    // Whether a field lookup can stop at the class table: no properties come before it
    // and no script's globals after it. Such a class's __index is the class table itself.
    static constexpr bool kIndexIsClassTable =
        !ScriptBinding::HasPropertyTable<T>::value && !ScriptBinding::HasObjectScript<T>();

    static T* Construct(lua_State* state) { return new T(state); }
    // Nothing would ever free what a script makes of a value class that every taker
    // copies: its userdata owns it.
    static constexpr bool kUserdataOwnsWhatScriptsMake =
        ScriptBinding::CopiedByEveryTaker<T>::value && !std::is_base_of_v<Core::Object, T>;
    static LuaScript* ScriptOf(T* object) { return object->GetScriptEngine(); }
    static int Push(lua_State* state, T* object) { return object->PushToLua(state); }
};

template <class T>
struct ScriptClass : ScriptClassDefaults<T> {};
