// A member of a network session: its name, ID, role flags and endpoint, and on the host the
// keyboard and mouse replicas fed by that player's input messages.
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/Object.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "network/engine/NetworkAddress.h"

#include <cstddef>
#include <cstdint>

namespace Kelvane {

class PayloadReader;

#define KEL_PLAYER_SCRIPT_METHODS(X, Class) \
    X(Class, "GetName", ScriptGetName)      \
    X(Class, "IsLocal", ScriptIsLocal)      \
    X(Class, "IsHost", ScriptIsHost)        \
    X(Class, "GetID", ScriptGetID)          \
    X(Class, "GetPingTime", ScriptGetPingTime)

class KelPlayer : public Core::Object {
public:
    static constexpr const char* kScriptName = "KelPlayer";

    KelPlayer();
    explicit KelPlayer(lua_State* state);
    KelPlayer(const Core::String& name, bool isLocal, bool isHost, const Network::NetworkAddress& address);
    ~KelPlayer() override;

    int PushToLua(lua_State* state) override;

    const Core::String& GetName() const { return m_Name; }
    void SetName(const Core::String& name) { m_Name = name; }
    std::uint32_t GetID() const { return m_ID; }
    void SetID(std::uint32_t id) { m_ID = id; }
    bool IsLocal() const { return m_IsLocal != 0; }
    bool IsHost() const { return m_IsHost != 0; }
    void SetHost(bool host) { m_IsHost = host ? 1 : 0; }
    const Network::NetworkAddress& GetAddress() const { return m_Address; }
    void SetAddress(const Network::NetworkAddress& address) { m_Address = address; }
    bool IsWorldReceived() const { return m_WorldReceived != 0; }
    void SetWorldReceived(bool received) { m_WorldReceived = received ? 1 : 0; }
    double GetPingTime() const { return m_PingTime; }
    void SetPingTime(double milliseconds) { m_PingTime = milliseconds; }

    // The host's own player reads the application's devices; any other player its replicas
    // (null where it has none).
    Input::Keyboard* GetKeyboard() const;
    Input::Mouse* GetMouse() const;
    void SetInputReplicas(const Core::SmartPointer<Input::Keyboard>& keyboard,
                          const Core::SmartPointer<Input::Mouse>& mouse);

    // The wire record: int32 ID, is-host byte, 16-byte socket address, name and zero byte.
    std::size_t GetPlayerRecordSize() const;
    void WritePlayerRecord(std::uint8_t* out) const;
    // Reads a record whose name ends inside the payload within `nameCap` bytes; on failure
    // the reader is failed and the player unchanged.
    bool ReadPlayerRecord(PayloadReader& reader, std::size_t nameCap);

    KEL_PLAYER_SCRIPT_METHODS(LUA_METHOD_DECLARATION, KelPlayer)
    static const LuaMethodEntry<KelPlayer> s_ScriptMethods[];

private:
    Core::SmartPointer<Input::Keyboard> m_Keyboard;
    Core::SmartPointer<Input::Mouse> m_Mouse;
    Core::String m_Name;
    std::uint32_t m_ID = 0;
    std::uint8_t m_IsLocal = 0;
    std::uint8_t m_IsHost = 0;
    Network::NetworkAddress m_Address;
    std::uint8_t m_WorldReceived = 0;
    double m_PingTime = 0.0;
};

} // namespace Kelvane
