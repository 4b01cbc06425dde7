// The receiving side of the session protocol. Every payload is a peer's and is read through
// the bounded reader; a message that does not parse, or that comes from where its kind may
// not come from, is dropped whole and nothing is answered.
#include "network/KelNet.h"

#include "core/Clock.h"
#include "framework/Game.h"
#include "framework/Level.h"
#include "network/KelNetInternal.h"
#include "network/NetProtocol.h"
#include "network/PayloadReader.h"
#include "network/PlayerName.h"
#include "network/TextAddress.h"
#include "network/engine/DatagramSeal.h"
#include "network/engine/Kel_Session.h"
#include "network/engine/NetworkEvent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace Kelvane {

namespace {

// Players a client keeps at most from its host's records.
constexpr std::size_t kMaxSessionPlayers = 1024;
// Level names taken from the host.
constexpr std::size_t kMaxLevelNameBytes = 256;

bool IsHostStream(std::int32_t socketId) { return socketId == Network::kSocketHostListener; }
bool IsHostDatagram(std::int32_t socketId) { return socketId == Network::kSocketHostDatagram; }

} // namespace

// ---------------------------------------------------------------------------------------
// Event callbacks

bool KelNet::HostEventCallback(Network::NetworkEvent* event) {
    KelNet* net = event != nullptr ? FacadeOfSession(event->session) : nullptr;
    // True in every case: the engine releases the frame after the call.
    if (net == nullptr) return true;
    switch (event->code) {
    case Network::kEventConnectionClosed:
        if (net->m_AllPlayers && event->socketId == Network::kSocketHostListener) {
            KelPlayer* player = net->m_AllPlayers->FindPlayerByAddress(event->address);
            if (player != nullptr && !player->IsLocal()) net->PlayerLeft(player);
        }
        break;
    case Network::kEventSocketClosed:
        if (event->socketId == Network::kSocketHostListener && net->m_LocalPlayer) {
            net->PlayerLeft(net->m_LocalPlayer.Get());
        }
        break;
    case Network::kEventData:
        net->NoteHeard(*event);
        if (event->payloadSize >= 0) {
            net->HandleHostMessage(event->socketId, event->address, event->messageId, event->payload,
                                   static_cast<std::size_t>(event->payloadSize));
        }
        break;
    default:
        break;
    }
    return true;
}

