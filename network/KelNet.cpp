// The facade's session control, sends, players and groups. The protocol's receivers are in
// KelNetMessages.cpp, the script face in KelNetScript.cpp.
#include "network/KelNet.h"

#include "core/Clock.h"
#include "core/LookAlike.h"
#include "core/ShownText.h"
#include "framework/Game.h"
#include "framework/Level.h"
#include "network/CallbackNotifications.h"
#include "network/DiscoveryService.h"
#include "network/GameNotifications.h"
#include "network/KelNetInternal.h"
#include "network/NetObjectService.h"
#include "network/NetProtocol.h"
#include "network/PlayerName.h"
#include "network/TextAddress.h"
#include "network/engine/Kel_Session.h"
#include "network/engine/NetworkEvent.h"
#include "network/engine/SocketRecord.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

namespace Kelvane {

namespace {

// Player IDs of the process; only a host draws, the first is 1, none is reused.
std::atomic<std::uint32_t> g_NextPlayerId{0};

// The facade that owns each running session, so that the engine's callbacks (plain
// functions) reach it. A lock because a host and a client may run on two threads of one
// process; each facade itself is used by one thread only.
std::mutex g_FacadesMutex;
// Callers must hold g_FacadesMutex, since the map itself has no protection. Being a local static,
// it is built on first use and does not depend on the order in which other files' globals are set
// up.
std::map<const Network::Kel_Session*, KelNet*>& Facades() {
    static std::map<const Network::Kel_Session*, KelNet*> facades;
    return facades;
}

void RegisterFacade(const Network::Kel_Session* session, KelNet* net) {
    std::lock_guard<std::mutex> lock(g_FacadesMutex);
    Facades()[session] = net;
}

void UnregisterFacade(const Network::Kel_Session* session) {
    std::lock_guard<std::mutex> lock(g_FacadesMutex);
    Facades().erase(session);
}

// The name the local player goes by: composed, as the host keeps every player's name, and
// passing the same rule as a joiner's (network/PlayerName.h). A name that does not is
// refused here, where it was given, and never cut: a cut one would be another name, or
// broken text inside a character.
bool MakeLocalName(const Core::String& offered, Core::String& kept, Core::String& failure) {
    // Composing comes before measuring, because the limit applies to the name as kept: an "e"
    // followed by a combining acute accent is 3 bytes as typed but 2 once composed.
    Core::String composed;
    // Malformed text has no composed form; the rule below refuses it.
    if (!Core::ComposeText(offered, composed)) composed = offered;
    // Tested ahead of the general rule so that the player hears the actual length, not the list of
    // other reasons.
    if (composed.size() > kMaxNameBytes) {
        char words[256];
        std::snprintf(words, sizeof(words),
                      "The player name is %zu bytes long; a name may have at most %zu bytes (in UTF-8, where an "
                      "accented letter takes 2 bytes and an emoji 4 or more). Choose a shorter name.",
                      composed.size(), kMaxNameBytes);
        failure = words;
        return false;
    }
    if (!MakeSessionName(composed, kept)) {
        failure = "The player name cannot be shown as it is: it is empty or blank, begins or ends with a space, "
                  "begins with an accent, stacks more than 4 accents on one letter, or holds a control, invisible "
                  "or private character.";
        return false;
    }
    return true;
}

} // namespace

// Null for a session that was never registered or is unregistered already. The lock covers the
// lookup only, so the facade must outlive the caller's use of the pointer.
KelNet* FacadeOfSession(const Network::Kel_Session* session) {
    std::lock_guard<std::mutex> lock(g_FacadesMutex);
    const auto found = Facades().find(session);
    return found != Facades().end() ? found->second : nullptr;
}

std::uint32_t NextPlayerId() { return ++g_NextPlayerId; }

// The facade starts with services of its own, and the plain pointers beside them are what the
// methods use. The owning members must be declared ahead of those pointers in the class, because
// members are initialised in declaration order and the pointers read them.
KelNet::KelNet()
    : m_OwnDiscovery(new DiscoveryService),
      m_OwnObjects(new NetObjectService),
      m_OwnNotifications(new CallbackNotifications),
      m_Discovery(m_OwnDiscovery.get()),
      m_Objects(m_OwnObjects.get()),
      m_AllPlayers(new KelGroup(KelGroup::kAllPlayersName, nullptr)) {
    m_Notifications = m_OwnNotifications.get();
    // Messages to everybody name group 1 on every peer, whatever groups this process made
    // before the facade.
    m_AllPlayers->SetID(kAllPlayersGroupId);
    m_Manager.StartNetworking();
    // Listed like any other group, and without an owner, so FindGroupByID finds it under ID 1
    // whichever owner is asked for.
    m_Groups.push_back(m_AllPlayers);
}

// A script's facade gets no services and no group of all players from this constructor. This is
// why the methods test the hooks and m_AllPlayers for null, and why HostSession and
// JoinNetworkGame refuse when the group is absent.
KelNet::KelNet(lua_State*) { m_Manager.StartNetworking(); }

KelNet::~KelNet() {
    // The sessions' last events find no application and no hooks: they may be gone already.
    m_Notifications = nullptr;
    m_Discovery = nullptr;
    m_Objects = nullptr;
    // Remembered first, because closing events may change m_Session. The session is unregistered
    // only after its destruction, so that callbacks raised by the destruction still find this
    // facade.
    Network::Kel_Session* session = m_Session;
    m_Manager.DestroyAllSessions();
    if (session != nullptr) UnregisterFacade(session);
    m_Session = nullptr;
    m_Groups.clear();
}

void KelNet::SetMessageCallback(NetworkMessageCallback callback) {
    if (m_OwnNotifications) m_OwnNotifications->SetCallback(callback);
}

// A clock that was set takes the place of the system's. SendPings stamps its records with
// Core::GetTime directly, so a set clock does not move ping times.
double KelNet::Now() const { return m_Clock ? m_Clock() : Core::GetTime(); }

void KelNet::SetJoinFailureLimit(std::uint32_t failures, double milliseconds) {
    m_JoinFailures.SetLimit(failures, milliseconds);
}

// ---------------------------------------------------------------------------------------
// Session control

bool KelNet::StartSession(bool host, NetworkNotifications* notifications, const Core::String& sessionName,
                          const Core::String& password, std::int32_t pumpBudget, std::int32_t pumpMinimum,
                          std::int32_t sendRate, std::uint16_t announcementPort, std::uint16_t listenerPort) {
    // One session at a time: NetworkShutdown must end the old one before another can start.
    if (m_Session != nullptr) return false;
    m_Failure.clear();
    // A password no peer could send is refused here rather than locking every client out.
    if (host && password.size() > kMaxPasswordBytes) return false;
    // Without the spoof checker no joiner's name could be told apart from a player's: a
    // host would refuse them all, and nobody would know why.
    if (host && !Core::IsLookAlikeCheckAvailable()) {
        return Fail("Cannot host a session: ICU's checker of look-alike characters could not be opened, so the "
                    "names of joiners could not be told apart from the players'.");
    }
    // A client's session is made without a password. The one the player types travels in the join
    // request instead, which JoinNetworkGame builds.
    Network::Kel_Session* session =
        host ? m_Manager.CreateSession(sessionName, password, !password.empty(), &KelNet::HostEventCallback, 0, false,
                                       0, 0, 1)
             : m_Manager.CreateSession(sessionName, Core::String(), false, &KelNet::ClientEventCallback, 0, false, 0,
                                       0, 1);
    if (session == nullptr) return false;
    // Registered before any listening starts, so that an event raised by the listening socket
    // already finds its facade.
    RegisterFacade(session, this);
    m_Session = session;
    m_Notifications = notifications;
    m_AnnouncementPort = announcementPort;
    m_ListenerPort = listenerPort;
    // Only a client listens for announcements. If it cannot, the new session is destroyed and
    // unregistered again, so that a later StartSession is not refused because of a half-made one.
    if (!host && !session->ListenForSessions(announcementPort)) {
        m_Manager.DestroySession(session);
        UnregisterFacade(session);
        m_Session = nullptr;
        return false;
    }
    // Negative values become 0, because Update casts both to unsigned, where -1 would turn into a
    // budget of over four billion.
    m_PumpBudget = std::max(pumpBudget, 0);
    m_PumpMinimum = std::max(pumpMinimum, 0);
    m_IsServer = host ? 1 : 0;
    // The rate is in sends per second: 20 gives an interval of 0.05 seconds. Zero and negative
    // rates count as 1, which also keeps the division defined.
    m_SendInterval = 1.0f / static_cast<float>(sendRate > 0 ? sendRate : 1);
    m_SendAccumulator = 0.0f;
    return true;
}

bool KelNet::StartSession(bool host, const Core::String& sessionName, const Core::String& password) {
    // Passes the present notifications back in, so the short form leaves them as they are.
    // Listener port 0 lets the system choose a port.
    return StartSession(host, m_Notifications, sessionName, password, kDefaultPumpBudget, kDefaultPumpMinimum,
                        kDefaultSendRate, m_GameAnnouncementPort, 0);
}

bool KelNet::HostSession(const Core::String& playerName, std::int32_t maximumPlayers) {
    // Refused before the cast to unsigned, which would turn -1 into 4294967295 players.
    if (maximumPlayers < 1) return false;
    return HostSession(playerName, static_cast<std::uint32_t>(maximumPlayers), kDefaultDestinationKind,
                       kDefaultBroadcastPeriod);
}

bool KelNet::HostSession(const Core::String& playerName, std::uint32_t maximumPlayers, std::int32_t destinationKind,
                         float broadcastPeriod) {
    // Needs a session started as a server and not hosting yet. From here the steps build on each
    // other: listener, limits, datagram socket, announcement, then the local player. A failure on
    // the way takes back the sockets and the hosting done so far.
    if (m_Session == nullptr || !m_IsServer || m_Hosting || !m_AllPlayers) return false;
    m_Failure.clear();
    Core::String localName;
    if (!MakeLocalName(playerName, localName, m_Failure)) return Fail(m_Failure);
    Network::NetworkAddress listen;
    Network::ResolveAddress(m_Session->GetLocalAddressText().c_str(), m_ListenerPort, listen);
    // Capped at the largest signed value first, so the cast cannot go negative, then raised to the
    // minimum, so a session for one or two players still queues several connections.
    const std::int32_t backlog = static_cast<std::int32_t>(std::max<std::uint32_t>(
        std::min<std::uint32_t>(maximumPlayers, std::numeric_limits<std::int32_t>::max()), kMinimumListenBacklog));
    if (!m_Session->Host(listen, backlog)) return false;
    m_MaximumPlayers = maximumPlayers;
    // Connections beyond the players are closed on arrival; a few spare for joins in flight.
    m_Session->SetConnectionLimit(static_cast<std::uint32_t>(std::min<std::uint64_t>(
        static_cast<std::uint64_t>(maximumPlayers) + 4, Network::kDefaultConnectionLimit)));
    // Until its join is accepted a connection may send join requests only, a few of them;
    // the host's datagrams come from its players only.
    m_Session->SetPreJoinLimits(static_cast<std::int32_t>(Network::kFrameHeaderSize + kMaxJoinRequestBytes),
                                kPreJoinFrames);
    m_Session->SetJoinDeadline(kHostJoinDeadlineMilliseconds);
    m_Session->SetJoinRequest(kMessageJoinRequest, kHostJoinAnswerWaitMilliseconds);
    m_Session->SetSendStallLimit(kHostSendStallMilliseconds);
    m_Session->SetDatagramPeersOnly(Network::kSocketHostDatagram, Network::kSocketHostListener);
    // The listener may have been opened on port 0, so the address it really got is read back. The
    // datagram socket then opens on that same address, which lets a peer reach both with one
    // address.
    m_Session->GetSocketAddress(Network::kSocketHostListener, m_HostAddress);
    m_HostAddress.UpdateText();
    if (m_Session->OpenSocket(Network::kSocketHostDatagram, Network::kSocketDatagram, m_HostAddress,
                              Network::kFlagThreadReceive, Network::kOptionNonBlocking) == nullptr) {
        m_Session->StopHosting(false);
        return false;
    }
    m_DestinationKind = destinationKind;
    m_BroadcastPeriod = broadcastPeriod;
    std::vector<std::uint8_t> announcement;
    if (m_Discovery != nullptr) {
        m_Discovery->BuildAnnouncement(*this, announcement);
    } else {
        // Without discovery: the host's socket address alone.
        announcement.assign(m_HostAddress.GetSocketAddress(),
                            m_HostAddress.GetSocketAddress() + Network::NetworkAddress::kSize);
    }
    // Seconds become whole milliseconds: 2.5 gives 2500. Anything under 1 ms, too large for 32
    // bits or not a number falls to 1. The float bound rounds up to 2147483648, and the strict
    // comparison keeps that value out of the cast.
    const float periodMs = broadcastPeriod * 1000.0f;
    const std::int32_t period =
        periodMs >= 1.0f && periodMs < 2147483647.0f ? static_cast<std::int32_t>(periodMs) : 1;
    if (!m_Session->StartBroadcast(m_AnnouncementPort, destinationKind, period, kMessageSessionAnnouncement,
                                   announcement.data(), static_cast<std::int32_t>(announcement.size()), 0)) {
        // Undone in reverse order: first the datagram socket, then the listener through
        // StopHosting.
        m_Session->CloseSocket(Network::kSocketHostDatagram, false);
        m_Session->StopHosting(false);
        return false;
    }
    // The notification goes out while m_Hosting is still 0, so a Send made from inside it returns
    // false. The flag must be set before PlayerJoined below, which gives a player its input
    // replicas only while hosting.
    if (m_Notifications != nullptr) m_Notifications->SessionHosted(m_HostAddress);
    m_Hosting = 1;
    Core::SmartPointer<KelPlayer> local(new KelPlayer(localName, true, true, m_HostAddress));
    // The ID must be in place before PlayerJoined, because the group refuses a repeated ID and
    // sorts by it. It is drawn apart from the groups' IDs, since a text's address field can hold
    // either kind.
    local->SetID(NextPlayerIdApartFrom(m_Groups));
    m_LocalPlayer = local;
    PlayerJoined(local.Get());
    m_HostAddress = local->GetAddress();
    ApplyHeldFrameKeepAlive();
    return true;
}

bool KelNet::Fail(const Core::String& words) {
    // Callers also pass m_Failure itself, in which case there is nothing to copy. The result is
    // false throughout, so that a refusal can be written as a single return.
    if (&words != &m_Failure) m_Failure = words;
    std::fprintf(stderr, "%s\n", m_Failure.c_str());
    return false;
}

bool KelNet::OpenJoinSockets(const Network::NetworkAddress& hostAddress, Network::NetworkAddress& local) {
    constexpr int kConnectionTries = 8;
    // The host sends stream frames and datagrams to a player's one address, so both client sockets
    // must share a port. The system picks the connection's port; if the datagram side of it is
    // taken, the connection is closed and another port tried, up to eight times. Failing to open
    // or reach the host ends the loop at once, as another port would not help.
    for (int attempt = 0; attempt < kConnectionTries; ++attempt) {
        Network::NetworkAddress any;
        if (m_Session->OpenSocket(Network::kSocketClientConnection, Network::kSocketStream, any, 0, 0) == nullptr) {
            return Fail("Could not join the session: no connection could be opened.");
        }
        if (!m_Session->Connect(Network::kSocketClientConnection, hostAddress)) {
            m_Session->CloseSocket(Network::kSocketClientConnection, true);
            return Fail("Could not join the session: the host could not be reached.");
        }
        m_Session->GetSocketAddress(Network::kSocketClientConnection, local);
        local.UpdateText();
        // Read only once the join reply has sealed it: a datagram that came before is
        // checked against the secret then, not taken unproven.
        if (m_Session->OpenSocket(Network::kSocketClientDatagram, Network::kSocketDatagram, local, 0,
                                  Network::kOptionNonBlocking) != nullptr) {
            return true;
        }
        m_Session->CloseSocket(Network::kSocketClientConnection, true);
    }
    return Fail("Could not join the session: every port the system gave the connection was taken for datagrams.");
}

void KelNet::ClearJoinAttempt() {
    // Taken out of the group while the pointer still gives the ID. This undoes the listing that
    // JoinNetworkGame does before the host has answered.
    if (m_LocalPlayer && m_AllPlayers) m_AllPlayers->RemovePlayer(m_LocalPlayer->GetID());
    m_LocalPlayer = nullptr;
    // Waited for, so that a next attempt can open the sockets of the same IDs at once.
    m_Session->CloseSocket(Network::kSocketClientConnection, true);
    m_Session->CloseSocket(Network::kSocketClientDatagram, true);
}

bool KelNet::JoinNetworkGame(const Core::String& playerName, const Network::NetworkAddress& hostAddress,
                             const Core::String& password) {
    m_Failure.clear();
    // The whole join happens inside this call: sockets, request, the host's answer and its
    // handling. Only a started client session that has not joined may try. A failed attempt closes
    // its sockets and drops the local player, so the call can be repeated.
    if (m_Session == nullptr || m_IsServer || m_Joined || !m_AllPlayers) {
        return Fail("Could not join the session: no client session is started, or it has joined already.");
    }
    // A zero byte ends the password in the request, so one inside it would cut the password short
    // and make the host read the rest as the player record.
    if (password.size() > kMaxPasswordBytes || password.find('\0') != Core::String::npos) {
        return Fail("Could not join the session: the password is too long or holds a zero byte.");
    }
    Core::String localName;
    if (!MakeLocalName(playerName, localName, m_Failure)) return Fail(m_Failure);
    Network::NetworkAddress local;
    if (!OpenJoinSockets(hostAddress, local)) return false;
    m_LocalPlayer = new KelPlayer(localName, true, false, local);
    // Lists the local player and notifies the game before the host has been asked, so a
    // player-joined event is no proof of admission; SessionJoined at the end is.
    PlayerJoined(m_LocalPlayer.Get());

    // The request is the password, a zero byte and the player record. With the password "abc" the
    // record starts at offset 4; with none it starts at offset 1.
    const std::size_t size = password.size() + 1 + m_LocalPlayer->GetPlayerRecordSize();
    std::uint8_t* request = EnsureSendBuffer(static_cast<std::uint32_t>(size));
    std::memcpy(request, password.data(), password.size());
    request[password.size()] = 0;
    m_LocalPlayer->WritePlayerRecord(request + password.size() + 1);
    // The replies may come only from this connection while the join is in flight.
    m_HostAddress = hostAddress;
    if (!SendOn(Network::kSocketClientConnection, kMessageJoinRequest, request, static_cast<std::uint32_t>(size),
                hostAddress)) {
        ClearJoinAttempt();
        return Fail("Could not join the session: the request could not be sent.");
    }
    Network::NetworkEventList events;
    // The answer is read here directly, as the connection was opened without a receive thread.
    // Frames are freed on the failing path too, since Receive may have filled some before it
    // failed.
    if (!m_Session->Receive(Network::kSocketClientConnection, events) || events.empty()) {
        m_Session->FreeEventFrames(events);
        ClearJoinAttempt();
        return Fail("Could not join the session: the host did not answer.");
    }
    m_JoinPending = true;
    // Reset so that a refusal left from an earlier attempt is not reported as this one's.
    m_JoinReply = 0;
    m_Session->DispatchEvents(events);
    m_Session->FreeEventFrames(events);
    m_JoinPending = false;
    // Handling the reply is what sets m_Joined. When it stays 0, a negative reply gives the host's
    // reason, and anything else is reported as an answer that could not be used.
    if (!m_Joined || !m_LocalPlayer) {
        m_Joined = 0;
        ClearJoinAttempt();
        if (m_JoinReply < 0) {
            return Fail(Core::String("Could not join the session: ") + DescribeJoinReply(m_JoinReply) + ".");
        }
        return Fail("Could not join the session: the host's answer could not be used.");
    }
    // From here the receive threads take over both sockets. Started earlier, one could have taken
    // the join reply away from the direct read above.
    m_Session->SetSocketFlags(Network::kSocketClientConnection, Network::kFlagThreadReceive);
    m_Session->SetSocketFlags(Network::kSocketClientDatagram, Network::kFlagThreadReceive);
    // The local player was listed before the host gave it an ID, so its place in the order may be
    // wrong until now.
    m_AllPlayers->SortByID();
    m_HostAddress = hostAddress;
    if (m_Notifications != nullptr) m_Notifications->SessionJoined(m_HostAddress);
    return true;
}

bool KelNet::ListenForSessions() {
    return m_Session != nullptr && m_Session->ListenForSessions(m_AnnouncementPort);
}

bool KelNet::NetworkShutdown() {
    if (m_Session == nullptr) return false;
    // Done first, while the session is still there for the object service to use.
    if (m_Objects != nullptr) m_Objects->ClearNetObjects(*this);
    Network::Kel_Session* session = m_Session;
    // The stop delivers the closing of every socket here, which ends the local session.
    m_Manager.DestroySession(session);
    UnregisterFacade(session);
    m_Session = nullptr;
    // Whatever the close events did, nothing of the session stays.
    if (m_LocalPlayer || m_Hosting || m_Joined) EndLocalSession(m_Hosting != 0);
    return true;
}

// ---------------------------------------------------------------------------------------
// Per frame

void KelNet::FrameStep(float dt) {
    // The reset must come before Update: keys that arrive during its pump then last until the next
    // frame's reset. The other way round they would be wiped before the game saw them.
    ClearRemoteKeyboards(dt);
    Update(dt);
}

void KelNet::LevelSwitchStarting() {
    if (IsNetworkGame() && m_Objects != nullptr) m_Objects->ClearBaseNetObjects(*this);
}

void KelNet::LevelSwitchDone() {
    // Only a joined client reports. The message goes reliably, because it is sent once for each
    // switch and nothing here repeats it.
    if (!IsNetworkGame() || m_IsServer || !m_LocalPlayer) return;
    std::uint8_t payload[4];
    WriteUInt32LE(payload, m_LocalPlayer->GetID());
    Send(kMessageClientReady, payload, sizeof(payload), nullptr, true);
}

void KelNet::ClearRemoteKeyboards(float) {
    if (!m_AllPlayers) return;
    for (const auto& player : m_AllPlayers->GetPlayers()) {
        Input::Keyboard* keyboard = player->GetKeyboard();
        // The host's own player is passed over on the host, so its keys are not wiped. On a client
        // every player that has a keyboard is reset, the local one included. The walk uses a copy
        // of the list.
        if (keyboard == nullptr || (m_IsServer && player->IsLocal())) continue;
        keyboard->Reset();
    }
}

void KelNet::Update(float dt) {
    if (m_Session == nullptr) return;
    m_SendAccumulator += dt;
    if (m_Discovery != nullptr) m_Discovery->AgeFoundSessions(*this, dt);
    const std::uint32_t budget = static_cast<std::uint32_t>(m_PumpBudget);
    const std::uint32_t minimum = static_cast<std::uint32_t>(m_PumpMinimum);
    // Allows at most one send per update and keeps the remainder, capped at dt so that a stall
    // causes no burst. With an interval of 0.1, a frame of 0.5 leaves 0.4; a following frame of
    // 0.016 makes 0.416, sends, and has its remaining 0.316 cut to 0.016.
    const auto sendTick = [&] {
        if (m_SendInterval > m_SendAccumulator) return false;
        m_SendAccumulator -= m_SendInterval;
        if (m_SendAccumulator > dt) m_SendAccumulator = dt;
        return true;
    };
    if (m_IsServer) {
        SendPings();
        if (m_Discovery != nullptr && m_Hosting) m_Discovery->RefreshAnnouncement(*this);
        std::int32_t waiting = 0;
        m_Session->PumpEvents(budget, minimum, nullptr, &waiting);
        // The check learns whether the pump left events unread, as a player may look silent only
        // because its messages are still queued. Handling events can end the session, hence the
        // fresh tests of m_Session below.
        DropSilentPlayers(waiting > 0);
        // The relays the pump refused are told to their senders (one notice a sender per interval).
        if (m_Session != nullptr && m_Hosting) TellRelayRefusals(Now());
        // sendTick stands before the m_Hosting test on purpose of order: a server that is not
        // hosting yet still uses up its accumulated time.
        if (m_Session != nullptr && sendTick() && m_Hosting) {
            Game* game = Game::GetInstance();
            Level* level = game != nullptr ? game->GetCurrentLevel() : nullptr;
            if (level != nullptr) {
                const Core::String& name = level->GetName();
                // Sent unreliably on each send tick, so a lost one is made good by the next. The
                // size includes the closing zero byte.
                Send(kMessageLevelName, name.c_str(), static_cast<std::uint32_t>(name.size() + 1), nullptr, false);
            }
            if (m_Objects != nullptr) m_Objects->SendStates(*this);
        }
        return;
    }
    // Every update's keys and buttons are gathered, not only a send's: a tap that goes
    // down and up between two sends is carried to the next.
    Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    const void* state = nullptr;
    int stateSize = 0;
    if (m_LocalPlayer && m_Joined) {
        const void* keys = nullptr;
        int keySize = 0;
        if (keyboard != nullptr) keyboard->PackNetworkKeys(keys, keySize);
        m_CarriedInput.GatherKeys(keys, keySize);
        if (mouse != nullptr) mouse->PackNetworkState(state, stateSize);
        m_CarriedInput.GatherButtons(state, stateSize);
    }
    if (sendTick() && m_LocalPlayer && m_Joined) {
        const std::uint32_t id = m_LocalPlayer->GetID();
        // Room is made for the largest key list, because TakeKeys tells the real size only after
        // writing. The first four bytes are left for the player ID.
        std::uint8_t* payload =
            EnsureSendBuffer(Input::CarriedInput::kKeyCount * Input::CarriedInput::kKeyEntrySize + 4);
        const int keySize = m_CarriedInput.TakeKeys(payload + 4);
        if (keySize > 0) {
            WriteUInt32LE(payload, id);
            Send(kMessageClientKeyboard, payload, static_cast<std::uint32_t>(keySize) + 4, nullptr, false);
        }
        // A state of another size is not sent, since the receiver could not match it to the
        // expected layout.
        if (state != nullptr && stateSize == Input::CarriedInput::kMouseStateSize) {
            payload = EnsureSendBuffer(static_cast<std::uint32_t>(stateSize) + 4);
            WriteUInt32LE(payload, id);
            std::memcpy(payload + 4, state, static_cast<std::size_t>(stateSize));
            // Works on the copy in the payload, so it must follow the memcpy, which would
            // otherwise overwrite the carried buttons.
            m_CarriedInput.TakeButtons(payload + 4, stateSize);
            Send(kMessageClientMouse, payload, static_cast<std::uint32_t>(stateSize) + 4, nullptr, false);
        }
    }
    std::int32_t waiting = 0;
    m_Session->PumpEvents(budget, minimum, nullptr, &waiting);
    LeaveSilentHost(waiting > 0);
}

// ---------------------------------------------------------------------------------------
// Sending

std::uint8_t* KelNet::EnsureSendBuffer(std::uint32_t size) {
    // One buffer serves all message builders here, so a payload must be sent before the next is
    // begun. It only grows, and growing zeroes it and may move it: earlier contents are lost and
    // earlier pointers are no longer valid.
    if (m_SendBuffer.size() < size) m_SendBuffer.assign(size, 0);
    return m_SendBuffer.data();
}

bool KelNet::SendOn(std::int32_t socketId, std::int32_t messageId, const void* payload, std::uint32_t size,
                    const Network::NetworkAddress& target) {
    if (m_Session == nullptr || !m_Session->IsRunning()) return false;
    // The frame header is added to the payload, and the sum must still fit a signed 32-bit length.
    if (size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max() - Network::kFrameHeaderSize)) {
        return false;
    }
    return m_Session->Send(socketId, messageId, payload, static_cast<std::int32_t>(size), target, nullptr);
}

