// Shared by the binding tests: a started engine with the script API built, a bound test
// class with methods, properties and a script of its own, and small Lua helpers.
#pragma once

#include "bindings/LuaBinding.h"
#include "bindings/ScriptBindings.h"

#include "framework/script/LuaScript.h"
#include "math/Circle2D.h"
#include "framework/script/ScriptEngine.h"

#include "lua.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace BindingTest {

// Methods of Probe that DerivedProbe binds too: written once, a table of each class's own type.
#define PROBE_SHARED_SCRIPT_METHODS(X, Class)   \
    X(Class, "SetSpeed", SetSpeed)              \
    X(Class, "CountArguments", CountArguments)  \
    X(Class, "CheckedHalf", CheckedHalf)

// An engine object with everything a binding can use.
class Probe : public Core::Object {
public:
    static constexpr const char* kScriptName = "Probe";

    Probe() = default;
    // Script constructor: (speed) when given; remembers how many arguments it saw.
    explicit Probe(lua_State* state) : Core::Object(state), m_ConstructorArguments(lua_gettop(state)) {
        if (lua_isnumber(state, 1)) m_Speed = static_cast<float>(lua_tonumber(state, 1));
    }

    LuaScript* GetScriptEngine() override { return m_Script; }
    int PushToLua(lua_State* state) override { return PushUserdata(state, this, kScriptName); }

    int GetSpeed(lua_State* state) {
        lua_pushnumber(state, m_Speed);
        return 1;
    }
    int SetSpeed(lua_State* state) {
        if (lua_gettop(state) >= 2 && lua_isnumber(state, 2)) m_Speed = static_cast<float>(lua_tonumber(state, 2));
        return 0;
    }
    // The number of arguments the member was given (the object at index 1 not counted).
    int CountArguments(lua_State* state) {
        lua_pushinteger(state, lua_gettop(state) - 1);
        return 1;
    }
    int GetConstructorArguments(lua_State* state) {
        lua_pushinteger(state, m_ConstructorArguments);
        return 1;
    }
    // Raises Lua's argument error while a C++ object with a destructor is alive.
    int CheckedHalf(lua_State* state);

    static const LuaMethodEntry<Probe> s_ScriptMethods[];
    static const PropertyEntry s_ScriptProperties[];

    float m_Speed = 0.0f;
    std::uint8_t m_Level = 0;
    LuaScript* m_Script = nullptr;
    int m_ConstructorArguments = -1;
};

// A class derived from Probe with a table of its own (some of Probe's methods).
class DerivedProbe : public Probe {
public:
    static constexpr const char* kScriptName = "DerivedProbe";
    DerivedProbe() = default;
    explicit DerivedProbe(lua_State* state) : Probe(state) {}
    int PushToLua(lua_State* state) override { return PushUserdata(state, this, kScriptName); }
    static const LuaMethodEntry<DerivedProbe> s_ScriptMethods[];
};

// Counts destructions of the guards that CheckedHalf keeps on the C++ stack.
extern int g_GuardsDestroyed;

// A started engine with RegisterScriptBindings run and the test classes registered.
class BindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptEngine::Initialize();
        RegisterScriptBindings();
        L = ScriptEngine::GetState();
        LuaBinding<Probe>::Register(L);
        LuaBinding<DerivedProbe>::Register(L);
    }
    void TearDown() override { ScriptEngine::Shutdown(); }

    // Runs Lua source in protected mode on `state`; "" on success, else the message.
    static std::string Run(lua_State* state, const std::string& source) {
        const int top = lua_gettop(state);
        std::string error;
        if (luaL_loadbuffer(state, source.data(), source.size(), "=test") != 0 || lua_pcall(state, 0, 0, 0) != 0)
            error = lua_tostring(state, -1) ? lua_tostring(state, -1) : "?";
        lua_settop(state, top);
        return error;
    }
    // Evaluates a Lua expression on `state` and returns tostring of its value.
    static std::string Eval(lua_State* state, const std::string& expression) {
        const int top = lua_gettop(state);
        const std::string source = "return tostring(" + expression + ")";
        std::string result;
        if (luaL_loadbuffer(state, source.data(), source.size(), "=eval") != 0 || lua_pcall(state, 0, 1, 0) != 0)
            result = std::string("error: ") + (lua_tostring(state, -1) ? lua_tostring(state, -1) : "?");
        else
            result = lua_tostring(state, -1);
        lua_settop(state, top);
        return result;
    }
    // Makes `object` the global `name` of `state`.
    static void SetGlobal(lua_State* state, const char* name, Core::Object* object) {
        object->PushToLua(state);
        lua_setfield(state, LUA_GLOBALSINDEX, name);
    }
    // Frees the objects that scripts made as the globals p (a Probe), d (a DerivedProbe) and
    // c (a circle): scripts never own what they create.
    static void DeleteProbesAndCircle(lua_State* state) {
        lua_getglobal(state, "p");
        delete LuaBinding<Probe>::CheckObject(state, -1);
        lua_getglobal(state, "d");
        delete LuaBinding<DerivedProbe>::CheckObject(state, -1);
        lua_getglobal(state, "c");
        delete LuaBinding<Math::Circle2D>::CheckObject(state, -1);
        lua_settop(state, 0);
    }
    // A script running `source` (from bytecode of a throwaway string chunk).
    LuaScript* MakeScript(const std::string& source) {
        LuaScript* script = ScriptEngine::CreateScript();
        lua_State* thread = script->GetThread();
        EXPECT_EQ(luaL_loadbuffer(thread, source.data(), source.size(), "=script"), 0);
        EXPECT_EQ(lua_pcall(thread, 0, 0, 0), 0) << lua_tostring(thread, -1);
        return script;
    }

    lua_State* L = nullptr;
};

} // namespace BindingTest
