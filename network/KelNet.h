// The framework's network layer: one facade that starts a session of the socket engine in
// the host or the client role, hosts or joins, keeps the session's players and groups,
// speaks the session protocol and tells the application what happens. Main thread only.
#pragma once

#include "core/LuaMethodEntry.h"
#include "core/SmartPointer.h"
#include "core/String.h"
#include "framework/NetworkSeam.h"
#include "input/CarriedInput.h"
#include "network/AddressAllowance.h"
#include "network/KelBroadcast.h"
#include "network/JoinFailureTable.h"
#include "network/RelayBudget.h"
#include "network/RelayRefusalLog.h"
#include "network/SilenceWatch.h"
#include "network/KelGroup.h"
#include "network/KelPlayer.h"
#include "network/NetMessage.h"
#include "network/NetworkHooks.h"
#include "network/engine/Kel_Network_Manager.h"
#include "network/engine/NetworkAddress.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class LuaScript;
struct lua_State;

namespace Network {
struct NetworkEvent;
class Kel_Session;
} // namespace Network

namespace Kelvane {

class PayloadReader;
class CallbackNotifications;
class GameNotifications;
class DiscoveryService;
class NetObjectService;

#define KEL_NET_SCRIPT_METHODS(X, Class)                                   \
    X(Class, "AddBaseNetObject", ScriptAddBaseNetObject)                   \
    X(Class, "RemoveNetObjectsControlledBy", ScriptRemoveNetObjectsControlledBy) \
    X(Class, "CreateGroup", ScriptCreateGroup)                             \
    X(Class, "DestroyGroup", ScriptDestroyGroup)                           \
    X(Class, "SendTextMessage", ScriptSendTextMessage)                     \
    X(Class, "SendTextMessageToPlayer", ScriptSendTextMessageToPlayer)     \
    X(Class, "SendDataMessage", ScriptSendDataMessage)                     \
    X(Class, "SendDataMessageToPlayer", ScriptSendDataMessageToPlayer)     \
    X(Class, "QueryPlayer", ScriptQueryPlayer)                             \
    X(Class, "QueryGroup", ScriptQueryGroup)                               \
    X(Class, "GetSessionPlayers", ScriptGetSessionPlayers)                 \
    X(Class, "GetSessionPlayersNumber", ScriptGetSessionPlayersNumber)     \
    X(Class, "GetLocalPlayer", ScriptGetLocalPlayer)                       \
    X(Class, "GetBroadcastTimeOut", ScriptGetBroadcastTimeOut)

using GroupList = std::vector<Core::SmartPointer<KelGroup>>;

class KelNet : public NetworkServices {
public:
    static constexpr const char* kScriptName = "KelNet";
    static constexpr bool kHasObjectScript = false;

    // What the game passes when it starts a session.
    static constexpr std::int32_t kDefaultPumpBudget = 5;
    static constexpr std::int32_t kDefaultPumpMinimum = 3;
    static constexpr std::int32_t kDefaultSendRate = 60;
    static constexpr std::uint16_t kDefaultAnnouncementPort = 3000;
    static constexpr std::int32_t kDefaultDestinationKind = 1;
    static constexpr float kDefaultBroadcastPeriod = 0.25f;
    // Failed passwords from one address before it is refused, and for how long.
    static constexpr std::uint32_t kDefaultJoinFailureLimit = JoinFailureTable::kDefaultFailureLimit;
    static constexpr double kDefaultJoinRefusalMilliseconds = JoinFailureTable::kDefaultLockoutMilliseconds;
    // Joins one address may make: a few a second, a handful at once. Each join past them is
    // refused (kJoinTooOften), so leaving and joining again cannot outrun the allowances kept
    // by address.
    static constexpr double kDefaultJoinsPerSecond = 2.0;
    static constexpr double kDefaultJoinBurst = 4.0;
    // Frames a connection may send before its join is accepted.
    static constexpr std::uint32_t kPreJoinFrames = 4;
    // Connections the host's listener lets wait to be accepted: enough that a burst of
    // connects is not left to the client's retry timer (a second, then three ...).
    static constexpr std::int32_t kMinimumListenBacklog = 128;
    // A host closes a connection that has not sent a join request this long after it was
    // accepted; one whose request came in time waits for the host's answer up to the
    // second bound, so a long level load does not turn joiners away.
    static constexpr std::uint32_t kHostJoinDeadlineMilliseconds = 5000;
    static constexpr std::uint32_t kHostJoinAnswerWaitMilliseconds = 60000;
    // A host closes a player that has read nothing of what it was sent for this long.
    static constexpr std::uint32_t kHostSendStallMilliseconds = 30000;
    // A player's texts and data are not relayed onto a receiver with this many bytes still
    // unsent: a receiver that pauses loses relays, not its place, whoever floods it.
    static constexpr std::size_t kRelayHoldBytes = 1024 * 1024;
    // How the text a host sends to a player whose relays it refused begins; the count of
    // refused messages and the allowance follow.
    static constexpr const char* kRelayRefusalNotice = "The host did not relay";