bool KelNet::Send(std::int32_t messageId, const void* payload, std::uint32_t size, KelGroup* group, bool reliable) {
    if (m_Session == nullptr) return false;
    if (m_Hosting) {
        // On a host no group means everybody. The local player is skipped, so a host alone in its
        // session sends nothing and still gets true.
        KelGroup* target = group != nullptr ? group : m_AllPlayers.Get();
        if (target == nullptr) return true;
        bool result = true;
        const std::int32_t socketId = reliable ? Network::kSocketHostListener : Network::kSocketHostDatagram;
        for (const auto& player : target->GetPlayers()) {
            if (player->IsLocal()) continue;
            // SendOn stands before the && so that it runs even after an earlier failure: one
            // unreachable player does not keep the message from the rest, but the result is false.
            result = SendOn(socketId, messageId, payload, size, player->GetAddress()) && result;
        }
        return result;
    }
    // A client has only the host to send to, so the group is not used here; a message meant for
    // one must name it in its payload, as SendText does.
    if (m_Joined) {
        return SendOn(reliable ? Network::kSocketClientConnection : Network::kSocketClientDatagram, messageId, payload,
                      size, m_HostAddress);
    }
    return false;
}

bool KelNet::SendToPlayer(std::int32_t messageId, const void* payload, std::uint32_t size, KelPlayer* player,
                          bool reliable) {
    if (m_Session == nullptr) return false;
    // A host given no player falls through to false. A client ignores the player and sends to the
    // host, so the payload must say whom it is for.
    if (m_Hosting && player != nullptr) {
        return SendOn(reliable ? Network::kSocketHostListener : Network::kSocketHostDatagram, messageId, payload, size,
                      player->GetAddress());
    }
    if (m_Joined) {
        return SendOn(reliable ? Network::kSocketClientConnection : Network::kSocketClientDatagram, messageId, payload,
                      size, m_HostAddress);
    }
    return false;
}

