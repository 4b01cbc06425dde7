// A session peer in a process of its own, for the tests that run a host and its clients as
// separate programs over loopback. The test drives it with one command a line on standard
// input and reads what it observes, one event a line, on standard output.
//
//   net_peer host   <announcement port> <password or ->
//   net_peer client <announcement port> <password or -> <name> <host port> [discover]
//   net_peer gamehost <announcement port> <level name>   (see GameHostPeer.h)
//
// Both roles run the same frame: commands, local input, the facade's frame step, then the
// layers (which move replicas); what changed since the previous frame is printed then.
//
// Commands: text all|group <id>|player <id> <words>; data <value> <bytes>; share <x> <y>
// <layer> [owner id]; move <object id> <x> <y>; remove <object id>; ready; group <name>
// <member ids>; ungroup <group id>; keys (hold A); mouse <x> <y> (then hold the left
// button); join <name> <host port> <password|->; stall <ms> (the frame stops that long, as
// a level load would stop it; "stalling <ms>" as it begins, "stalled" when it ends); flood data|text <MB/s> <ms> (60 KiB
// data messages or 4 KB texts to every player at that rate for that long; "flooded <bytes
// sent> <sends refused>" when it ends); joindeadline <ms> (host: how long a connection may
// take to join); quit (or the end of the input).
// Events: the notifications (hosted, request, reply, joined, player+, player-, text,
// data, ended), answers to commands (id, joinfailed, shared, grouped, sent ...), and what
// the frame saw: found (an announcement), group+/group-, keys, mouse, ping (host records of
// remote players), world, replica+/replica-, target and step (replicas).
#include "core/SmartPointer.h"
#include "core/Stopwatch.h"
#include "framework/CurrentLevel.h"
#include "framework/GameObject.h"
#include "framework/GameServices.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "input/VirtualKeys.h"
#include "network/DiscoveryService.h"
#include "network/KelNet.h"
#include "network/NetObjectService.h"
#include "network/NetProtocol.h"
#include "network/engine/Kel_Session.h"
#include "platform/Sockets.h"
#include "tests/network/peer/GameHostPeer.h"
#include "tests/input/FakeInputSource.h"

#include <poll.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Core::SmartPointer;
using Kelvane::GameObject;
using Kelvane::KelPlayer;

constexpr std::uint32_t kLoopback = 0x7F000001u;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kFrameMilliseconds = 2;
constexpr int kLayerCount = 2;
// A join waits this long for the host's answer: the host may be slow on a loaded machine.
constexpr std::int32_t kJoinDeadlineMilliseconds = 20000;
// The fake window the client's mouse reports positions in.
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;
constexpr const char* kTemplateName = "Ball";

