// The record of one script-visible method of a value class of the math library: the
// name scripts call and the member that runs it. The member sees its own arguments
// from stack index 1 and returns the number of values it pushed. Tables of these end
// with a record whose name is null.
#pragma once

struct lua_State;

namespace Math {

template <class T>
struct ScriptMethod {
    const char* name;
    int (T::*function)(lua_State*);
};

} // namespace Math