    // The game's facade, with its own discovery, networked objects and notifications (to no
    // callback until one is set); each may be replaced through its setter.
    KelNet();
    // The script's KelNet:new(): containers only, no all-players group.
    explicit KelNet(lua_State* state);
    KelNet(const KelNet&) = delete;
    KelNet& operator=(const KelNet&) = delete;
    virtual ~KelNet();

    virtual LuaScript* GetScriptEngine() { return nullptr; }
    int PushToLua(lua_State* state) override;
    // The per-frame step: ageing, pings, the pump, the silent peers, and at each send tick
    // the state sends.
    virtual void Update(float dt);

    // ---- hooks (null: none) ----
    void SetDiscovery(SessionDiscoveryHooks* discovery) { m_Discovery = discovery; }
    void SetNetObjects(NetObjectHooks* objects) { m_Objects = objects; }
    SessionDiscoveryHooks* GetDiscovery() const { return m_Discovery; }
    NetObjectHooks* GetNetObjects() const { return m_Objects; }
    NetworkNotifications* GetNotifications() const { return m_Notifications; }
    // The application's callback of the facade's own notifications.
    void SetMessageCallback(NetworkMessageCallback callback);

    // ---- session control ----
    bool StartSession(bool host, NetworkNotifications* notifications, const Core::String& sessionName,
                      const Core::String& password, std::int32_t pumpBudget, std::int32_t pumpMinimum,
                      std::int32_t sendRate, std::uint16_t announcementPort, std::uint16_t listenerPort);
    bool HostSession(const Core::String& playerName, std::uint32_t maximumPlayers, std::int32_t destinationKind,
                     float broadcastPeriod);
    bool JoinNetworkGame(const Core::String& playerName, const Network::NetworkAddress& hostAddress,
                         const Core::String& password);
    // Why the last HostSession or JoinNetworkGame of this facade failed, in words (also
    // written to the standard error); empty after one that succeeded.
    const Core::String& GetFailure() const { return m_Failure; }
    bool NetworkShutdown() override;
    bool ListenForSessions();

    // ---- the framework's seam ----
    bool IsNetworkGame() const override;
    bool IsServer() const override { return m_IsServer != 0; }
    std::int32_t GetLocalPlayerId() const override;
    bool IsKnownPlayer(std::int32_t playerId) const override;
    bool AddNetObject(GameObject& object, std::int32_t layerIndex, Core::Object* owner) override;
    bool RemoveNetObject(GameObject& object) override;
    GameObject* FindBaseNetObject(const Core::String& name) override;
    bool StartSession(bool host, const Core::String& sessionName, const Core::String& password) override;
    bool HostSession(const Core::String& playerName, std::int32_t maximumPlayers) override;
    void SetGameName(const Core::String& name) override { m_NetworkIdentifier = name; }
    void FrameStep(float dt) override;
    void LevelSwitchStarting() override;
    void LevelSwitchDone() override;
    // The game's events replace the facade's own notifications while set.
    void SetGameEvents(NetworkGameEvents* events) override;
    void UpdateOnlineSessions() override;
    std::size_t GetOnlineSessionsCount() const override { return m_OnlineSessions.size(); }
    int PushOnlineSession(lua_State* state, std::size_t index) override;
    bool JoinNetworkGame(const Core::String& playerName, lua_State* state, int sessionIndex,
                         const Core::String& password) override;
    Core::Object* FindPlayer(std::int32_t playerId) const override;
    bool GetScriptPlayerId(lua_State* state, int index, std::int32_t& playerId) const override;
    Input::Keyboard* GetPlayerKeyboard(std::int32_t playerId) const override;
    Input::Mouse* GetPlayerMouse(std::int32_t playerId) const override;