bool KelNet::SendText(bool reliable, const Core::String& text, std::uint32_t addressField, KelGroup* group,
                      KelPlayer* player, bool echo) {
    if (!m_LocalPlayer) return false;
    // Peers drop longer texts; a text ends at its first zero byte on the wire.
    const Core::String wire(text.c_str());
    if (wire.size() > kMaxTextBytes) return false;
    // Nine bytes go beside the text: the sender's ID at 0, the address field at 4 and the closing
    // zero. "hi" makes 11 bytes, with the text at offset 8.
    const std::uint32_t size = static_cast<std::uint32_t>(wire.size() + 9);
    std::uint8_t* payload = EnsureSendBuffer(size);
    WriteUInt32LE(payload, m_LocalPlayer->GetID());
    WriteUInt32LE(payload + 4, addressField);
    std::memcpy(payload + 8, wire.c_str(), wire.size() + 1);
    const bool sent = player != nullptr ? SendToPlayer(kMessageText, payload, size, player, reliable)
                                        : Send(kMessageText, payload, size, group, reliable);
    if (sent && echo && m_Notifications != nullptr && m_LocalPlayer) {
        // The extra reference keeps the sender alive if the game's handler ends the session, which
        // would clear m_LocalPlayer.
        Core::SmartPointer<KelPlayer> sender = m_LocalPlayer;
        m_Notifications->TextMessage(wire, sender.Get());
    }
    return sent;
}

