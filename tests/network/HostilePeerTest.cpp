// What a hostile peer can send: cut, unterminated, oversized and spoofed payloads, from a
// raw connection and datagram socket or from a joined client's own connection. Every one
// is dropped; nobody crashes, nothing grows, and the session goes on.
#include "NetTestSupport.h"

#include <cstring>

namespace {

using NetTest::HostRunner;
using NetTest::Peer;
using NetTest::UpdateUntil;
using Bytes = std::vector<std::uint8_t>;

std::mutex g_RawMutex;
std::vector<std::int32_t> g_RawMessages;

bool RawCallback(Network::NetworkEvent* event) {
    if (event->code == Network::kEventData) {
        std::lock_guard<std::mutex> lock(g_RawMutex);
        g_RawMessages.push_back(event->messageId);
    }
    return true;
}

std::size_t RawCount() {
    std::lock_guard<std::mutex> lock(g_RawMutex);
    return g_RawMessages.size();
}

void Append32(Bytes& bytes, std::uint32_t value) {
    std::uint8_t word[4];
    Kelvane::WriteUInt32LE(word, value);
    bytes.insert(bytes.end(), word, word + 4);
}

void AppendText(Bytes& bytes, const std::string& text, bool terminated = true) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    if (terminated) bytes.push_back(0);
}

// A join request: password, then a record with the given name (claiming ID 77, host).
Bytes JoinRequest(const std::string& password, const std::string& name, std::size_t cut = 0,
                  bool terminated = true) {
    Bytes bytes;
    AppendText(bytes, password);
    Append32(bytes, 77);
    bytes.push_back(1);
    Network::NetworkAddress elsewhere("10.1.2.3", 4000);
    bytes.insert(bytes.end(), elsewhere.GetSocketAddress(), elsewhere.GetSocketAddress() + 16);
    AppendText(bytes, name, terminated);
    bytes.resize(bytes.size() - cut);
    return bytes;
}

Bytes Text(std::uint32_t sender, std::uint32_t group, const std::string& text, bool terminated = true) {
    Bytes bytes;
    Append32(bytes, sender);
    Append32(bytes, group);
    AppendText(bytes, text, terminated);
    return bytes;
}

struct Hostile {
    const char* what;
    std::int32_t messageId;
    Bytes payload;
};

class HostilePeerTest : public NetTest::NetworkSessionTest {
protected:
    void SetUp() override {
        NetworkSessionTest::SetUp();
        ASSERT_TRUE(m_Host.Start("", 8));
        m_HostAddress = m_Host.GetAddress();
        ASSERT_TRUE(m_Alice.StartClient());
        ASSERT_TRUE(m_Bob.StartClient());
        ASSERT_TRUE(m_Alice.net.JoinNetworkGame("alice", m_HostAddress, ""));
        ASSERT_TRUE(m_Bob.net.JoinNetworkGame("bob", m_HostAddress, ""));
        ASSERT_TRUE(UpdateUntil({&m_Alice.net, &m_Bob.net}, [&] {
            return m_Alice.net.GetAllPlayers()->GetSize() == 3 && m_Bob.net.GetAllPlayers()->GetSize() == 3;
        }));
        m_AliceId = m_Alice.net.GetLocalPlayer()->GetID();
        m_BobId = m_Bob.net.GetLocalPlayer()->GetID();
        m_HostId = m_Host.Run([](Kelvane::KelNet& net) { return net.GetLocalPlayer()->GetID(); });

        // The raw peer: a bare session with a connection to the host and a datagram socket.
        m_RawManager.StartNetworking();
        m_RawManager.SetLocalAddress(NetTest::Loopback());
        m_Raw = m_RawManager.CreateSession("raw", "", false, RawCallback, 0, false, 0, 0, 1);
        ASSERT_NE(m_Raw, nullptr);
        ASSERT_NE(m_Raw->OpenSocket(3, Network::kSocketStream, NetTest::Loopback(), Network::kFlagThreadReceive, 0),
                  nullptr);
        ASSERT_TRUE(m_Raw->Connect(3, m_HostAddress));
        ASSERT_NE(m_Raw->OpenSocket(5, Network::kSocketDatagram, NetTest::Loopback(), Network::kFlagThreadReceive,
                                    Network::kOptionNonBlocking),
                  nullptr);
        m_Alice.notes.Clear();
        m_Bob.notes.Clear();
        m_Host.GetNotes().Clear();
    }
    void TearDown() override {
        m_RawManager.DestroyAllSessions();
        m_Alice.net.NetworkShutdown();
        m_Bob.net.NetworkShutdown();
        m_Host.Stop();
        m_Host.Net().NetworkShutdown();
    }
    void Settle(double milliseconds = 100) {
        UpdateUntil(
            {&m_Alice.net, &m_Bob.net},
            [&] {
                m_Raw->PumpEvents(1, 0, nullptr, nullptr);
                return false;
            },
            milliseconds);
    }
    std::size_t HostGroups() {
        return m_Host.Run([](Kelvane::KelNet& net) { return net.GetGroups().size(); });
    }
    // The session still works: a text from Alice reaches Bob and the host.
    void ExpectSessionGoesOn(const char* marker) {
        m_Bob.notes.Clear();
        m_Host.GetNotes().Clear();
        ASSERT_TRUE(m_Alice.net.SendTextMessage(true, marker, false));
        EXPECT_TRUE(UpdateUntil({&m_Alice.net, &m_Bob.net}, [&] {
            return m_Bob.notes.Of("text").size() == 1 && m_Host.GetNotes().Of("text").size() == 1;
        })) << marker;
        EXPECT_EQ(m_Host.PlayerCount(), 3u);
        EXPECT_TRUE(m_Alice.net.IsNetworkGame());
        EXPECT_TRUE(m_Bob.net.IsNetworkGame());
        m_Bob.notes.Clear();
        m_Host.GetNotes().Clear();
    }

