// The cost of the binding template on a call, against a bare C function and the cheapest
// ways Lua itself calls a C method; the cost of handing an object to a script again; and
// what kept bytecode saves per object.
#include "bindings/LuaBinding.h"

#include "framework/script/LuaScript.h"
#include "framework/script/ScriptEngine.h"

#include "lua.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// The cheapest useful method: it reads one argument and returns one value.
class Counter : public Core::Object {
public:
    static constexpr const char* kScriptName = "Counter";
    Counter() = default;
    explicit Counter(lua_State* state) : Core::Object(state) {}
    int PushToLua(lua_State* state) override { return PushUserdata(state, this, kScriptName); }
    int Add(lua_State* state) {
        m_Total += lua_tonumber(state, 2);
        lua_pushnumber(state, m_Total);
        return 1;
    }
    static const LuaMethodEntry<Counter> s_ScriptMethods[];
    double m_Total = 0;
};

const LuaMethodEntry<Counter> Counter::s_ScriptMethods[] = {{"Add", &Counter::Add}, {nullptr, nullptr}};

// The same with a property, so that field lookups go through the binding's __index function.
class FieldCounter : public Counter {
public:
    static constexpr const char* kScriptName = "FieldCounter";
    FieldCounter() = default;
    explicit FieldCounter(lua_State* state) : Counter(state) {}
    int PushToLua(lua_State* state) override { return PushUserdata(state, this, kScriptName); }
    static const LuaMethodEntry<FieldCounter> s_ScriptMethods[];
    static const PropertyEntry s_ScriptProperties[];
    float m_Step = 1;
};

const LuaMethodEntry<FieldCounter> FieldCounter::s_ScriptMethods[] = {{"Add", &FieldCounter::Add},
                                                                      {nullptr, nullptr}};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const PropertyEntry FieldCounter::s_ScriptProperties[] = {
    {"step", SetFloatProperty, GetFloatProperty, offsetof(FieldCounter, m_Step)}, {nullptr, nullptr, nullptr, 0}};
#pragma GCC diagnostic pop

// Peers: a method of a plain Lua table, and a userdata method that trusts its argument.
double g_TableTotal = 0;
int TableAdd(lua_State* state) {
    g_TableTotal += lua_tonumber(state, 2);
    lua_pushnumber(state, g_TableTotal);
    return 1;
}
int UncheckedAdd(lua_State* state) {
    auto* counter = *static_cast<Counter**>(lua_touserdata(state, 1));
    counter->m_Total += lua_tonumber(state, 2);
    lua_pushnumber(state, counter->m_Total);
    return 1;
}

double g_BareTotal = 0;
int BareAdd(lua_State* state) {
    g_BareTotal += lua_tonumber(state, 1);
    lua_pushnumber(state, g_BareTotal);
    return 1;
}

constexpr int kCallsPerRun = 1000;

