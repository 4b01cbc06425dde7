// Script-visible fields of bound structures: a static, zero-terminated table of these
// per class; the bindings find an entry by name and hand its accessor the field's address.
#pragma once

#include <cstdint>

struct lua_State;

// One field. The getter pushes the field and returns 1; the setter stores the value at
// stack index 3 (object, key, value of an assignment) and returns 0.
struct PropertyEntry {
    const char* name;
    int (*setter)(lua_State* state, void* field);
    int (*getter)(lua_State* state, void* field);
    std::int32_t offset;  // bytes from the start of the object
};

// 32-bit float: a Lua number; the setter takes a number or numeric string (else Lua's
// argument error for argument 3).
int GetFloatProperty(lua_State* state, void* field);
int SetFloatProperty(lua_State* state, void* field);
// Unsigned byte: a number 0-255; the setter truncates toward zero and keeps the low 8 bits.
int GetByteProperty(lua_State* state, void* field);
int SetByteProperty(lua_State* state, void* field);
// bool: a boolean; the setter stores true for every value but nil and false.
int GetBoolProperty(lua_State* state, void* field);
int SetBoolProperty(lua_State* state, void* field);
// Signed 32-bit integer.
int GetIntProperty(lua_State* state, void* field);
int SetIntProperty(lua_State* state, void* field);
