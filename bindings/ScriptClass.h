// What the binding template reads of a bound class T. By default:
//   - script name:  T::kScriptName
//   - methods:      T::s_ScriptMethods (a null-terminated table of records {name, member
//                   function of T} whose member is called `function` or `method`, such as
//                   LuaMethodEntry<T>); none when T has no table
//   - properties:   T::s_ScriptProperties (PropertyEntry, null-terminated); none otherwise
//   - operators:    none (installed in the metatable; no class of the engine has any)
//   - construction: new T(lua_State*), the script constructor
//   - script:       T::GetScriptEngine(); push: T::PushToLua(lua_State*)
// A class that differs specialises ScriptClass<T> (deriving from ScriptClassDefaults<T>)
// in a header of its own, included wherever LuaBinding<T> is used (bindings/ObjectScript.h).
#pragma once

#include "bindings/LuaMethodEntry.h"

#include "framework/script/LuaProperties.h"

#include "core/Object.h"

#include <type_traits>
#include <utility>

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

// The member function of a method record, whichever the record calls it: `function`
// (LuaMethodEntry, the math classes) or `method` (the input classes).
template <class Entry, class = void>
struct HasFunctionField : std::false_type {};
template <class Entry>
struct HasFunctionField<Entry, std::void_t<decltype(&Entry::function)>> : std::true_type {};

template <class Entry>
constexpr auto MemberOf(const Entry& entry) {
    if constexpr (HasFunctionField<Entry>::value)
        return entry.function;
    else
        return entry.method;
}

template <class Member>
struct MemberClass;
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...)> {
    using type = C;
};

} // namespace ScriptBinding

template <class T>
struct ScriptClassDefaults {
    static constexpr LuaMethodEntry<T> kNoMethods[1] = {{nullptr, nullptr}};
    static constexpr PropertyEntry kNoProperties[1] = {{nullptr, nullptr, nullptr, 0}};

    static const char* Name() { return T::kScriptName; }

    static const auto* Methods() {
        if constexpr (ScriptBinding::HasMethodTable<T>::value) {
            using Entry = std::remove_cv_t<std::remove_extent_t<decltype(T::s_ScriptMethods)>>;
            // A table found through a base class would bind the base's methods only;
            // each bound class lists its methods (its own or its bases') in a table of its own.
            using Member = decltype(ScriptBinding::MemberOf(std::declval<const Entry&>()));
            static_assert(std::is_same_v<typename ScriptBinding::MemberClass<Member>::type, T>,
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

    static T* Construct(lua_State* state) { return new T(state); }
    static LuaScript* ScriptOf(T* object) { return object->GetScriptEngine(); }
    static int Push(lua_State* state, T* object) { return object->PushToLua(state); }
};

template <class T>
struct ScriptClass : ScriptClassDefaults<T> {};