bool KelNet::SendTextMessage(bool reliable, const Core::String& text, bool echo) {
    return SendText(reliable, text, kAllPlayersGroupId, nullptr, nullptr, echo);
}

bool KelNet::SendTextMessageToGroup(bool reliable, const Core::String& text, KelGroup* group, bool echo) {
    if (group == nullptr) return false;
    return SendText(reliable, text, group->GetID(), group, nullptr, echo);
}

bool KelNet::SendTextMessageToPlayer(bool reliable, const Core::String& text, KelPlayer* player, bool echo) {
    if (player == nullptr) return false;
    // A client's private text goes through the host, which would read an ID that is also
    // a group's as the group's.
    if (!m_IsServer && PlayerIdNamesGroup(player->GetID(), m_Groups, m_LocalPlayer.Get())) return false;
    return SendText(reliable, text, player->GetID(), nullptr, player, echo);
}

void KelNet::SendPlayerRecord(std::int32_t messageId, KelPlayer& player, const Network::NetworkAddress& target) {
    const std::uint32_t size = static_cast<std::uint32_t>(player.GetPlayerRecordSize());
    std::uint8_t* record = EnsureSendBuffer(size);
    player.WritePlayerRecord(record);
    // Goes out through the listener's socket, so it is of use only on a host, and it is reliable:
    // the players' lists depend on each record arriving.
    SendOn(Network::kSocketHostListener, messageId, record, size, target);
}

