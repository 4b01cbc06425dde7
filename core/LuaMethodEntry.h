// The record of one script-visible method of a bound class, and the two expanders of the
// shared method lists. It lives in core so that every library with a script face (math,
// input, the framework) writes its tables with it without depending on the bindings.
#pragma once

struct lua_State;

// The name scripts call and the member function that serves it. The member finds its object
// at stack index 1 and its arguments from index 2 on, and returns the number of values it
// pushed. A table of these ends with a record whose name is null; a later record repeating
// a name replaces the earlier one.
template <class T>
struct LuaMethodEntry {
    const char* name;
    int (T::*method)(lua_State* state);
};

// A method list shared by several classes is written once as a macro taking an expander
// and the class, one X(Class, "Name", Member) per method:
//     #define INPUT_STATE_SCRIPT_METHODS(X, Class) X(Class, "IsPressed", ScriptIsPressed) X(...) ...
// (input/ScriptMethods.h) and expanded in each class: declarations in its header, records
// in its table.
//     INPUT_STATE_SCRIPT_METHODS(LUA_METHOD_DECLARATION, KeyboardImp)
//     const LuaMethodEntry<KeyboardImp> KeyboardImp::s_ScriptMethods[] = {
//         INPUT_STATE_SCRIPT_METHODS(LUA_METHOD_ENTRY, KeyboardImp)
//         {"AnyKey", &KeyboardImp::ScriptAnyKey},
//         {nullptr, nullptr},
//     };
// A member inherited from a base class converts to a member of Class, so a derived class
// expands its base's list into a table of its own type.
#define LUA_METHOD_ENTRY(Class, name, member) {name, &Class::member},
#define LUA_METHOD_DECLARATION(Class, name, member) int member(lua_State* state);