    // The sessions heard on the network (every game's), and this game's of the last frame.
    const std::vector<KelBroadcast>& GetFoundSessions() const;
    const std::vector<KelBroadcast>& GetOnlineSessions() const { return m_OnlineSessions; }
    // The announcement port of the sessions the game starts (3000 unless changed).
    void SetGameAnnouncementPort(std::uint16_t port) { m_GameAnnouncementPort = port; }

    // ---- per frame ----
    void ClearRemoteKeyboards(float dt);

    // ---- sending ----
    // Host: to every non-local player of the group (null: all players); client: to the host.
    bool Send(std::int32_t messageId, const void* payload, std::uint32_t size, KelGroup* group, bool reliable);
    bool SendToPlayer(std::int32_t messageId, const void* payload, std::uint32_t size, KelPlayer* player,
                      bool reliable);
    bool SendTextMessage(bool reliable, const Core::String& text, bool echo);
    bool SendTextMessageToGroup(bool reliable, const Core::String& text, KelGroup* group, bool echo);
    bool SendTextMessageToPlayer(bool reliable, const Core::String& text, KelPlayer* player, bool echo);
    // The scratch buffer of outgoing payloads, at least `size` bytes.
    std::uint8_t* EnsureSendBuffer(std::uint32_t size);

    // ---- players and groups ----
    bool PlayerJoined(KelPlayer* player);
    bool PlayerLeft(KelPlayer* player);
    bool CreateGroup(KelGroup* group);
    bool DestroyGroup(KelGroup* group);
    KelPlayer* FindPlayerByID(std::uint32_t id) const;
    KelPlayer* FindPlayerByName(const Core::String& name) const;
    // Null owner: the local player.
    KelGroup* FindGroupByID(std::uint32_t id, KelPlayer* owner) const;
    KelGroup* FindGroupByName(const Core::String& name, KelPlayer* owner) const;
    PlayerList GetSessionPlayers() const;
    KelGroup* GetAllPlayers() const { return m_AllPlayers.Get(); }
    const GroupList& GetGroups() const { return m_Groups; }
    KelPlayer* GetLocalPlayer() const { return m_LocalPlayer.Get(); }
    void SendPings();
    void SendPingReply();
    void UpdatePingTime(std::uint32_t playerId, double nowMilliseconds);

    // ---- queries ----
    bool IsHosting() const { return m_Hosting != 0; }
    bool IsJoined() const { return m_Joined != 0; }
    const Network::NetworkAddress& GetHostAddress() const { return m_HostAddress; }
    std::uint32_t GetMaximumPlayers() const { return m_MaximumPlayers; }
    float GetSendInterval() const { return m_SendInterval; }
    float GetSendAccumulator() const { return m_SendAccumulator; }
    const Core::String& GetNetworkIdentifier() const { return m_NetworkIdentifier; }
    void SetNetworkIdentifier(const Core::String& identifier) { m_NetworkIdentifier = identifier; }
    std::uint16_t GetAnnouncementPort() const { return m_AnnouncementPort; }
    Network::Kel_Session* GetSession() const { return m_Session; }
    Network::Kel_Network_Manager& GetManager() { return m_Manager; }
    // Joins refused from one address after `failures` wrong passwords, for `milliseconds`;
    // at most `addresses` addresses are remembered.
    void SetJoinFailureLimit(std::uint32_t failures, double milliseconds);
    void SetJoinFailureCapacity(std::size_t addresses) { m_JoinFailures.SetCapacity(addresses); }
    // What a host relays for each sending address: bytes a second, counted once per
    // receiver (its own application one of them), and the most a quiet address saves up
    // (RelayBudget's defaults unless changed).
    void SetRelayRate(double bytesPerSecond, double burstBytes) { m_RelayBudget.SetRate(bytesPerSecond, burstBytes); }
    const RelayBudget& GetRelayBudget() const { return m_RelayBudget; }
    const RelayRefusalLog& GetRefusalLog() const { return m_RefusalLog; }
    // Charges an answer of `bytes` to a request of `requester` (one that is more than the
    // requester is owed) to the relay allowance of its address: false, and the refusal is
    // counted and told as a refused relay is, when the allowance does not hold it.
    bool ChargeAnswer(KelPlayer& requester, std::size_t bytes);
    // Joins admitted from one address: a second, and at once.
    void SetJoinRate(double joinsPerSecond, double burst) { m_JoinAllowance.SetRate(joinsPerSecond, burst); }
    // A host drops a player it has heard nothing from (not even the answer to its pings)
    // for this long, as if its connection had closed; a client that has heard nothing from
    // its host for as long leaves the session (SilenceWatch's default unless changed).
    void SetSilenceLimit(double milliseconds);
    double GetSilenceLimit() const;
    // While this side's frame stands still (a level load), its socket thread keeps pinging
    // its players (host) or answers its host's pings (player), for up to
    // kHeldFrameBoundMilliseconds of it; on by default. Off, a side whose frame stands still
    // is as silent as a stopped one (tests of the silence itself).
    void SetHeldFrameKeepAlive(bool on);
    // The hold after which the socket thread takes over, and the longest it keeps on (a
    // frame that stands still longer is a hung program, taken for gone a silence later).
    static constexpr std::uint32_t kHeldFrameAfterMilliseconds = 500;
    static constexpr std::uint32_t kHeldFrameBoundMilliseconds = 60000;
    // The clock, in milliseconds, of the allowances, lockouts and silences (the engine's by
    // default; a test's own makes them independent of the machine's speed).
    // Another clock's readings say nothing of the old one's, so the silences start again.
    void SetClock(std::function<double()> clock) {
        m_Clock = std::move(clock);
        m_Silence.Clear();
    }
    double Now() const;