// ---------------------------------------------------------------------------------------
// Players and groups

bool KelNet::PlayerJoined(KelPlayer* player) {
    if (m_Session == nullptr || player == nullptr || !m_AllPlayers) return false;
    // Holds the player for the whole call, since the caller may have no reference of its own and
    // the game's handler could remove it from the group.
    Core::SmartPointer<KelPlayer> keep(player);
    if (m_Hosting) {
        player->SetInputReplicas(Input::Keyboard::CreateNetworkKeyboard(), Input::Mouse::CreateNetworkMouse());
        // Runs before the newcomer is added below, so it is not sent its own record.
        for (const auto& other : m_AllPlayers->GetPlayers()) {
            if (!other->IsLocal()) SendPlayerRecord(kMessagePlayerRecord, *player, other->GetAddress());
        }
    } else if (player->IsHost()) {
        Network::NetworkAddress peer;
        // A client takes the host's address from the connection it really has, in place of the one
        // in the record, which may be the host's address as seen on its own network.
        if (m_Session->GetPeerAddress(Network::kSocketClientConnection, peer)) {
            peer.UpdateText();
            player->SetAddress(peer);
        }
    }
    m_AllPlayers->AddPlayer(player);
    if (m_Notifications != nullptr) m_Notifications->PlayerJoined(*player);
    return true;
}

