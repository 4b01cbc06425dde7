// Shared by the script engine tests: a started engine, script files written to a fresh
// directory, and the message-box hook that records what the engine shows.
#pragma once

#include "framework/script/LuaScript.h"
#include "framework/script/ScriptEngine.h"

#include "core/ErrorReport.h"

#include "lua.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace ScriptTest {

struct ShownBox {
    std::string caption;
    std::string text;
    int icon;
    unsigned buttons;
};

inline std::vector<ShownBox>& ShownBoxes() {
    static std::vector<ShownBox> boxes;
    return boxes;
}

inline unsigned RecordBox(const char* caption, const char* text, int icon, unsigned buttons) {
    ShownBoxes().push_back({caption ? caption : "", text ? text : "", icon, buttons});
    return PAL::ButtonOK;
}

// A started engine with a scratch directory of its own; everything is undone afterwards.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Previous = PAL::SetMessageBoxPresenter(&RecordBox);
        ShownBoxes().clear();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Directory = std::filesystem::temp_directory_path() /
                      ("lua-tests-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                       std::to_string(::getpid()));
        std::filesystem::remove_all(m_Directory);
        std::filesystem::create_directories(m_Directory);
        ScriptEngine::Initialize();
        L = ScriptEngine::GetState();
    }
    void TearDown() override {
        ScriptEngine::Shutdown();
        std::filesystem::remove_all(m_Directory);
        PAL::SetMessageBoxPresenter(m_Previous);
    }

    // Writes `text` to the scratch directory and returns the file's full path.
    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::filesystem::path path = m_Directory / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Runs Lua source on `state` in protected mode; the error message, or "" on success.
    static std::string Run(lua_State* state, const std::string& source) {
        const int top = lua_gettop(state);
        std::string error;
        if (luaL_loadbuffer(state, source.data(), source.size(), "=test") != 0 ||
            lua_pcall(state, 0, 0, 0) != 0) {
            error = lua_tostring(state, -1) ? lua_tostring(state, -1) : "?";
        }
        lua_settop(state, top);
        return error;
    }

    // A global of `state` (the script's private globals fall back to the shared ones) as a number.
    static double Number(lua_State* state, const char* name) {
        lua_getfield(state, LUA_GLOBALSINDEX, name);
        const double value = lua_tonumber(state, -1);
        lua_pop(state, 1);
        return value;
    }

    lua_State* L = nullptr;
    std::filesystem::path m_Directory;
    PAL::MessageBoxPresenter m_Previous = nullptr;
};

} // namespace ScriptTest
