// Script faces of Kelvane::TileBankEntry ("TileBankEntry": the fields Column and Row) and
// Kelvane::TileBank ("TileBank": SetAnimation).
#include "framework/TileBank.h"

#include "core/ScriptUserdata.h"
#include "lua.hpp"
#include "renderer/TextureManager.h"

#include <cmath>
#include <cstddef>

namespace Kelvane {

namespace {

// A script number truncated toward zero, its low 8 bits kept.
std::uint8_t LowByte(double number) {
    if (!std::isfinite(number)) return 0;
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(std::fmod(std::trunc(number), 256.0)) & 0xFF);
}

} // namespace

TileBankEntry::TileBankEntry(lua_State* state) {
    if (lua_gettop(state) < 2) return;
    Column = LowByte(luaL_checknumber(state, 1));
    Row = LowByte(luaL_checknumber(state, 2));
}

int TileBankEntry::PushToLua(lua_State* state) { return Core::PushPointerUserdata(state, this, kScriptName); }

// TileBankEntry has a virtual table, so offsetof is only conditionally supported; the
// compilers the engine builds with give the plain field offsets.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const PropertyEntry TileBankEntry::s_ScriptProperties[] = {
    {"Column", SetByteProperty, GetByteProperty, static_cast<std::int32_t>(offsetof(TileBankEntry, Column))},
    {"Row", SetByteProperty, GetByteProperty, static_cast<std::int32_t>(offsetof(TileBankEntry, Row))},
    {nullptr, nullptr, nullptr, 0},
};
#pragma GCC diagnostic pop

TileBank::TileBank(lua_State* state) {
    std::size_t length = 0;
    const char* name = luaL_checklstring(state, 1, &length);
    m_Bank = ENGINE_NEW Engine::TileBank(
        Core::SmartPointer<Renderer::ITexture>(Renderer::TextureManager::GetTexture(Core::String(name, length), false)));
}

int TileBank::PushToLua(lua_State* state) { return PushUserdata(state, this, kScriptName); }

int TileBank::ScriptSetAnimation(lua_State* state) {
    constexpr int kTarget = 2;
    const int arguments = lua_gettop(state) - 1;
    if (arguments < 4) return 0;
    auto* target = static_cast<TileBankEntry*>(Core::ToScriptObject(state, kTarget, TileBankEntry::kScriptName));
    if (target == nullptr || lua_type(state, kTarget + 1) != LUA_TNUMBER) return 0;
    const double n = std::trunc(lua_tonumber(state, kTarget + 1));
    // Every frame takes two arguments: more than the arguments given cannot be meant.
    if (!(n >= 0.0) || n > arguments) return 0;
    const int count = static_cast<int>(n);
    const int firstEntry = kTarget + 2;
    std::vector<TileBankEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        auto* entry = static_cast<TileBankEntry*>(Core::ToScriptObject(state, firstEntry + k, TileBankEntry::kScriptName));
        if (entry == nullptr) return 0;
        entries.push_back(*entry);
    }
    std::vector<float> durations;
    durations.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        durations.push_back(static_cast<float>(luaL_checknumber(state, firstEntry + count + k)));
    SetAnimation(*target, entries, durations);
    return 0;
}

const LuaMethodEntry<TileBank> TileBank::s_ScriptMethods[] = {
    {"SetAnimation", &TileBank::ScriptSetAnimation},
    {nullptr, nullptr},
};

} // namespace Kelvane