void KelNet::EndLocalSession(bool wasHost) {
    // Both flags are remembered and cleared before anything else. A nested call, from a closing
    // socket or the game's handler, then finds them 0 and neither closes the sockets nor reports
    // the end a second time.
    const bool wasJoined = m_Joined != 0;
    const bool hosting = m_Hosting != 0;
    m_Joined = 0;
    m_Hosting = 0;
    if (m_Session != nullptr) {
        if (wasJoined) {
            m_Session->CloseSocket(Network::kSocketClientConnection, false);
            m_Session->CloseSocket(Network::kSocketClientDatagram, false);
        }
        if (hosting) {
            m_Session->CloseSocket(Network::kSocketHostListener, false);
            m_Session->CloseSocket(Network::kSocketHostDatagram, false);
        }
    }
    // Told while the players are still listed, so a handler can look them up. An attempt that
    // never joined or hosted reports no end.
    if ((wasJoined || hosting) && m_Notifications != nullptr) m_Notifications->SessionEnded(m_HostAddress);
    if (m_AllPlayers) m_AllPlayers->RemoveAllPlayers();
    m_LocalPlayer = nullptr;
    m_PingRecords.clear();
    m_Silence.Clear();
    ApplyHeldFrameKeepAlive();
    // Every player is gone with the session: nobody's allowance or untold refusals outlive it.
    m_RelayBudget.Clear();
    m_RefusalLog.Clear();
    m_JoinAllowance.Clear();
    if (hosting && m_Session != nullptr) m_Session->StopHosting(false);
    if (wasJoined) {
        // A client's replicas leave with the session, and browsing starts again.
        if (m_Objects != nullptr) m_Objects->RemoveAllNetObjects(*this);
        if (m_Session != nullptr && m_Session->IsRunning()) m_Session->ListenForSessions(m_AnnouncementPort);
    }
    (void)wasHost;
}

