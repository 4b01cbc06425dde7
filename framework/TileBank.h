// The tiles scripts name: a tile-bank entry is one tile of a bank's 16 x 16 grid by its
// column and row; a tile bank wraps the engine bank (one texture and the animations of
// its tiles). Bound to scripts as "TileBankEntry" and "TileBank".
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/Object.h"
#include "core/SmartPointer.h"
#include "engine/TileBank.h"
#include "framework/script/LuaProperties.h"

#include <cstdint>
#include <vector>

struct lua_State;
class LuaScript;

namespace Kelvane {

class TileBankEntry {
public:
    static constexpr const char* kScriptName = "TileBankEntry";
    static constexpr bool kHasObjectScript = false;

    TileBankEntry() = default;
    TileBankEntry(std::uint8_t column, std::uint8_t row) : Column(column), Row(row) {}
    // TileBankEntry.new(column, row): each truncated to an integer, its low 8 bits kept;
    // with fewer than two arguments the entry names tile (0, 0).
    explicit TileBankEntry(lua_State* state);
    virtual ~TileBankEntry() = default;
    TileBankEntry(const TileBankEntry&) = default;
    TileBankEntry& operator=(const TileBankEntry&) = default;

    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);

    // The engine's tile index: the column in the high nibble, the row in the low one.
    std::uint8_t GetTileIndex() const { return static_cast<std::uint8_t>(Column * 16 + Row); }
    static TileBankEntry FromTileIndex(std::uint8_t index) {
        return TileBankEntry(static_cast<std::uint8_t>(index >> 4), static_cast<std::uint8_t>(index & 15));
    }

    static const PropertyEntry s_ScriptProperties[];

    std::uint8_t Column = 0;
    std::uint8_t Row = 0;
};

class TileBank : public Core::Object {
public:
    static constexpr const char* kScriptName = "TileBank";

    explicit TileBank(const Core::SmartPointer<Engine::TileBank>& bank) : m_Bank(bank) {}
    // TileBank.new(texture name): the texture of that name, without mipmaps.
    explicit TileBank(lua_State* state);

    int PushToLua(lua_State* state) override;

    const Core::SmartPointer<Engine::TileBank>& GetEngineBank() const { return m_Bank; }
    // The animation of `target`'s tile becomes the given frames, in order (the two lists
    // are of one length); no frames stop it.
    void SetAnimation(const TileBankEntry& target, const std::vector<TileBankEntry>& entries,
                      const std::vector<float>& durations);

    // (target, n, n entries, n durations).
    int ScriptSetAnimation(lua_State* state);
    static const LuaMethodEntry<TileBank> s_ScriptMethods[];

private:
    Core::SmartPointer<Engine::TileBank> m_Bank;
};

} // namespace Kelvane