    // The event callbacks given to the session; each works on the facade owning the session.
    static bool HostEventCallback(Network::NetworkEvent* event);
    static bool ClientEventCallback(Network::NetworkEvent* event);
    // Payload handlers of both roles, the bounded entry of every peer's message. `socketId`
    // and `source` are where the message came from; nothing of the payload is kept.
    void HandleHostMessage(std::int32_t socketId, const Network::NetworkAddress& source, std::int32_t messageId,
                           const std::uint8_t* payload, std::size_t size);
    void HandleClientMessage(std::int32_t socketId, const Network::NetworkAddress& source, std::int32_t messageId,
                             const std::uint8_t* payload, std::size_t size);

    KEL_NET_SCRIPT_METHODS(LUA_METHOD_DECLARATION, KelNet)
    static const LuaMethodEntry<KelNet> s_ScriptMethods[];

private:
    struct PingRecord {
        std::uint32_t playerId;
        double sendTime;
    };

    bool SendOn(std::int32_t socketId, std::int32_t messageId, const void* payload, std::uint32_t size,
                const Network::NetworkAddress& target);
    bool SendText(bool reliable, const Core::String& text, std::uint32_t addressField, KelGroup* group,
                  KelPlayer* player, bool echo);
    void SendPlayerRecord(std::int32_t messageId, KelPlayer& player, const Network::NetworkAddress& target);
    void EndLocalSession(bool wasHost);
    void ClearJoinAttempt();
    // A joiner's connection to the host and its datagram socket on the connection's own
    // local port, where the host takes the player's datagrams from. Another program may
    // hold that port for datagrams: the connection is then made again, on the next port
    // the system gives, a few times. False (after Fail) when no pair could be opened;
    // `local` is the pair's address.
    bool OpenJoinSockets(const Network::NetworkAddress& hostAddress, Network::NetworkAddress& local);
    // Keeps `words` as the failure of the call in progress and writes them out; false.
    bool Fail(const Core::String& words);

