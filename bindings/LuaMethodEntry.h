// The record of one script-visible method of a bound class: the name scripts call and
// the member function that serves it. The member sees its own arguments from stack
// index 1 (the object already removed) and returns the number of values it pushed.
// Tables of these end with a record whose name is null.
#pragma once

struct lua_State;

template <class T>
struct LuaMethodEntry {
    const char* name;
    int (T::*function)(lua_State* state);
};