bool KelNet::PlayerLeft(KelPlayer* player) {
    if (m_Session == nullptr || player == nullptr || !m_AllPlayers) return false;
    Core::SmartPointer<KelPlayer> keep(player);
    // Told before the removal, so the game can still find the player by ID or name.
    if (m_Notifications != nullptr) m_Notifications->PlayerLeft(*player);
    m_AllPlayers->RemovePlayer(player->GetID());
    m_RelayBudget.Forget(player->GetID());
    if (m_Hosting) {
        // The leaver is out of the list by now, so only those who stay are told.
        for (const auto& other : m_AllPlayers->GetPlayers()) {
            if (!other->IsLocal()) SendPlayerRecord(kMessagePlayerLeft, *player, other->GetAddress());
        }
    }
    const bool isLocal = m_LocalPlayer.Get() == player;
    if (isLocal || player->IsHost()) {
        // On a client the host's departure ends the session just as its own does; on a host only
        // its own player's does. A local player leaving before any session was joined is merely
        // let go.
        if (m_Joined || (m_Hosting && player->IsHost() && isLocal)) {
            EndLocalSession(m_Hosting != 0);
        } else if (isLocal) {
            m_LocalPlayer = nullptr;
        }
    }
    return true;
}

bool KelNet::CreateGroup(KelGroup* group) {
    if (!m_LocalPlayer || group == nullptr) return false;
    // A group's name is shown as a player's is: one nobody could show as it is makes no
    // group, and the creator hears so from this call. The name is kept composed.
    Core::String name;
    if (m_IsServer) {
        // A host lists the group for itself and sends nothing.
        if (!m_Hosting || !MakeGroupName(group->GetName(), name)) return false;
        // A player's shared group keeps the ID its texts name; the host's own gets one no
        // player has.
        if (group->GetOwner() == nullptr || group->GetOwner()->IsLocal()) KeepGroupIdApart(*group, *m_AllPlayers);
        group->SetName(name);
        m_Groups.emplace_back(group);
        return true;
    }
    if (!m_Joined) return false;
    // No reference is taken before the group is listed: a script's group that is refused
    // here stays the script's.
    group->SetOwner(m_LocalPlayer.Get());
    if (group->GetSize() == 0 || !MakeGroupName(group->GetName(), name)) return false;
    // The ID is settled before it is written into the payload, as later texts to the group will
    // name it.
    KeepGroupIdApart(*group, *m_AllPlayers);
    group->SetName(name);
    const PlayerList members = group->GetPlayers();
    // Only the message is capped; the local group keeps every member.
    const std::size_t count = std::min(members.size(), kMaxGroupMembers);
    // Sender ID, group ID, name with its zero, then four bytes a member. A group "red" of two
    // takes 8 + 3 + 1 + 8 = 20 bytes, and the member IDs start at offset 12.
    const std::uint32_t size = static_cast<std::uint32_t>(8 + name.size() + 1 + 4 * count);
    std::uint8_t* payload = EnsureSendBuffer(size);
    WriteUInt32LE(payload, m_LocalPlayer->GetID());
    WriteUInt32LE(payload + 4, group->GetID());
    std::memcpy(payload + 8, name.c_str(), name.size() + 1);
    std::uint8_t* out = payload + 8 + name.size() + 1;
    for (std::size_t index = 0; index < count; ++index, out += 4) WriteUInt32LE(out, members[index]->GetID());
    // Listed only once the message is out, so a failed send leaves no group here that the host was
    // not told of.
    if (!Send(kMessageGroupCreated, payload, size, nullptr, true)) return false;
    m_Groups.emplace_back(group);
    return true;
}

