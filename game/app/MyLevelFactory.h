// The game's levels come from the level-factory script "LevelFactory.Lua": its global
// functions GetLevelsCount, CreateLevel, Reset and GetLevelIndexFromName answer the
// framework game's questions.
#pragma once

#include "core/String.h"
#include "framework/LevelFactory.h"

#include <cstdint>

class LuaScript;

class MyLevelFactory : public Kelvane::LevelFactory {
public:
    // The game's script: the executable directory + "\Resources\Scripts\LevelFactory.Lua".
    static Core::String GetDefaultPath();

    // Starts the script at `path` (its main chunk runs at once). Needs a started script
    // engine with the script API built.
    explicit MyLevelFactory(const Core::String& path = GetDefaultPath());

    // The script's count, truncated toward zero; 0 when the function is missing, fails or
    // gives anything but a finite number, and never above INT32_MAX.
    std::uint32_t GetLevelsCount() override;
    // The level the script's CreateLevel gives for `index`; null when the call fails or
    // the result is not a level object.
    Kelvane::Level* CreateLevel(std::uint32_t index) override;
    // Starts the script afresh (globals of the previous run are gone), then calls Reset.
    void Reload() override;
    // False, and `index` untouched, when the script knows no level of that name (-1), the
    // function is missing or fails, or the result is not a whole number of the index range.
    bool GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) override;

    const Core::String& GetPath() const { return m_Path; }
    // The current script; null when the script engine is not running.
    LuaScript* GetScript();

private:
    // The script of this engine run: a restart of the script engine deletes every script,
    // so the factory starts a fresh one before its next call into a deleted one.
    lua_State* CurrentThread();
    void StartScript();

    Core::String m_Path;
    LuaScript* m_Script = nullptr;
    std::uint32_t m_Generation = 0;
};