bool KelNet::ClientEventCallback(Network::NetworkEvent* event) {
    KelNet* net = event != nullptr ? FacadeOfSession(event->session) : nullptr;
    if (net == nullptr) return true;
    switch (event->code) {
    case Network::kEventSocketClosed:
        if (event->socketId == Network::kSocketClientConnection && net->m_LocalPlayer && net->m_Joined) {
            // The close of a failed join's connection may arrive once a new connection of
            // the same ID is open; only the live connection's close ends the session (its
            // record is gone before its event is delivered).
            Network::NetworkAddress peer;
            if (net->m_Session->GetPeerAddress(Network::kSocketClientConnection, peer)) break;
            net->PlayerLeft(net->m_LocalPlayer.Get());
        }
        break;
    case Network::kEventData:
        net->NoteHeard(*event);
        if (event->payloadSize >= 0) {
            net->HandleClientMessage(event->socketId, event->address, event->messageId, event->payload,
                                     static_cast<std::size_t>(event->payloadSize));
        }
        break;
    default:
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Host

KelPlayer* KelNet::BoundSender(std::uint32_t id, const Network::NetworkAddress& source) const {
    KelPlayer* player = FindPlayerByID(id);
    if (player == nullptr || player->IsLocal() || !player->GetAddress().IsSameEndpoint(source)) return nullptr;
    return player;
}

void KelNet::HandleHostMessage(std::int32_t socketId, const Network::NetworkAddress& source, std::int32_t messageId,
                               const std::uint8_t* payload, std::size_t size) {
    if (m_Session == nullptr || !m_Hosting || !m_AllPlayers) return;
    if (payload == nullptr) size = 0;
    PayloadReader reader(payload, size);
    const bool stream = IsHostStream(socketId);
    const bool datagram = IsHostDatagram(socketId);
    switch (messageId) {
    case kMessageJoinRequest:
        if (stream) HostJoinRequest(socketId, source, reader);
        return;
    case kMessageGroupCreated: {
        std::uint32_t senderId = 0;
        if (!stream || !reader.ReadUInt32(senderId)) return;
        KelPlayer* sender = BoundSender(senderId, source);
        if (sender != nullptr) HostGroupCreated(*sender, reader);
        return;
    }
    case kMessageGroupDestroyed: {
        std::uint32_t senderId = 0, groupId = 0;
        if (!stream || !reader.ReadUInt32(senderId) || !reader.ReadUInt32(groupId) || !(reader.GetBytesLeft() == 0)) return;
        KelPlayer* sender = BoundSender(senderId, source);
        if (sender == nullptr) return;
        // Only a group of the sender's own: the all-players group and others' stay.
        KelGroup* group = FindGroupByID(groupId, sender);
        if (group != nullptr && group->GetOwner() == sender) DestroyGroup(group);
        return;
    }
    case kMessageObjectRemoved: {
        std::uint32_t ownerId = 0, objectId = 0;
        if (!stream || !reader.ReadUInt32(ownerId) || !reader.ReadUInt32(objectId) || !(reader.GetBytesLeft() == 0)) return;
        KelPlayer* requester = m_AllPlayers->FindPlayerByAddress(source);
        if (requester == nullptr || requester->IsLocal() || m_Objects == nullptr) return;
        Core::SmartPointer<KelPlayer> keep(requester);
        if (m_Objects->ObjectRemoved(*this, ownerId, objectId, requester)) {
            Send(kMessageObjectRemoved, payload, static_cast<std::uint32_t>(size), nullptr, true);
        }
        return;
    }
    case kMessageText:
    case kMessageData: {
        std::uint32_t senderId = 0;
        if ((!stream && !datagram) || !reader.ReadUInt32(senderId)) return;
        KelPlayer* sender = BoundSender(senderId, source);
        if (sender == nullptr) return;
        Core::SmartPointer<KelPlayer> keep(sender);
        if (messageId == kMessageText) {
            HostText(*sender, payload, size, reader);
        } else {
            HostData(*sender, payload, size, reader);
        }
        return;
    }
    case kMessageClientKeyboard:
    case kMessageClientMouse: {
        std::uint32_t senderId = 0;
        if (!datagram || !reader.ReadUInt32(senderId)) return;
        KelPlayer* sender = BoundSender(senderId, source);
        if (sender == nullptr) return;
        const int rest = static_cast<int>(reader.GetBytesLeft() < 65536 ? reader.GetBytesLeft() : 65536);
        if (messageId == kMessageClientKeyboard) {
            if (Input::Keyboard* keyboard = sender->GetKeyboard()) keyboard->ApplyNetworkKeys(reader.GetRest(), rest);
        } else {
            if (Input::Mouse* mouse = sender->GetMouse()) mouse->ApplyNetworkState(reader.GetRest(), rest);
        }
        return;
    }
    case kMessageClientReady: {
        std::uint32_t senderId = 0;
        if (!stream || !reader.ReadUInt32(senderId) || !(reader.GetBytesLeft() == 0)) return;
        KelPlayer* sender = BoundSender(senderId, source);
        if (sender == nullptr || m_Objects == nullptr) return;
        Core::SmartPointer<KelPlayer> keep(sender);
        m_Objects->ClientReady(*this, *sender);
        return;
    }
    case kMessagePingReply: {
        std::uint32_t senderId = 0;
        if (!datagram || !reader.ReadUInt32(senderId) || !(reader.GetBytesLeft() == 0)) return;
        if (BoundSender(senderId, source) != nullptr) UpdatePingTime(senderId, Core::GetTime());
        return;
    }
    default:
        return;
    }
}

void KelNet::ReplyJoin(std::int32_t socketId, const Network::NetworkAddress& source, std::int32_t value) {
    std::uint8_t reply[4];
    WriteUInt32LE(reply, static_cast<std::uint32_t>(value));
    SendOn(socketId, kMessageJoinReply, reply, sizeof(reply), source);
}

void KelNet::WelcomeJoin(std::int32_t socketId, const Network::NetworkAddress& source, std::int32_t playerId,
                         std::uint64_t datagramSecret) {
    // The new player's ID, then the secret its datagrams carry; over the stream only, so
    // nobody but the player reads it.
    std::uint8_t reply[4 + Network::kDatagramSecretSize];
    WriteUInt32LE(reply, static_cast<std::uint32_t>(playerId));
    Network::WriteDatagramSecret(reply + 4, datagramSecret);
    SendOn(socketId, kMessageJoinReply, reply, sizeof(reply), source);
}

bool KelNet::PasswordAccepted(const Core::String& offered) const {
    if (!m_Session->HasPassword()) return true;
    // Every byte of the longer text is compared, so the time taken does not tell how much
    // of a guess was right.
    const Core::String& expected = m_Session->GetPassword();
    const std::size_t length = expected.size() > offered.size() ? expected.size() : offered.size();
    std::size_t difference = expected.size() ^ offered.size();
    for (std::size_t index = 0; index < length; ++index) {
        const unsigned char left = index < expected.size() ? static_cast<unsigned char>(expected[index]) : 0;
        const unsigned char right = index < offered.size() ? static_cast<unsigned char>(offered[index]) : 0;
        difference |= static_cast<std::size_t>(left ^ right);
    }
    return difference == 0;
}

bool KelNet::SourceRefused(const Network::NetworkAddress& source) {
    return m_JoinFailures.IsLockedOut(source.GetIPv4(), Now());
}

void KelNet::NoteFailedPassword(const Network::NetworkAddress& source) {
    m_JoinFailures.NoteFailure(source.GetIPv4(), Now());
}

void KelNet::RefuseJoin(std::int32_t socketId, const Network::NetworkAddress& source, std::int32_t value) {
    ReplyJoin(socketId, source, value);
    // The answer is on its way; the connection holds no slot while its peer reads it.
    m_Session->CloseConnection(socketId, source, false);
}

void KelNet::HostJoinRequest(std::int32_t socketId, const Network::NetworkAddress& source, PayloadReader& reader) {
    // One player per connection: a second request on a joined connection is not a join.
    if (m_AllPlayers->FindPlayerByAddress(source) != nullptr) return;
    Core::String password;
    Core::SmartPointer<KelPlayer> player(new KelPlayer);
    // Any name that fits the request is read, so that one too long is answered below.
    if (!reader.ReadText(password, kMaxPasswordBytes) || !player->ReadPlayerRecord(reader, kMaxJoinRequestBytes) ||
        !(reader.GetBytesLeft() == 0)) {
        // Not a join request: the stranger is not answered and loses its connection.
        m_Session->CloseConnection(socketId, source, false);
        return;
    }
    if (m_AllPlayers->GetSize() >= m_MaximumPlayers) {
        RefuseJoin(socketId, source, kJoinSessionFull);
        return;
    }
    if (SourceRefused(source)) {
        RefuseJoin(socketId, source, kJoinLockedOut);
        return;
    }
    const bool accepted = PasswordAccepted(password);
    // The offered text is not kept beyond this check.
    std::fill(password.begin(), password.end(), '\0');
    if (!accepted) {
        NoteFailedPassword(source);
        RefuseJoin(socketId, source, kJoinWrongPassword);
        return;
    }
    m_JoinFailures.Forget(source.GetIPv4());
    // The host decides who the player is and where it is: its ID, no host flag, and the
    // endpoint of the connection the request came on, whatever the record says.
    player->SetID(NextPlayerIdApartFrom(m_Groups));
    player->SetHost(false);
    Network::NetworkAddress address = source;
    address.UpdateText();
    player->SetAddress(address);
    if (m_AllPlayers->FindPlayerByID(player->GetID()) != nullptr) {
        RefuseJoin(socketId, source, kJoinDuplicateId);
        return;
    }
    // A machine that joins again and again is held to a few joins a second, before its name
    // is judged (work for every present player) or its application is asked.
    if (!m_JoinAllowance.Take(source.GetIPv4(), 1.0, Now())) {
        RefuseJoin(socketId, source, kJoinTooOften);
        return;
    }
    // A name nobody could show as it is, or one people could take for a present player's
    // (the host's own included), is refused with its own answer, before anything of it is
    // printed or relayed.
    Core::String name;
    const std::int32_t verdict = JudgeJoinerName(player->GetName(), m_AllPlayers->GetPlayerList(), name);
    if (verdict != 0) {
        RefuseJoin(socketId, source, verdict);
        return;
    }
    player->SetName(name);
    if (m_Notifications != nullptr && !m_Notifications->JoinRequest(*player)) {
        RefuseJoin(socketId, source, kJoinRefused);
        return;
    }
    // The application may have ended hosting from its callback.
    if (m_Session == nullptr || !m_Hosting) return;
    // Admitted before it hears so: its next frames are a player's, not a stranger's. A
    // connection already gone is no player; one that could not be given its datagram
    // secret is closed unanswered, as the joiner's wait then ends at once.
    std::uint64_t datagramSecret = 0;
    if (!m_Session->AdmitConnection(socketId, source, &datagramSecret)) {
        m_Session->CloseConnection(socketId, source, false);
        return;
    }
    WelcomeJoin(socketId, source, static_cast<std::int32_t>(player->GetID()), datagramSecret);
    for (const auto& member : m_AllPlayers->GetPlayers()) {
        SendPlayerRecord(kMessagePlayerRecord, *member, address);
    }
    PlayerJoined(player.Get());
}

void KelNet::HostGroupCreated(KelPlayer& sender, PayloadReader& reader) {
    std::uint32_t groupId = 0;
    Core::String name;
    if (!reader.ReadUInt32(groupId) || !reader.ReadText(name, kMaxNameBytes)) return;
    if (reader.GetBytesLeft() % 4 != 0 || reader.GetBytesLeft() / 4 > kMaxGroupMembers) return;
    // A group ID the sender already uses, or one too many groups, changes nothing.
    std::size_t owned = 0;
    for (const auto& group : m_Groups) {
        if (group->GetOwner() != &sender) continue;
        if (group->GetID() == groupId) return;
        ++owned;
    }
    if (owned >= kMaxGroupsPerPlayer) return;
    Core::SmartPointer<KelGroup> group(new KelGroup(name, &sender));
    group->SetID(groupId);
    while (!(reader.GetBytesLeft() == 0)) {
        std::uint32_t memberId = 0;
        if (!reader.ReadUInt32(memberId)) return;
        group->AddPlayer(FindPlayerByID(memberId));
    }
    // CreateGroup refuses a name nobody could show as it is. The sender's own CreateGroup
    // has said no to it already; only a peer that skips that check sends one.
    CreateGroup(group.Get());
}

void KelNet::HostText(KelPlayer& sender, const std::uint8_t* payload, std::size_t size, PayloadReader& reader) {
    std::uint32_t target = 0;
    Core::String text;
    if (!reader.ReadUInt32(target) || !reader.ReadText(text, kMaxTextBytes)) return;
    KelGroup* group = FindGroupByID(target, &sender);
    // A text to one player names that player in place of a group.
    KelPlayer* player = group == nullptr ? FindPlayerByID(target) : nullptr;
    if (group == nullptr && player == nullptr) return;
    if (Relay(sender, kMessageText, payload, size, group, player) && m_Notifications != nullptr) {
        m_Notifications->TextMessage(text, &sender);
    }
}

void KelNet::HostData(KelPlayer& sender, const std::uint8_t* payload, std::size_t size, PayloadReader& reader) {
    std::uint32_t target = 0, dataSize = 0;
    std::int32_t value = 0;
    if (!reader.ReadUInt32(target) || !reader.ReadInt32(value) || !reader.ReadUInt32(dataSize)) return;
    if (dataSize != reader.GetBytesLeft()) return;
    KelGroup* group = FindGroupByID(target, &sender);
    if (group == nullptr) return;
    if (Relay(sender, kMessageData, payload, size, group, nullptr) && m_Notifications != nullptr) {
        m_Notifications->DataMessage(value, dataSize, dataSize > 0 ? reader.GetRest() : nullptr, &sender);
    }
}

bool KelNet::Relay(KelPlayer& sender, std::int32_t messageId, const std::uint8_t* payload, std::size_t size,
                   KelGroup* group, KelPlayer* player) {
    PlayerList receivers;
    if (player != nullptr) {
        receivers.emplace_back(player);
    } else if (group != nullptr) {
        receivers = group->GetPlayers();
    }
    // The host's own player hears it through the host's application, which costs the host
    // as a copy sent does: a flood of it would set the host's frame.
    const auto local = [](const Core::SmartPointer<KelPlayer>& receiver) { return receiver->IsLocal(); };
    const bool hostHears = std::any_of(receivers.begin(), receivers.end(), local);
    receivers.erase(std::remove_if(receivers.begin(), receivers.end(), local), receivers.end());
    const std::size_t copies = receivers.size() + (hostHears ? 1 : 0);
    if (copies == 0) return false;
    // The whole message or none of it: every receiver sees the same of a sender's messages.
    // Each receiver's copy is charged, and an address whose allowance is full is relayed any
    // message, however many receive it (RelayBudget::Take): a 64 KiB message to 20 players
    // costs more than the burst, yet it goes, and the sender pays it back before its next.
    // A refusal is told after the host's pump (KelNet::Update).
    if (!m_RelayBudget.Take(sender.GetAddress().GetIPv4(), sender.GetID(), size * copies, Now())) return false;
    for (const auto& receiver : receivers) {
        if (m_Session->GetUnsentBytes(Network::kSocketHostListener, receiver->GetAddress()) >= kRelayHoldBytes) {
            continue;
        }
        SendOn(Network::kSocketHostListener, messageId, payload, static_cast<std::uint32_t>(size),
               receiver->GetAddress());
    }
    return hostHears;
}

bool KelNet::ChargeAnswer(KelPlayer& requester, std::size_t bytes) {
    return m_RelayBudget.Take(requester.GetAddress().GetIPv4(), requester.GetID(), bytes, Now());
}

void KelNet::TellRelayRefusals(double now) {
    for (const RelayBudget::Refusals& refusals : m_RelayBudget.TakeRefusalsToTell(now)) {
        KelPlayer* player = FindPlayerByID(refusals.sender);
        m_RefusalLog.Note(player != nullptr ? player->GetAddress().GetIPv4() : 0, refusals.sender, refusals.count);
        if (player == nullptr || player->IsLocal()) continue;
        Core::SmartPointer<KelPlayer> keep(player);
        // A text from the host's player to the sender alone: every peer shows one, so the
        // sender's application hears of it without a message of its own.
        char notice[200];
        std::snprintf(notice, sizeof(notice),
                      "%s %u of your messages: you sent more than it passes on for one player (%.0f bytes a second, "
                      "%.0f at once).",
                      kRelayRefusalNotice, refusals.count, m_RelayBudget.GetBytesPerSecond(),
                      m_RelayBudget.GetBurstBytes());
        SendTextMessageToPlayer(true, notice, player, false);
    }
    // The log is limited by address: a machine joining again and again is a new player each time.
    for (const RelayRefusalLog::Line& line : m_RefusalLog.TakeLinesToWrite(now)) {
        const std::string words = RelayRefusalLog::Describe(line, m_RelayBudget.GetBytesPerSecond(),
                                                            m_RelayBudget.GetBurstBytes());
        std::fprintf(stderr, "%s\n", words.c_str());
    }
}

// ---------------------------------------------------------------------------------------
// Client

bool KelNet::FromHost(std::int32_t socketId, const Network::NetworkAddress& source) const {
    if (socketId == Network::kSocketClientConnection) return true;  // connected to the host only
    return socketId == Network::kSocketClientDatagram && source.IsSameEndpoint(m_HostAddress);
}

void KelNet::HandleClientMessage(std::int32_t socketId, const Network::NetworkAddress& source, std::int32_t messageId,
                                 const std::uint8_t* payload, std::size_t size) {
    if (m_Session == nullptr || m_IsServer || !m_AllPlayers) return;
    if (payload == nullptr) size = 0;
    PayloadReader reader(payload, size);
    if (messageId == kMessageSessionAnnouncement) {
        if (socketId == Network::kSocketAnnouncementListener && !m_Joined && m_Discovery != nullptr) {
            m_Discovery->AnnouncementReceived(*this, payload, size, source);
        }
        return;
    }
    if (messageId == kMessageJoinReply) {
        std::int32_t value = 0;
        if (!m_JoinPending || socketId != Network::kSocketClientConnection || !reader.ReadInt32(value) || m_Joined ||
            !m_LocalPlayer) {
            return;
        }
        // A place comes with the secret of this player's datagrams; a refusal is the value alone.
        std::uint64_t datagramSecret = 0;
        if (value >= 0) {
            const std::uint8_t* secret = reader.GetRest();
            if (reader.GetBytesLeft() != Network::kDatagramSecretSize) return;
            datagramSecret = Network::ReadDatagramSecret(secret);
        } else if (reader.GetBytesLeft() != 0) {
            return;
        }
        if (m_Notifications != nullptr) m_Notifications->JoinReply(payload);
        m_JoinReply = value;
        if (value >= 0 && m_LocalPlayer && m_Session->SealDatagrams(Network::kSocketClientDatagram, datagramSecret)) {
            m_Joined = 1;
            m_Session->StopListeningForSessions(false);
            m_LocalPlayer->SetID(static_cast<std::uint32_t>(value));
            ApplyHeldFrameKeepAlive();
        }
        return;
    }
    // Everything else comes from the host of a session this client is in (or joining).
    if (!m_LocalPlayer || !FromHost(socketId, source)) return;
    if (!m_Joined && !m_JoinPending) return;
    switch (messageId) {
    case kMessagePlayerRecord:
    case kMessagePlayerLeft:
        if (socketId == Network::kSocketClientConnection) ClientPlayerRecord(messageId, reader);
        return;
    case kMessageObjectCreated:
    case kMessageObjectSync:
        if (m_Objects == nullptr || !m_LocalPlayer->IsWorldReceived()) return;
        if (messageId == kMessageObjectCreated) {
            if (socketId == Network::kSocketClientConnection) m_Objects->ObjectCreated(*this, payload, size);
        } else {
            m_Objects->ObjectSync(*this, payload, size);
        }
        return;
    case kMessageInitialWorld:
        if (m_Objects != nullptr && socketId == Network::kSocketClientConnection) {
            m_Objects->InitialWorld(*this, payload, size);
        }
        return;
    case kMessageObjectRemoved: {
        std::uint32_t ownerId = 0, objectId = 0;
        if (socketId != Network::kSocketClientConnection || !reader.ReadUInt32(ownerId) ||
            !reader.ReadUInt32(objectId) || !(reader.GetBytesLeft() == 0) || m_Objects == nullptr) {
            return;
        }
        m_Objects->ObjectRemoved(*this, ownerId, objectId, nullptr);
        return;
    }
    case kMessageText: {
        std::uint32_t senderId = 0, target = 0;
        Core::String text;
        if (!reader.ReadUInt32(senderId) || !reader.ReadUInt32(target) || !reader.ReadText(text, kMaxTextBytes)) return;
        KelPlayer* sender = FindPlayerByID(senderId);
        if (sender == nullptr || sender == m_LocalPlayer.Get() || m_Notifications == nullptr) return;
        Core::SmartPointer<KelPlayer> keep(sender);
        m_Notifications->TextMessage(text, sender);
        return;
    }
    case kMessageData: {
        std::uint32_t senderId = 0, target = 0, dataSize = 0;
        std::int32_t value = 0;
        if (!reader.ReadUInt32(senderId) || !reader.ReadUInt32(target) || !reader.ReadInt32(value) ||
            !reader.ReadUInt32(dataSize) || dataSize != reader.GetBytesLeft()) {
            return;
        }
        KelPlayer* sender = FindPlayerByID(senderId);
        if (sender == nullptr || sender == m_LocalPlayer.Get() || m_Notifications == nullptr) return;
        Core::SmartPointer<KelPlayer> keep(sender);
        m_Notifications->DataMessage(value, dataSize, dataSize > 0 ? reader.GetRest() : nullptr, sender);
        return;
    }
    case kMessageLevelName: {
        Core::String name;
        if (!reader.ReadText(name, kMaxLevelNameBytes)) return;
        Game* game = Game::GetInstance();
        Level* level = game != nullptr ? game->GetCurrentLevel() : nullptr;
        if (game != nullptr && (level == nullptr || level->GetName() != name)) game->GoToLevelByName(name);
        return;
    }
    case kMessagePing:
        SendPingReply();
        return;
    default:
        return;
    }
}

void KelNet::ClientPlayerRecord(std::int32_t messageId, PayloadReader& reader) {
    Core::SmartPointer<KelPlayer> record(new KelPlayer);
    if (!record->ReadPlayerRecord(reader, kMaxNameBytes) || !(reader.GetBytesLeft() == 0)) return;
    if (messageId == kMessagePlayerRecord) {
        // The client's own record comes back in the list; it is already a member.
        if (record->GetID() == m_LocalPlayer->GetID() && m_Joined) return;
        if (m_AllPlayers->GetSize() >= kMaxSessionPlayers) return;
        PlayerJoined(record.Get());
        return;
    }
    // A departure names a member by ID; the member itself leaves.
    KelPlayer* member = FindPlayerByID(record->GetID());
    if (member == nullptr || member == m_LocalPlayer.Get()) {
        if (member == nullptr) return;
    }
    Core::SmartPointer<KelPlayer> keep(member);
    PlayerLeft(member);
}

} // namespace Kelvane
