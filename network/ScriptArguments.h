// Argument reading shared by the network layer's script faces (object at index 1, the
// arguments from index 2).
#pragma once

#include "core/String.h"

#include <cstdint>

struct lua_State;

namespace Kelvane {
namespace NetScript {

constexpr int kFirst = 2;

int ArgumentCount(lua_State* state);
// An ID or a name: a value Lua reads as a number is an ID truncated towards zero (false in
// `isId` when it names no possible ID: `id` is then 0 and `valid` false); anything else goes
// through Lua's string check.
struct IdOrName {
    bool isId = false;
    bool valid = true;
    std::uint32_t id = 0;
    Core::String name;
};
IdOrName ReadIdOrName(lua_State* state, int index);
bool ReadBoolean(lua_State* state, int index);
int PushBoolean(lua_State* state, bool value);
int PushNumber(lua_State* state, double value);

} // namespace NetScript
} // namespace Kelvane