// Runs `loop` (a chunk calling something kCallsPerRun times) once per iteration.
void RunCallLoop(benchmark::State& state, const char* setup, const char* loop) {
    ScriptEngine::Initialize();
    lua_State* L = ScriptEngine::GetState();
    LuaBinding<Counter>::Register(L);
    LuaBinding<FieldCounter>::Register(L);
    Counter counter;
    counter.PushToLua(L);
    lua_setglobal(L, "counter");
    FieldCounter fieldCounter;
    fieldCounter.PushToLua(L);
    lua_setglobal(L, "fieldCounter");
    lua_pushcfunction(L, BareAdd);
    lua_setglobal(L, "BareAdd");
    lua_newtable(L);
    lua_pushcfunction(L, TableAdd);
    lua_setfield(L, -2, "Add");
    lua_setglobal(L, "tableCounter");
    *static_cast<Counter**>(lua_newuserdata(L, sizeof(Counter*))) = &counter;
    lua_newtable(L);
    lua_newtable(L);
    lua_pushcfunction(L, UncheckedAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "uncheckedCounter");
    luaL_dostring(L, setup);
    luaL_loadstring(L, loop);
    const int function = lua_gettop(L);
    for (auto _ : state) {
        lua_pushvalue(L, function);
        if (lua_pcall(L, 0, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
    ScriptEngine::Shutdown();
}

void BM_BareCFunctionCall(benchmark::State& state) {
    RunCallLoop(state, "", "local f = BareAdd for i = 1, 1000 do f(1) end");
}
BENCHMARK(BM_BareCFunctionCall);

void BM_BoundMethodCall(benchmark::State& state) {
    RunCallLoop(state, "", "local c = counter for i = 1, 1000 do c:Add(1) end");
}
BENCHMARK(BM_BoundMethodCall);

// A class with properties: the method is found through the binding's __index function.
void BM_BoundMethodCallThroughIndexFunction(benchmark::State& state) {
    RunCallLoop(state, "", "local c = fieldCounter for i = 1, 1000 do c:Add(1) end");
}
BENCHMARK(BM_BoundMethodCallThroughIndexFunction);

void BM_LuaTableMethodCall(benchmark::State& state) {
    RunCallLoop(state, "", "local c = tableCounter for i = 1, 1000 do c:Add(1) end");
}
BENCHMARK(BM_LuaTableMethodCall);

void BM_UncheckedUserdataMethodCall(benchmark::State& state) {
    RunCallLoop(state, "", "local c = uncheckedCounter for i = 1, 1000 do c:Add(1) end");
}
BENCHMARK(BM_UncheckedUserdataMethodCall);

// Handing the same object to a script again: found in the state's cache, nothing allocated.
void BM_PushObjectAgain(benchmark::State& state) {
    ScriptEngine::Initialize();
    lua_State* L = ScriptEngine::GetState();
    LuaBinding<Counter>::Register(L);
    Counter counter;
    counter.PushToLua(L);
    lua_setglobal(L, "held");
    for (auto _ : state) {
        counter.PushToLua(L);
        lua_pop(L, 1);
    }
    ScriptEngine::Shutdown();
}
BENCHMARK(BM_PushObjectAgain);

// An object script of a realistic size: a few hundred lines of functions.
std::string MakeScriptSource() {
    std::string source = "speed = 4\n";
    for (int i = 0; i < 60; ++i) {
        source += "function Handler" + std::to_string(i) + "(a, b)\n"
                  "    local total = 0\n"
                  "    for k = 1, a do total = total + k * b end\n"
                  "    if total > 100 then return 'big', total else return 'small', total end\n"
                  "end\n";
    }
    return source;
}

class ScriptFile {
public:
    ScriptFile()
        : m_Path(std::filesystem::temp_directory_path() / ("bench-script-" + std::to_string(::getpid()) + ".lua")) {
        std::ofstream(m_Path) << MakeScriptSource();
    }
    ~ScriptFile() { std::filesystem::remove(m_Path); }
    std::string Path() const { return m_Path.string(); }

private:
    std::filesystem::path m_Path;
};

void BM_StartScriptFromSource(benchmark::State& state) {
    ScriptFile file;
    const std::string path = file.Path();
    ScriptEngine::Initialize();
    for (auto _ : state) {
        LuaScript* script = ScriptEngine::CreateScript();
        benchmark::DoNotOptimize(script->Start(path.c_str()));
        ScriptEngine::DestroyScript(script);
    }
    ScriptEngine::Shutdown();
}
BENCHMARK(BM_StartScriptFromSource);

void BM_StartScriptFromKeptBytecode(benchmark::State& state) {
    ScriptFile file;
    const std::string path = file.Path();
    ScriptEngine::Initialize();
    LuaScript* source = ScriptEngine::CreateScript();
    source->Start(path.c_str());
    for (auto _ : state) {
        LuaScript* script = ScriptEngine::CreateScript();
        benchmark::DoNotOptimize(script->StartFromBytecode(source));
        ScriptEngine::DestroyScript(script);
    }
    ScriptEngine::Shutdown();
}
BENCHMARK(BM_StartScriptFromKeptBytecode);

} // namespace