    // Host handlers.
    void HostJoinRequest(std::int32_t socketId, const Network::NetworkAddress& source, PayloadReader& reader);
    void ReplyJoin(std::int32_t socketId, const Network::NetworkAddress& source, std::int32_t value);
    // Answers an admitted join: the player's ID and the secret of its datagrams.
    void WelcomeJoin(std::int32_t socketId, const Network::NetworkAddress& source, std::int32_t playerId,
                     std::uint64_t datagramSecret);
    // Answers a join that is refused and closes its connection.
    void RefuseJoin(std::int32_t socketId, const Network::NetworkAddress& source, std::int32_t value);
    bool PasswordAccepted(const Core::String& offered) const;
    bool SourceRefused(const Network::NetworkAddress& source);
    void NoteFailedPassword(const Network::NetworkAddress& source);
    // The player bound to the connection or datagram source, when it is the one named `id`.
    KelPlayer* BoundSender(std::uint32_t id, const Network::NetworkAddress& source) const;
    void HostGroupCreated(KelPlayer& sender, PayloadReader& reader);
    void HostText(KelPlayer& sender, const std::uint8_t* payload, std::size_t size, PayloadReader& reader);
    void HostData(KelPlayer& sender, const std::uint8_t* payload, std::size_t size, PayloadReader& reader);
    // Passes a player's message on, reliably, to the group's remote members or to one
    // player: within the relay budget of the sender's address, and only onto receivers
    // that keep up. The host's own player is a receiver too and is charged as one: true
    // when the message is for it and within the budget, so the host's application hears it.
    bool Relay(KelPlayer& sender, std::int32_t messageId, const std::uint8_t* payload, std::size_t size,
               KelGroup* group, KelPlayer* player);
    // Tells each sender whose relays were refused at most once per
    // RelayBudget::kNoticeMilliseconds, and the host's log at most once per sending address
    // per RelayRefusalLog::kLineMilliseconds; the refusals in between are told with the next.
    void TellRelayRefusals(double now);

    // Silence (KelNetSilence.cpp): a data event from a player (host) or the host (client)
    // counts as hearing it; each frame's step then drops who stayed silent too long. A
    // frame whose pump left events waiting counts no silence.
    void NoteHeard(const Network::NetworkEvent& event);
    // Hands the session what its socket thread sends for this side while the frame is
    // held: nothing when off or in no session.
    void ApplyHeldFrameKeepAlive();
    void DropSilentPlayers(bool eventsWaiting);
    void LeaveSilentHost(bool eventsWaiting);

    // Client handlers.
    bool FromHost(std::int32_t socketId, const Network::NetworkAddress& source) const;
    void ClientPlayerRecord(std::int32_t messageId, PayloadReader& reader);

    std::unique_ptr<DiscoveryService> m_OwnDiscovery;
    std::unique_ptr<NetObjectService> m_OwnObjects;
    std::unique_ptr<CallbackNotifications> m_OwnNotifications;
    std::unique_ptr<GameNotifications> m_GameNotifications;
    std::vector<KelBroadcast> m_OnlineSessions;
    std::uint16_t m_GameAnnouncementPort = kDefaultAnnouncementPort;
    Network::Kel_Network_Manager m_Manager;
    Network::Kel_Session* m_Session = nullptr;
    NetworkNotifications* m_Notifications = nullptr;
    SessionDiscoveryHooks* m_Discovery = nullptr;
    NetObjectHooks* m_Objects = nullptr;
    std::int32_t m_PumpMinimum = 0;
    std::int32_t m_PumpBudget = 0;
    std::uint8_t m_IsServer = 0;
    std::uint8_t m_Hosting = 0;
    std::uint8_t m_Joined = 0;
    std::uint16_t m_AnnouncementPort = 0;
    std::uint16_t m_ListenerPort = 0;
    std::int32_t m_DestinationKind = 0;
    float m_BroadcastPeriod = 0.0f;
    std::uint32_t m_MaximumPlayers = 0;
    float m_SendInterval = 0.0f;
    float m_SendAccumulator = 0.0f;
    std::vector<std::uint8_t> m_SendBuffer;
    Input::CarriedInput m_CarriedInput;  // the local keys and buttons since the last send
    Core::SmartPointer<KelGroup> m_AllPlayers;
    GroupList m_Groups;
    Core::SmartPointer<KelPlayer> m_LocalPlayer;
    Network::NetworkAddress m_HostAddress;
    Core::String m_NetworkIdentifier;
    std::vector<PingRecord> m_PingRecords;
    JoinFailureTable m_JoinFailures;
    RelayBudget m_RelayBudget;
    RelayRefusalLog m_RefusalLog;
    AddressAllowance m_JoinAllowance{kDefaultJoinsPerSecond, kDefaultJoinBurst};
    SilenceWatch m_Silence;
    bool m_HeldFrameKeepAlive = true;
    std::function<double()> m_Clock;
    bool m_JoinPending = false;  // a join reply is awaited on the client's connection
    std::int32_t m_JoinReply = 0;  // the host's answer to the join in flight
    Core::String m_Failure;
};

} // namespace Kelvane