    HostRunner m_Host;
    Peer m_Alice, m_Bob;
    Network::NetworkAddress m_HostAddress;
    std::uint32_t m_AliceId = 0, m_BobId = 0, m_HostId = 0;
    Network::Kel_Network_Manager m_RawManager;
    Network::Kel_Session* m_Raw = nullptr;
};

TEST_F(HostilePeerTest, PayloadsFromAStrangerAreDropped) {
    const Hostile cases[] = {
        {"empty join", Kelvane::kMessageJoinRequest, {}},
        {"short join", Kelvane::kMessageJoinRequest, {'a', 'b'}},
        {"unterminated password", Kelvane::kMessageJoinRequest, Bytes(60000, 'x')},
        {"record cut short", Kelvane::kMessageJoinRequest, JoinRequest("", "mallory", 12)},
        {"name unterminated", Kelvane::kMessageJoinRequest, JoinRequest("", "mallory", 0, false)},
        {"name over the cap", Kelvane::kMessageJoinRequest, JoinRequest("", std::string(100, 'm'))},
        {"trailing bytes", Kelvane::kMessageJoinRequest, [] {
             Bytes bytes = JoinRequest("", "mallory");
             bytes.push_back(9);
             return bytes;
         }()},
        {"text as alice", Kelvane::kMessageText, Text(m_AliceId, 1, "spoofed")},
        {"text as nobody", Kelvane::kMessageText, Text(999, 1, "spoofed")},
        {"group as alice", Kelvane::kMessageGroupCreated, Text(m_AliceId, 900, "evil")},
        {"ready as alice", Kelvane::kMessageClientReady, Text(m_AliceId, 0, "")},
        {"unknown id", 99, {1, 2, 3}},
        {"negative id", -3, {}},
    };
    const std::size_t groupsBefore = HostGroups();
    // The host closes the stranger's connection at its first frame that is no join request
    // (or its first few frames), so later sends may find it gone.
    for (const Hostile& item : cases) {
        m_Raw->Send(3, item.messageId, item.payload.data(), static_cast<std::int32_t>(item.payload.size()), m_HostAddress,
                    nullptr);
    }
    // Datagrams from the stranger's own address, claiming to be Alice.
    const Hostile datagrams[] = {
        {"text as alice", Kelvane::kMessageText, Text(m_AliceId, 1, "spoofed udp")},
        {"keys as alice", Kelvane::kMessageClientKeyboard, Text(m_AliceId, 0, "")},
        {"ping reply as alice", Kelvane::kMessagePingReply, Text(m_AliceId, 0, "")},
        {"join on udp", Kelvane::kMessageJoinRequest, JoinRequest("", "mallory")},
    };
    for (const Hostile& item : datagrams) {
        m_Raw->Send(5, item.messageId, item.payload.data(), static_cast<std::int32_t>(item.payload.size()),
                    m_HostAddress, nullptr);
    }
    Settle(200);
    EXPECT_EQ(RawCount(), 0u);  // nothing is answered, not even a refusal
    EXPECT_TRUE(m_Host.GetNotes().All().empty());
    EXPECT_TRUE(m_Bob.notes.All().empty());
    EXPECT_EQ(HostGroups(), groupsBefore);
    ExpectSessionGoesOn("after the stranger");

    // A frame beyond the host's limit closes the stranger's connection only.
    const Bytes huge(Network::kMaxFrameIntoHost, 'z');
    m_Raw->Send(3, Kelvane::kMessageText, huge.data(), static_cast<std::int32_t>(huge.size()), m_HostAddress, nullptr);
    Settle(100);
    ExpectSessionGoesOn("after the oversized frame");
}