void Say(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

Network::NetworkAddress Loopback(std::uint16_t port) {
    Network::NetworkAddress address;
    address.SetIPv4(kLoopback);
    address.SetPort(port);
    return address;
}

// Every notification of the facade, as an event line.
class PrintingNotes : public Kelvane::NetworkNotifications {
public:
    void SessionHosted(const Network::NetworkAddress& host) override { Say("hosted %u", host.GetPort()); }
    void SessionJoined(const Network::NetworkAddress&) override { Say("joined"); }
    bool JoinRequest(KelPlayer& player) override {
        Say("request %s", player.GetName().c_str());
        return true;
    }
    void JoinReply(const std::uint8_t* reply) override {
        Say("reply %d", static_cast<std::int32_t>(Kelvane::ReadUInt32LE(reply)));
    }
    void PlayerJoined(KelPlayer& player) override {
        Say("player+ %u %s %d %d", player.GetID(), player.GetName().c_str(), player.IsHost() ? 1 : 0,
            player.IsLocal() ? 1 : 0);
    }
    void PlayerLeft(KelPlayer& player) override { Say("player- %u %s", player.GetID(), player.GetName().c_str()); }
    void TextMessage(const Core::String& text, KelPlayer* sender) override {
        Say("text %u %s", sender != nullptr ? sender->GetID() : 0u, text.c_str());
    }
    void DataMessage(std::int32_t value, std::uint32_t size, const std::uint8_t* data, KelPlayer* sender) override {
        const std::string bytes = data != nullptr ? std::string(reinterpret_cast<const char*>(data), size) : "";
        Say("data %u %d %u %s", sender != nullptr ? sender->GetID() : 0u, value, size, bytes.c_str());
    }
    void SessionEnded(const Network::NetworkAddress&) override { Say("ended"); }
};

class Peer {
public:
    explicit Peer(bool host) : m_Host(host) {
        m_Net.GetManager().SetLocalAddress(Loopback(0));
        m_Net.GetManager().SetBroadcastAddress(Network::NetworkAddress("127.255.255.255", 0));
        m_Net.SetNetObjects(&m_Objects);
        m_Net.SetDiscovery(&m_Discovery);
        for (int index = 0; index < kLayerCount; ++index) {
            m_Layers.emplace_back(new Kelvane::Layer());
            m_Level.AppendLayer(*m_Layers.back());
        }
        Kelvane::SetCurrentLevel(&m_Level);
        // Objects ask the installed network whether they are replicas, and layers share
        // networked objects through it.
        Kelvane::GameServices services;
        services.network = &m_Net;
        Kelvane::SetGameServices(services);
        m_Template = MakeBall(0.0f, 0.0f);
        m_Objects.AddBaseNetObject(m_Template.Get(), kTemplateName);
    }

    ~Peer() {
        m_Net.NetworkShutdown();
        for (auto& layer : m_Layers) layer->TearDown();
        Kelvane::ClearGameServices();
        Kelvane::SetCurrentLevel(nullptr);
    }

    bool Host(std::uint16_t announcementPort, const std::string& password) {
        if (!m_Net.StartSession(true, &m_Notes, "twoprocess", password.c_str(), 5, 0, 60, announcementPort, 0) ||
            !m_Net.HostSession("host", 4u, 3, 0.05f)) {
            Say("hostfailed");
            return false;
        }
        Say("hostid %u", m_Net.GetLocalPlayer()->GetID());
        return true;
    }

    bool StartClient(std::uint16_t announcementPort) {
        if (!m_Net.StartSession(false, &m_Notes, "", "", 5, 0, 60, announcementPort, 0)) {
            Say("startfailed");
            return false;
        }
        m_Net.GetSession()->SetReceiveDeadline(kJoinDeadlineMilliseconds);
        // The local devices whose state goes to the host; nothing is held yet.
        m_Keyboard = Input::Keyboard::Create();
        m_Mouse = Input::Mouse::Create();
        m_Input.SetClientArea(0, 0, kWindowWidth, kWindowHeight);
        m_Mouse->SetWindow(&m_Input);
        return true;
    }

    void Join(const std::string& name, std::uint16_t hostPort, const std::string& password) {
        if (m_Net.JoinNetworkGame(name.c_str(), Loopback(hostPort), password.c_str())) {
            Say("id %u", m_Net.GetLocalPlayer()->GetID());
        } else {
            Say("joinfailed");
        }
    }

    // False once the peer should end.
    bool Frame() {
        if (!ReadCommands()) return false;
        if (m_Keyboard) m_Keyboard->Update();
        if (m_Mouse) m_Mouse->Update();
        m_Net.FrameStep(kFrameSeconds);
        if (m_Host) {
            ObserveGroups();
            ObserveRemoteInput();
        } else {
            ObserveDiscovery();
            ObserveReplicas();
        }
        UpdateLayers();
        return true;
    }

private:
    static SmartPointer<GameObject> MakeBall(float x, float y) {
        SmartPointer<GameObject> object(new GameObject());
        object->SetName("ball");
        object->SetPositionXY(x, y);
        return object;
    }

    // ---- commands ----

    bool ReadCommands() {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        // The wait for a command is the frame's pause.
        if (poll(&input, 1, kFrameMilliseconds) <= 0) return true;
        char buffer[4096];
        const ssize_t count = read(STDIN_FILENO, buffer, sizeof(buffer));
        if (count <= 0) return false;  // the test closed our input: end
        m_Pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t end;
        while ((end = m_Pending.find('\n')) != std::string::npos) {
            const std::string line = m_Pending.substr(0, end);
            m_Pending.erase(0, end + 1);
            if (!Run(line)) return false;
        }
        return true;
    }

    bool Run(const std::string& line) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        std::string rest;
        std::getline(words >> std::ws, rest);
        std::istringstream arguments(rest);
        if (command == "quit") return false;
        if (command == "text") {
            Text(arguments);
        } else if (command == "data") {
            Data(arguments);
        } else if (command == "share") {
            Share(arguments);
        } else if (command == "move") {
            Move(arguments);
        } else if (command == "remove") {
            Remove(arguments);
        } else if (command == "ready") {
            m_Net.LevelSwitchDone();  // what the game does once it is on the host's level
        } else if (command == "group") {
            Group(arguments);
        } else if (command == "ungroup") {
            Ungroup(arguments);
        } else if (command == "keys") {
            m_Input.SetDown(Input::GetVirtualKey(Input::kKeyA), true);
        } else if (command == "mouse") {
            Mouse(arguments);
        } else if (command == "stall") {
            int milliseconds = 0;
            arguments >> milliseconds;
            Say("stalling %d", milliseconds);
            poll(nullptr, 0, milliseconds);
            Say("stalled");
        } else if (command == "flood") {
            Flood(arguments);
        } else if (command == "joindeadline") {
            std::uint32_t milliseconds = 0;
            arguments >> milliseconds;
            if (m_Net.GetSession() != nullptr) m_Net.GetSession()->SetJoinDeadline(milliseconds);
            Say("joindeadline %u", milliseconds);
        } else if (command == "join") {
            std::string name, password;
            unsigned port = 0;
            arguments >> name >> port >> password;
            Join(name, static_cast<std::uint16_t>(port), password == "-" ? "" : password);
        } else {
            Say("unknown %s", command.c_str());
        }
        return true;
    }

    // text all|group <id>|player <id> <words>
    void Text(std::istringstream& arguments) {
        std::string to;
        arguments >> to;
        std::uint32_t id = 0;
        if (to != "all") arguments >> id;
        std::string text;
        std::getline(arguments >> std::ws, text);
        bool sent = false;
        if (to == "all") {
            sent = m_Net.SendTextMessage(true, text.c_str(), false);
        } else if (to == "group") {
            sent = m_Net.SendTextMessageToGroup(true, text.c_str(), m_Net.FindGroupByID(id, nullptr), false);
        } else if (to == "player") {
            sent = m_Net.SendTextMessageToPlayer(true, text.c_str(), m_Net.FindPlayerByID(id), false);
        }
        Say("sent text %d", sent ? 1 : 0);
    }

    // data <value> <bytes>: to every player (group 1).
    void Data(std::istringstream& arguments) {
        std::int32_t value = 0;
        std::string bytes;
        arguments >> value >> bytes;
        std::vector<std::uint8_t> payload(16 + bytes.size());
        Kelvane::WriteUInt32LE(payload.data(), m_Net.GetLocalPlayer()->GetID());
        Kelvane::WriteUInt32LE(payload.data() + 4, Kelvane::kAllPlayersGroupId);
        Kelvane::WriteUInt32LE(payload.data() + 8, static_cast<std::uint32_t>(value));
        Kelvane::WriteUInt32LE(payload.data() + 12, static_cast<std::uint32_t>(bytes.size()));
        std::memcpy(payload.data() + 16, bytes.data(), bytes.size());
        const bool sent = m_Net.Send(Kelvane::kMessageData, payload.data(), static_cast<std::uint32_t>(payload.size()),
                                     nullptr, true);
        Say("sent data %d", sent ? 1 : 0);
    }

    // flood data|text <MB/s> <ms>: a player that sends far more than anyone reads. The
    // frame stands still meanwhile; what is sent is paced by the clock.
    void Flood(std::istringstream& arguments) {
        std::string kind;
        double megabytesPerSecond = 0.0;
        int milliseconds = 0;
        arguments >> kind >> megabytesPerSecond >> milliseconds;
        if (!m_Net.GetLocalPlayer()) {
            Say("flooded 0 0");
            return;
        }
        const bool texts = kind == "text";
        // Data messages as large as a host takes from a player in one frame.
        const std::size_t messageBytes = texts ? 4000 : 60 * 1024;
        const std::string text(messageBytes, 't');
        std::vector<std::uint8_t> payload(16 + messageBytes, 'd');
        Kelvane::WriteUInt32LE(payload.data(), m_Net.GetLocalPlayer()->GetID());
        Kelvane::WriteUInt32LE(payload.data() + 4, Kelvane::kAllPlayersGroupId);
        Kelvane::WriteUInt32LE(payload.data() + 8, 7u);
        Kelvane::WriteUInt32LE(payload.data() + 12, static_cast<std::uint32_t>(messageBytes));
        std::uint64_t sent = 0, refused = 0;
        Stopwatch clock;
        clock.Start();
        for (double elapsed = 0.0; elapsed < milliseconds; elapsed = clock.GetElapsed()) {
            const double due = megabytesPerSecond * 1e6 * elapsed / 1000.0;
            while (static_cast<double>(sent + refused * messageBytes) < due) {
                const bool taken = texts ? m_Net.SendTextMessage(true, text.c_str(), false)
                                         : m_Net.Send(Kelvane::kMessageData, payload.data(),
                                                      static_cast<std::uint32_t>(payload.size()), nullptr, true);
                if (taken) {
                    sent += messageBytes;
                } else {
                    ++refused;
                }
            }
            poll(nullptr, 0, 1);
        }
        Say("flooded %llu %llu", static_cast<unsigned long long>(sent), static_cast<unsigned long long>(refused));
    }

    // share <x> <y> <layer> [owner player id] (host): a networked object enters a layer.
    void Share(std::istringstream& arguments) {
        float x = 0.0f, y = 0.0f;
        std::uint32_t layer = 0, owner = 0;
        arguments >> x >> y >> layer >> owner;
        SmartPointer<GameObject> object = MakeBall(x, y);
        object->SetBaseNetworkName(kTemplateName);
        KelPlayer* player = owner != 0 ? m_Net.FindPlayerByID(owner) : nullptr;
        const bool added = layer < m_Layers.size() && m_Layers[layer]->AddGameObject(object.Get(), true, player);
        if (!added) {
            Say("sharefailed");
            return;
        }
        const std::uint32_t id = static_cast<std::uint32_t>(object->GetNetworkId()->GetObjectID());
        m_Shared[id] = object;
        Say("shared %d %u", object->GetNetworkId()->GetOwnerID(), id);
    }

    // move <object id> <x> <y> (host)
    void Move(std::istringstream& arguments) {
        std::uint32_t id = 0;
        float x = 0.0f, y = 0.0f;
        arguments >> id >> x >> y;
        const auto found = m_Shared.find(id);
        if (found != m_Shared.end()) found->second->SetPositionXY(x, y);
    }

    // remove <object id>: the host takes its object out of its layer; a client asks the
    // host to remove its replica's original.
    void Remove(std::istringstream& arguments) {
        std::uint32_t id = 0;
        arguments >> id;
        if (m_Host) {
            const auto found = m_Shared.find(id);
            if (found == m_Shared.end()) return;
            if (auto* layer = dynamic_cast<Kelvane::Layer*>(found->second->GetLayer())) {
                layer->RemoveGameObject(*found->second);
            }
            m_Shared.erase(found);
            return;
        }
        for (const auto& replica : m_Objects.GetRegistry().GetNetObjects()) {
            if (static_cast<std::uint32_t>(replica->GetNetworkId()->GetObjectID()) != id) continue;
            const SmartPointer<GameObject> keep = replica;
            m_Objects.RemoveNetObject(m_Net, *keep);
            Say("asked remove %u", id);
            return;
        }
    }

    // group <name> <member ids...> (client): shares a group of its own with the host.
    void Group(std::istringstream& arguments) {
        std::string name;
        arguments >> name;
        SmartPointer<Kelvane::KelGroup> group(new Kelvane::KelGroup(name.c_str(), nullptr));
        std::uint32_t member = 0;
        while (arguments >> member) group->AddPlayer(m_Net.FindPlayerByID(member));
        const bool created = m_Net.CreateGroup(group.Get());
        Say("grouped %d %u", created ? 1 : 0, group->GetID());
    }

    void Ungroup(std::istringstream& arguments) {
        std::uint32_t id = 0;
        arguments >> id;
        Say("ungrouped %d", m_Net.DestroyGroup(m_Net.FindGroupByID(id, nullptr)) ? 1 : 0);
    }

    // mouse <x> <y>: the cursor moves to that client position (0 at the bottom) and the
    // left button is held.
    void Mouse(std::istringstream& arguments) {
        int x = 0, y = 0;
        arguments >> x >> y;
        m_Input.MoveCursor(x, kWindowHeight - 1 - y);
        m_HoldButtonAfterFrames = 3;
    }

    // ---- observations ----

    void UpdateLayers() {
        if (m_HoldButtonAfterFrames > 0 && --m_HoldButtonAfterFrames == 0) m_Input.SetDown(Input::kVkLeftButton, true);
        // Replicas move towards their targets here: print each step they take.
        struct Before {
            Math::Point2D position, target;
        };
        std::map<GameObject*, Before> before;
        if (!m_Host) {
            for (const auto& replica : m_Objects.GetRegistry().GetNetObjects()) {
                before[replica.Get()] = {replica->GetPositionRef(), replica->GetNetworkTargetPosition()};
            }
        }
        for (auto& layer : m_Layers) layer->Update(kFrameSeconds);
        for (const auto& entry : before) {
            const Math::Point2D& now = entry.first->GetPositionRef();
            const Before& was = entry.second;
            if (now.x == was.position.x && now.y == was.position.y) continue;
            Say("step %d %.9g %.9g %.9g %.9g %.9g %.9g", entry.first->GetNetworkId()->GetObjectID(), was.position.x,
                was.position.y, was.target.x, was.target.y, now.x, now.y);
        }
    }

    void ObserveGroups() {
        std::set<std::pair<std::uint32_t, std::uint32_t>> now;
        for (const auto& group : m_Net.GetGroups()) {
            if (group->GetOwner() == nullptr) continue;
            const std::pair<std::uint32_t, std::uint32_t> key(group->GetOwner()->GetID(), group->GetID());
            now.insert(key);
            if (m_Groups.count(key) != 0) continue;
            std::string members;
            for (const auto& player : group->GetPlayerList()) members += " " + std::to_string(player->GetID());
            Say("group+ %u %u %s%s", key.first, key.second, group->GetName().c_str(), members.c_str());
        }
        for (const auto& key : m_Groups) {
            if (now.count(key) == 0) Say("group- %u %u", key.first, key.second);
        }
        m_Groups = now;
    }

    // The host's records of its remote players: keys, mouse and ping time as they arrive.
    void ObserveRemoteInput() {
        for (const auto& player : m_Net.GetSessionPlayers()) {
            if (player->IsLocal()) continue;
            const std::uint32_t id = player->GetID();
            Input::Keyboard* keyboard = player->GetKeyboard();
            if (keyboard != nullptr && keyboard->IsPressed(Input::kKeyA) && m_KeysSeen.insert(id).second) {
                Say("keys %u A", id);
            }
            Input::Mouse* mouse = player->GetMouse();
            if (mouse != nullptr && mouse->IsInWindow()) {
                const std::string state = std::to_string(mouse->GetPositionX()) + " " +
                                          std::to_string(mouse->GetPositionY()) + " " +
                                          std::to_string(mouse->IsPressed(0) ? 1 : 0);
                if (m_MouseSeen[id] != state) {
                    m_MouseSeen[id] = state;
                    Say("mouse %u %s", id, state.c_str());
                }
            }
            if (player->GetPingTime() > 0.0 && m_PingSeen.insert(id).second) Say("ping %u", id);
        }
    }

    void ObserveDiscovery() {
        if (m_Net.IsJoined()) return;
        for (const auto& found : m_Discovery.GetFoundSessions()) {
            const std::uint16_t port = found.GetHostAddress().GetPort();
            if (!m_Found.insert(port).second) continue;
            Say("found %u %s %u %u", port, found.GetSessionName().c_str(), found.GetPlayerCount(),
                found.GetMaxPlayers());
        }
    }

    void ObserveReplicas() {
        KelPlayer* local = m_Net.GetLocalPlayer();
        if (local != nullptr && local->IsWorldReceived() && !m_WorldSeen) {
            m_WorldSeen = true;
            Say("world %zu", m_Objects.GetRegistry().GetNetObjects().size());
        }
        std::map<std::uint32_t, Math::Point2D> now;
        for (const auto& replica : m_Objects.GetRegistry().GetNetObjects()) {
            const std::uint32_t id = static_cast<std::uint32_t>(replica->GetNetworkId()->GetObjectID());
            const Math::Point2D& target = replica->GetNetworkTargetPosition();
            now[id] = target;
            const auto was = m_Replicas.find(id);
            if (was == m_Replicas.end()) {
                const auto* layer = dynamic_cast<const Kelvane::Layer*>(replica->GetLayer());
                Say("replica+ %d %u %d %.9g %.9g", replica->GetNetworkId()->GetOwnerID(), id,
                    layer != nullptr ? layer->GetIndex() : -1, replica->GetPositionRef().x,
                    replica->GetPositionRef().y);
            } else if (was->second.x != target.x || was->second.y != target.y) {
                Say("target %u %.9g %.9g", id, target.x, target.y);
            }
        }
        for (const auto& entry : m_Replicas) {
            if (now.count(entry.first) == 0) Say("replica- %u", entry.first);
        }
        m_Replicas = now;
    }

    bool m_Host;
    Kelvane::KelNet m_Net;
    PrintingNotes m_Notes;
    Kelvane::NetObjectService m_Objects;
    Kelvane::DiscoveryService m_Discovery;
    Kelvane::Level m_Level;
    std::vector<SmartPointer<Kelvane::Layer>> m_Layers;
    SmartPointer<GameObject> m_Template;
    InputTest::FakeInputSource m_Input;
    SmartPointer<Input::Keyboard> m_Keyboard;
    SmartPointer<Input::Mouse> m_Mouse;
    int m_HoldButtonAfterFrames = 0;
    std::string m_Pending;
    std::map<std::uint32_t, SmartPointer<GameObject>> m_Shared;
    std::set<std::pair<std::uint32_t, std::uint32_t>> m_Groups;
    std::set<std::uint32_t> m_KeysSeen, m_PingSeen;
    std::map<std::uint32_t, std::string> m_MouseSeen;
    std::set<std::uint16_t> m_Found;
    std::map<std::uint32_t, Math::Point2D> m_Replicas;
    bool m_WorldSeen = false;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: net_peer host <announcement port> <password|->\n"
                 "       net_peer client <announcement port> <password|-> <name> <host port> [discover]\n"
                 "       net_peer gamehost <announcement port> <level name>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string role = argv[1];
    const std::uint16_t announcementPort = static_cast<std::uint16_t>(std::atoi(argv[2]));
    const std::string password = std::strcmp(argv[3], "-") == 0 ? "" : argv[3];
    PAL::RestrictSocketsToLoopback(true);
    if (role == "gamehost") return NetTest::RunGameHost(argc, argv);
    if (role == "host") {
        Peer peer(true);
        if (!peer.Host(announcementPort, password)) return 1;
        while (peer.Frame()) {
        }
        return 0;
    }
    if (role != "client" || argc < 6) return Usage();
    Peer peer(false);
    if (!peer.StartClient(announcementPort)) return 1;
    // With "discover" the client waits for the test's join command, having the frames to
    // hear the host's announcements first; otherwise it joins at once.
    if (argc < 7 || std::strcmp(argv[6], "discover") != 0) {
        peer.Join(argv[4], static_cast<std::uint16_t>(std::atoi(argv[5])), password);
    }
    while (peer.Frame()) {
    }
    return 0;
}