bool KelNet::DestroyGroup(KelGroup* group) {
    if (!m_LocalPlayer || group == nullptr) return false;
    const auto removeFromList = [&] {
        // The list may hold the last reference, so the group must not be touched after this.
        m_Groups.erase(std::remove_if(m_Groups.begin(), m_Groups.end(),
                                      [&](const Core::SmartPointer<KelGroup>& entry) { return entry.Get() == group; }),
                       m_Groups.end());
    };
    // Only the list's references go, last of all: a refused call leaves the group as it was.
    if (m_IsServer) {
        if (!m_Hosting) return false;
        removeFromList();
        return true;
    }
    if (!m_Joined) return false;
    std::uint8_t payload[8];
    WriteUInt32LE(payload, m_LocalPlayer->GetID());
    WriteUInt32LE(payload + 4, group->GetID());
    if (!Send(kMessageGroupDestroyed, payload, sizeof(payload), nullptr, true)) return false;
    removeFromList();
    return true;
}

KelPlayer* KelNet::FindPlayerByID(std::uint32_t id) const {
    return m_AllPlayers ? m_AllPlayers->FindPlayerByID(id) : nullptr;
}

KelPlayer* KelNet::FindPlayerByName(const Core::String& name) const {
    return m_AllPlayers ? m_AllPlayers->FindPlayerByName(name) : nullptr;
}

KelGroup* KelNet::FindGroupByID(std::uint32_t id, KelPlayer* owner) const {
    // No owner given means the local player. Group IDs are counted per process, so groups of two
    // players may share one, and the owner tells them apart. A group without an owner matches for
    // everybody.
    if (owner == nullptr) owner = m_LocalPlayer.Get();
    for (const auto& group : m_Groups) {
        if (group->GetID() == id && (group->GetOwner() == nullptr || group->GetOwner() == owner)) return group.Get();
    }
    return nullptr;
}

KelGroup* KelNet::FindGroupByName(const Core::String& name, KelPlayer* owner) const {
    if (owner == nullptr) owner = m_LocalPlayer.Get();
    for (const auto& group : m_Groups) {
        if (group->GetName() == name && (group->GetOwner() == nullptr || group->GetOwner() == owner)) {
            return group.Get();
        }
    }
    return nullptr;
}

PlayerList KelNet::GetSessionPlayers() const { return m_AllPlayers ? m_AllPlayers->GetPlayers() : PlayerList(); }

void KelNet::SendPings() {
    // The records hold one round of pings only: each server update drops the old ones and stamps
    // new ones.
    m_PingRecords.clear();
    if (!m_LocalPlayer || !m_Hosting || !m_AllPlayers) return;
    std::uint8_t payload[4];
    WriteUInt32LE(payload, m_LocalPlayer->GetID());
    for (const auto& player : m_AllPlayers->GetPlayers()) {
        if (player->IsLocal()) continue;
        SendOn(Network::kSocketHostDatagram, kMessagePing, payload, sizeof(payload), player->GetAddress());
        m_PingRecords.push_back({player->GetID(), Core::GetTime()});
    }
}

void KelNet::SendPingReply() {
    if (!m_LocalPlayer || !m_Joined) return;
    std::uint8_t payload[4];
    WriteUInt32LE(payload, m_LocalPlayer->GetID());
    SendOn(Network::kSocketClientDatagram, kMessagePingReply, payload, sizeof(payload), m_HostAddress);
}

void KelNet::UpdatePingTime(std::uint32_t playerId, double nowMilliseconds) {
    KelPlayer* player = FindPlayerByID(playerId);
    if (player == nullptr) return;
    for (const PingRecord& record : m_PingRecords) {
        if (record.playerId != playerId) continue;
        // The time passed in must come from Core::GetTime, the clock of the stamps. A player
        // without a record gets 0 instead.
        player->SetPingTime(nowMilliseconds - record.sendTime);
        return;
    }
    player->SetPingTime(0.0);
}

// ---------------------------------------------------------------------------------------
// Queries and the framework's seam

bool KelNet::IsNetworkGame() const {
    if (!m_LocalPlayer) return false;
    // A started session is not enough: a server must be hosting and a client admitted, each with a
    // local player.
    return m_IsServer ? m_Hosting != 0 : m_Joined != 0;
}

std::int32_t KelNet::GetLocalPlayerId() const {
    return m_LocalPlayer ? static_cast<std::int32_t>(m_LocalPlayer->GetID()) : -1;
}

bool KelNet::IsKnownPlayer(std::int32_t playerId) const {
    // Negative IDs are refused before the cast, so the -1 that stands for no local player is not
    // looked up as 4294967295.
    return playerId >= 0 && FindPlayerByID(static_cast<std::uint32_t>(playerId)) != nullptr;
}

bool KelNet::AddNetObject(GameObject& object, std::int32_t layerIndex, Core::Object* owner) {
    return m_Objects != nullptr && m_Objects->AddNetObject(*this, object, layerIndex, owner);
}

bool KelNet::RemoveNetObject(GameObject& object) {
    return m_Objects != nullptr && m_Objects->RemoveNetObject(*this, object);
}

GameObject* KelNet::FindBaseNetObject(const Core::String& name) {
    return m_Objects != nullptr ? m_Objects->FindBaseNetObject(*this, name) : nullptr;
}

} // namespace Kelvane
