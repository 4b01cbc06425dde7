// A named set of session players, kept in ascending ID order, with an optional owner.
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "network/KelPlayer.h"

#include <cstdint>
#include <vector>

namespace Kelvane {

#define KEL_GROUP_SCRIPT_METHODS(X, Class)     \
    X(Class, "GetName", ScriptGetName)         \
    X(Class, "GetID", ScriptGetID)             \
    X(Class, "GetOwner", ScriptGetOwner)       \
    X(Class, "AddPlayer", ScriptAddPlayer)     \
    X(Class, "RemovePlayer", ScriptRemovePlayer) \
    X(Class, "QueryPlayer", ScriptQueryPlayer) \
    X(Class, "GetSize", ScriptGetSize)

using PlayerList = std::vector<Core::SmartPointer<KelPlayer>>;

class KelGroup : public Core::Object {
public:
    static constexpr const char* kScriptName = "KelGroup";
    // The name of every facade's group of all session members.
    static constexpr const char* kAllPlayersName = "All_Players";

    // Each construction draws the next group ID of the process (the first is 1).
    KelGroup(const Core::String& name, KelPlayer* owner);
    // A script's group: nameless.
    explicit KelGroup(lua_State* state);
    ~KelGroup() override;

    int PushToLua(lua_State* state) override;
    std::size_t GetSize() const override { return m_Players.size(); }

    const Core::String& GetName() const { return m_Name; }
    void SetName(const Core::String& name) { m_Name = name; }
    std::uint32_t GetID() const { return m_ID; }
    void SetID(std::uint32_t id) { m_ID = id; }
    KelPlayer* GetOwner() const { return m_Owner.Get(); }
    void SetOwner(KelPlayer* owner) { m_Owner = owner; }

    // False for null or when a player of that ID is present.
    bool AddPlayer(KelPlayer* player);
    bool RemovePlayer(std::uint32_t id);
    bool RemovePlayer(const Core::String& name);
    void RemoveAllPlayers() { m_Players.clear(); }
    KelPlayer* FindPlayerByID(std::uint32_t id) const;
    KelPlayer* FindPlayerByName(const Core::String& name) const;
    KelPlayer* FindPlayerByAddress(const Network::NetworkAddress& address) const;
    bool ContainsPlayer(const KelPlayer* player) const;
    // A copy, so that callers may change the group while they walk it.
    PlayerList GetPlayers() const { return m_Players; }
    const PlayerList& GetPlayerList() const { return m_Players; }
    void SortByID();
    // The process's next group ID (the first is 1).
    static std::uint32_t NextGroupId();

    KEL_GROUP_SCRIPT_METHODS(LUA_METHOD_DECLARATION, KelGroup)
    static const LuaMethodEntry<KelGroup> s_ScriptMethods[];

private:
    Core::String m_Name;
    std::uint32_t m_ID = 0;
    Core::SmartPointer<KelPlayer> m_Owner;
    PlayerList m_Players;
};

} // namespace Kelvane
