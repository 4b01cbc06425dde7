// One session heard on the local network: what its host announced, and how long ago.
// Held by value in the found-session list; scripts see it as "KelBroadcast".
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/String.h"
#include "network/engine/NetworkAddress.h"

#include <cstdint>

struct lua_State;
class LuaScript;

namespace Kelvane {

// A copyable value with a default for each number, so an entry is valid before anything is set.
// The setters check nothing; whoever fills an entry answers for its values.
class KelBroadcast {
public:
    static constexpr const char* kScriptName = "KelBroadcast";
    static constexpr bool kHasObjectScript = false;

    KelBroadcast() = default;
    // The form a script's construction uses; it takes nothing from the state, so the entry starts
    // with the defaults.
    explicit KelBroadcast(lua_State* state);
    KelBroadcast(const KelBroadcast&) = default;
    KelBroadcast& operator=(const KelBroadcast&) = default;
    virtual ~KelBroadcast() = default;

    // Null here: a plain entry has no script engine of its own, so callers must test the result.
    virtual LuaScript* GetScriptEngine() { return nullptr; }
    virtual int PushToLua(lua_State* state);

    const Core::String& GetSessionName() const { return m_SessionName; }
    const Core::String& GetNetworkID() const { return m_NetworkID; }
    // Returns a copy, which stays good after the entry has gone from its list.
    Network::NetworkAddress GetHostAddress() const { return m_HostAddress; }
    // Refers into this entry, so it must not be kept beyond the entry's life or across a change of
    // the list that holds it.
    const Network::NetworkAddress& GetHostAddressRef() const { return m_HostAddress; }
    std::uint32_t GetMaxPlayers() const { return m_MaxPlayers; }
    std::uint32_t GetPlayerCount() const { return m_PlayerCount; }
    float GetAge() const { return m_Age; }
    bool HasPassword() const { return m_HasPassword != 0; }

    void SetSessionName(const Core::String& name) { m_SessionName = name; }
    void SetNetworkID(const Core::String& id) { m_NetworkID = id; }
    void SetHostAddress(const Network::NetworkAddress& address) { m_HostAddress = address; }
    void SetMaxPlayers(std::uint32_t count) { m_MaxPlayers = count; }
    void SetPlayerCount(std::uint32_t count) { m_PlayerCount = count; }
    // Sets the age outright and adds nothing, so a caller that ages an entry passes the new total.
    void SetAge(float seconds) { m_Age = seconds; }
    void SetHasPassword(bool hasPassword) { m_HasPassword = hasPassword ? 1 : 0; }

    int ScriptGetNetworkID(lua_State* state);
    int ScriptGetHostName(lua_State* state);
    int ScriptGetSessionMaxPlayers(lua_State* state);
    int ScriptGetSessionPlayersNumber(lua_State* state);
    int ScriptIsPasswordProtected(lua_State* state);
    // Ends with a pair of nulls in place of a count.
    static const LuaMethodEntry<KelBroadcast> s_ScriptMethods[];

private:
    Core::String m_SessionName;
    Core::String m_NetworkID;
    Network::NetworkAddress m_HostAddress;
    std::uint32_t m_MaxPlayers = 0;
    std::uint32_t m_PlayerCount = 0;
    float m_Age = 0.0f;  // seconds since its last announcement
    // The setter stores 0 or 1, while the readers take any non-zero value as yes.
    std::uint8_t m_HasPassword = 0;
};

} // namespace Kelvane