TEST_F(HostilePeerTest, AJoinedClientCannotImpersonateOrOverreach) {
    const std::size_t groupsBefore = HostGroups();
    Bytes data;
    Append32(data, m_AliceId);
    Append32(data, 1);
    Append32(data, 5);
    Append32(data, 1000);  // claims far more data than follows
    AppendText(data, "abc", false);
    Bytes groupOfHalfIds = Text(m_AliceId, 901, "odd");
    groupOfHalfIds.push_back(7);
    Bytes destroyAll;
    Append32(destroyAll, m_AliceId);
    Append32(destroyAll, 1);
    const Hostile cases[] = {
        {"text unterminated", Kelvane::kMessageText, Text(m_AliceId, 1, "no end", false)},
        {"text as bob", Kelvane::kMessageText, Text(m_BobId, 1, "i am bob")},
        {"text over the cap", Kelvane::kMessageText, Text(m_AliceId, 1, std::string(Kelvane::kMaxTextBytes + 1, 't'))},
        {"data longer than sent", Kelvane::kMessageData, data},
        {"group name unterminated", Kelvane::kMessageGroupCreated, Text(m_AliceId, 902, "nameless", false)},
        {"group with a cut member", Kelvane::kMessageGroupCreated, groupOfHalfIds},
        {"destroy everybody's group", Kelvane::kMessageGroupDestroyed, destroyAll},
        {"second join on a joined connection", Kelvane::kMessageJoinRequest, JoinRequest("", "alice2")},
    };
    for (const Hostile& item : cases) {
        ASSERT_TRUE(m_Alice.net.Send(item.messageId, item.payload.data(), static_cast<std::uint32_t>(item.payload.size()),
                                     nullptr, true))
            << item.what;
    }
    // Many groups: a client keeps a bounded number on the host.
    for (std::uint32_t group = 0; group < 3 * Kelvane::kMaxGroupsPerPlayer; ++group) {
        Bytes bytes = Text(m_AliceId, 1000 + group, "g");
        Append32(bytes, m_AliceId);
        m_Alice.net.Send(Kelvane::kMessageGroupCreated, bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr,
                         true);
    }
    Settle(250);
    EXPECT_TRUE(m_Host.GetNotes().Of("text").empty());
    EXPECT_TRUE(m_Host.GetNotes().Of("data").empty());
    EXPECT_TRUE(m_Host.GetNotes().Of("request").empty());
    EXPECT_TRUE(m_Bob.notes.All().empty());
    EXPECT_EQ(HostGroups(), groupsBefore + Kelvane::kMaxGroupsPerPlayer);
    EXPECT_TRUE(m_Host.Run([](Kelvane::KelNet& net) { return net.FindGroupByID(1, nullptr) == net.GetAllPlayers(); }));
    ExpectSessionGoesOn("after alice overreached");
}

TEST_F(HostilePeerTest, AClientTakesHostMessagesOnlyFromTheHost) {
    // Alice's datagram endpoint is her connection's local end.
    Network::NetworkAddress alice;
    ASSERT_TRUE(m_Alice.net.GetSession()->GetSocketAddress(Network::kSocketClientDatagram, alice));
    Bytes hostRecord(Kelvane::kPlayerRecordFixedSize + 1, 0);
    Kelvane::WriteUInt32LE(hostRecord.data(), m_HostId);
    hostRecord[4] = 1;
    Bytes reply;
    Append32(reply, 5);
    const Hostile cases[] = {
        {"the host left", Kelvane::kMessagePlayerLeft, hostRecord},
        {"a new player", Kelvane::kMessagePlayerRecord, JoinRequest("", "ghost")},
        {"text as the host", Kelvane::kMessageText, Text(m_HostId, 1, "fake host")},
        {"join reply", Kelvane::kMessageJoinReply, reply},
        {"level", Kelvane::kMessageLevelName, Text(0, 0, "elsewhere")},
    };
    for (const Hostile& item : cases) {
        m_Raw->Send(5, item.messageId, item.payload.data(), static_cast<std::int32_t>(item.payload.size()), alice,
                    nullptr);
    }
    Settle(200);
    EXPECT_TRUE(m_Alice.notes.All().empty());
    EXPECT_EQ(m_Alice.net.GetAllPlayers()->GetSize(), 3u);
    EXPECT_EQ(m_Alice.net.GetLocalPlayer()->GetID(), m_AliceId);
    ExpectSessionGoesOn("after the fake host");
}

} // namespace
