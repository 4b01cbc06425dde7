// The mouse's face to scripts ("MouseImp"): the mouse at stack index 1, arguments from 2;
// a call whose arguments do not fit returns no values.
#include "input/MouseImp.h"

#include <lua.hpp>

namespace Input {

// Gives scripts their mouse methods: the table pairs each script name with a member function and
// ends at a null pair. The shared macro adds the four button queries, which all go through
// ScriptButtonQuery with a different member pointer. Each method pushes its answer and returns how
// many values it leaves for the script, so 0 means no answer.
const LuaMethodEntry<MouseImp> MouseImp::s_ScriptMethods[] = {
    {"GetPosition", &MouseImp::ScriptGetPosition},
    {"GetPositionX", &MouseImp::ScriptGetPositionX},
    {"GetPositionY", &MouseImp::ScriptGetPositionY},
    {"IsInWindow", &MouseImp::ScriptIsInWindow},
    {"IsMoved", &MouseImp::ScriptIsMoved},
    {"IsCursorVisible", &MouseImp::ScriptIsCursorVisible},
    INPUT_STATE_SCRIPT_METHODS(LUA_METHOD_ENTRY, MouseImp)
    {nullptr, nullptr},
};

int MouseImp::PushToLua(lua_State* state) {
    return Core::Object::PushUserdata(state, this, "MouseImp");
}

int MouseImp::ScriptGetPosition(lua_State* state) {
    int x = 0, y = 0;
    GetPositionXY(x, y);
    // Point tables come from the scripts' shared constructor, so they carry its className.
    lua_getglobal(state, "CreatePoint");
    // A missing CreatePoint is nil, and calling it fails inside the protected call. Success and
    // failure both leave exactly one value, the result or the error message, so a single pop
    // restores the stack.
    if (lua_pcall(state, 0, 1, 0) != 0 || !lua_istable(state, -1)) {
        lua_pop(state, 1);
        return 0;
    }
    lua_pushnumber(state, x);
    // The number is on top and the table just below it, hence -2; setting the field pops the
    // number, so the table is on top again for the return.
    lua_setfield(state, -2, "X");
    lua_pushnumber(state, y);
    lua_setfield(state, -2, "Y");
    return 1;
}

int MouseImp::ScriptGetPositionX(lua_State* state) {
    lua_pushnumber(state, GetPositionX());
    return 1;
}

int MouseImp::ScriptGetPositionY(lua_State* state) {
    lua_pushnumber(state, GetPositionY());
    return 1;
}

int MouseImp::ScriptIsInWindow(lua_State* state) {
    lua_pushboolean(state, IsInWindow());
    return 1;
}

int MouseImp::ScriptIsMoved(lua_State* state) {
    lua_pushboolean(state, IsMoved());
    return 1;
}

int MouseImp::ScriptIsCursorVisible(lua_State* state) {
    lua_pushboolean(state, IsCursorVisible());
    return 1;
}

int MouseImp::ScriptButtonQuery(lua_State* state, bool (MouseImp::*query)(int)) {
    // With only the mouse on the stack the top is 1, below 2, so the query is not run.
    // lua_isnumber also accepts strings that convert to numbers, such as "1".
    if (lua_gettop(state) < kFirstScriptArgument || !lua_isnumber(state, kFirstScriptArgument)) return 0;
    const int button = static_cast<int>(lua_tointeger(state, kFirstScriptArgument));
    lua_pushboolean(state, (this->*query)(button));
    return 1;
}

int MouseImp::ScriptIsPressed(lua_State* state) {
    return ScriptButtonQuery(state, &MouseImp::IsPressed);
}

int MouseImp::ScriptIsTriggered(lua_State* state) {
    return ScriptButtonQuery(state, &MouseImp::IsTriggered);
}

int MouseImp::ScriptIsDown(lua_State* state) {
    return ScriptButtonQuery(state, &MouseImp::IsDown);
}

int MouseImp::ScriptIsUp(lua_State* state) {
    return ScriptButtonQuery(state, &MouseImp::IsUp);
}

} // namespace Input
