// What a hostile peer can send: cut, unterminated, oversized and spoofed payloads, from a
// raw connection and datagram socket or from a joined client's own connection. Every one
// is dropped; nobody crashes, nothing grows, and the session goes on. Names no one could
// show, or that look like a present player's, are refused with an answer; groups so named
// are not made; and no second program binds a session's UDP port.
// Then the attacks on a host in a process of its own (so that its memory is its own): bad
// length fields, cut frames, junk holders, floods during a stalled frame, join floods and
// password guessing. In each, the host lives, its resident memory stays within
// kMemoryBound of its start, and a well-behaved client gets in, during the attack at its
// first attempt; a join asked during a long stall is admitted after it. Last, one player
// floods while another's frame stands still: the paused player keeps its place.
#include "AttackSupport.h"
#include "NetTestSupport.h"
#include "NetTwoProcessSupport.h"
#include "network/RelayBudget.h"

#include <cstdlib>
#include <cstring>

namespace {

using NetTest::HostRunner;
using NetTest::Peer;
using NetTest::UpdateUntil;
using Bytes = std::vector<std::uint8_t>;
using NetTest::ByteVector;
using NetTest::kOwedMilliseconds;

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

Bytes ByteVectorOf(std::size_t size) { return Bytes(size, 'a'); }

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
    // The host handles Alice's frames in order: once her last group is in, so is the rest.
    ASSERT_TRUE(UpdateUntil({&m_Alice.net, &m_Bob.net},
                            [&] { return HostGroups() >= groupsBefore + Kelvane::kMaxGroupsPerPlayer; }));
    Settle(250);  // time for a group beyond the bound to show, on a fast machine at least
    EXPECT_TRUE(m_Host.GetNotes().Of("text").empty());
    EXPECT_TRUE(m_Host.GetNotes().Of("data").empty());
    EXPECT_TRUE(m_Host.GetNotes().Of("request").empty());
    EXPECT_TRUE(m_Bob.notes.All().empty());
    EXPECT_EQ(HostGroups(), groupsBefore + Kelvane::kMaxGroupsPerPlayer);
    EXPECT_TRUE(m_Host.Run([](Kelvane::KelNet& net) { return net.FindGroupByID(1, nullptr) == net.GetAllPlayers(); }));
    ExpectSessionGoesOn("after alice overreached");
}

// A forger writes datagrams with a player's own address and port as their source, which
// anyone on the network can; only the secret of the player's join reply is beyond it.
// Here the player is a hand-made joiner whose datagram socket the forger shares.
TEST_F(HostilePeerTest, ADatagramWithoutItsPlayersSecretReachesNobody) {
    NetTest::RawStream mallory;
    ASSERT_TRUE(mallory.Connect(m_HostAddress, NetTest::Loopback(), kOwedMilliseconds));
    ASSERT_TRUE(mallory.SendAll(NetTest::JoinFrame("", "mallory")));
    std::int32_t malloryId = -1;
    ASSERT_TRUE(mallory.WaitJoinReply(malloryId, kOwedMilliseconds));
    ASSERT_GE(malloryId, 0);
    std::uint64_t secret = 0;
    ASSERT_TRUE(mallory.GetDatagramSecret(secret));
    ASSERT_TRUE(UpdateUntil({&m_Alice.net, &m_Bob.net}, [&] {
        return m_Alice.net.GetAllPlayers()->GetSize() == 4 && m_Bob.net.GetAllPlayers()->GetSize() == 4;
    }));
    const PAL::SocketHandle datagrams = PAL::OpenSocket(2);
    ASSERT_TRUE(PAL::BindSocket(datagrams, mallory.GetLocalAddress().GetSocketAddress()));
    const auto textDatagram = [&](const std::string& text) {
        const Bytes payload = Text(static_cast<std::uint32_t>(malloryId), Kelvane::kAllPlayersGroupId, text);
        return NetTest::RawFrame(Kelvane::kMessageText, static_cast<std::int32_t>(payload.size()) + 8, payload);
    };
    const auto sealed = [&](std::uint64_t with, const Bytes& frame) {
        Bytes bytes(Network::kDatagramSecretSize);
        Network::WriteDatagramSecret(bytes.data(), with);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
        return bytes;
    };
    const auto send = [&](const Bytes& bytes) {
        return PAL::SendSocketTo(datagrams, bytes.data(), bytes.size(), m_HostAddress.GetSocketAddress()) > 0;
    };
    const std::uint64_t forgedBefore =
        m_Host.Run([](Kelvane::KelNet& net) { return net.GetSession()->GetForgedDatagrams(); });
    ASSERT_TRUE(send(textDatagram("forged without a secret")));
    ASSERT_TRUE(send(sealed(secret ^ 0x8000000000000000ull, textDatagram("forged with a wrong secret"))));
    ASSERT_TRUE(send(sealed(0, textDatagram("forged with a zero secret"))));
    ASSERT_TRUE(send(sealed(secret, textDatagram("mallory's own"))));
    ASSERT_TRUE(UpdateUntil({&m_Alice.net, &m_Bob.net}, [&] {
        return m_Alice.notes.Of("text").size() == 1 && m_Bob.notes.Of("text").size() == 1 &&
               m_Host.GetNotes().Of("text").size() == 1;
    }));
    EXPECT_TRUE(UpdateUntil({&m_Alice.net, &m_Bob.net}, [&] {
        return m_Host.Run([](Kelvane::KelNet& net) { return net.GetSession()->GetForgedDatagrams(); }) ==
               forgedBefore + 3;
    }));
    Settle(100);
    for (Peer* peer : {&m_Alice, &m_Bob}) {
        ASSERT_EQ(peer->notes.Of("text").size(), 1u);
        EXPECT_EQ(peer->notes.Of("text")[0].text, "mallory's own");
        EXPECT_EQ(peer->notes.Of("text")[0].playerId, static_cast<std::uint32_t>(malloryId));
    }
    ASSERT_EQ(m_Host.GetNotes().Of("text").size(), 1u);
    EXPECT_EQ(m_Host.GetNotes().Of("text")[0].text, "mallory's own");
    // A real client's datagrams still get through: Alice's text sent unreliably.
    m_Bob.notes.Clear();
    m_Host.GetNotes().Clear();
    ASSERT_TRUE(m_Alice.net.SendTextMessage(false, "over udp", false));
    EXPECT_TRUE(UpdateUntil({&m_Alice.net, &m_Bob.net}, [&] {
        return m_Bob.notes.Of("text").size() == 1 && m_Host.GetNotes().Of("text").size() == 1;
    }));
    PAL::CloseSocket(datagrams);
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

// A name nobody could show as it is: refused with its own answer, and the connection closed.
TEST_F(HostilePeerTest, JoinersNamesAreCheckedAndBadOnesRefusedWithAnAnswer) {
    std::string stackedAccents = "a";
    for (int mark = 0; mark < 31; ++mark) stackedAccents += "\xCC\x81";
    struct NameCase {
        const char* what;
        std::string name;
        bool admitted;
    };
    const NameCase cases[] = {
        {"plain", "ana", true},
        {"accented", "Zo\xC3\xAB", true},
        {"four-byte character", "\xF0\x9F\x90\xA6" "bird", true},
        {"at the cap", std::string(Kelvane::kMaxNameBytes, 'n'), true},
        {"four accents on a letter", "e\xCC\x81\xCC\x82\xCC\x83\xCC\x84", true},
        {"empty", "", false},
        {"over the cap", std::string(Kelvane::kMaxNameBytes + 1, 'n'), false},
        {"bell", "ding\a", false},
        {"escape sequence", "\x1B[2Jclear", false},
        {"newline", "two\nlines", false},
        {"delete", "del\x7F", false},
        {"C1 control", "next\xC2\x85line", false},
        {"stray continuation byte", "\x80" "abc", false},
        {"invalid byte", "caf\xFF", false},
        {"over-long slash", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"cut sequence", "euro\xE2\x82", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"31 accents on a letter", stackedAccents, false},
        {"five accents on a letter", "e\xCC\x81\xCC\x82\xCC\x83\xCC\x84\xCC\x85", false},
        {"emoji selector after a letter", "a\xEF\xB8\x8F", false},
        {"joiner between letters", "a\xE2\x80\x8D" "b", false},
    };
    std::uint32_t index = 10;
    std::size_t admitted = 0;
    for (const NameCase& item : cases) {
        SCOPED_TRACE(item.what);
        NetTest::RawStream joiner;
        ASSERT_TRUE(joiner.Connect(m_HostAddress, NetTest::StrangerAddress(index++), kOwedMilliseconds));
        ASSERT_TRUE(joiner.SendAll(NetTest::JoinFrame("", item.name)));
        std::int32_t reply = 0;
        ASSERT_TRUE(joiner.WaitJoinReply(reply, kOwedMilliseconds));
        if (item.admitted) {
            EXPECT_GE(reply, 0);
            ++admitted;
        } else {
            EXPECT_EQ(reply, Kelvane::kJoinNameNotAllowed);
            EXPECT_TRUE(joiner.WaitClosed(kOwedMilliseconds));
        }
        // An admitted joiner leaves again at the end of its case, keeping slots free.
    }
    // Only the good names ever reached the application.
    EXPECT_EQ(m_Host.GetNotes().Of("request").size(), admitted);
    ExpectSessionGoesOn("after the names");
}

// One rule for "could be taken for a present player's": what a player reads in a list,
// not the bytes. Each refusal comes with its reason; emoji sequences players use get in.
TEST_F(HostilePeerTest, NobodyJoinsUnderANameThatLooksLikeAPlayersOrHidesCharacters) {
    // Present beside the host's own player "host", "alice" and "bob": four more players.
    const char* const others[] = {"will", "dave", ("\xD7\x93\xD7\x95\xD7\x93" "123"), "bob bob"};
    // Every player here joins from 127.0.0.1: more joins at once than one address may make.
    m_Host.Run([](Kelvane::KelNet& net) {
        net.SetJoinRate(1000.0, 1000.0);
        return 0;
    });
    std::vector<std::unique_ptr<Peer>> present;
    for (const char* name : others) {
        present.emplace_back(new Peer);
        ASSERT_TRUE(present.back()->StartClient());
        ASSERT_TRUE(present.back()->net.JoinNetworkGame(name, m_HostAddress, "")) << name;
    }
    ASSERT_EQ(m_Host.PlayerCount(), 7u);
    m_Host.GetNotes().Clear();
    std::string stackedAccents = "a";
    for (int mark = 0; mark < 31; ++mark) stackedAccents += "\xCC\x81";
    const struct {
        const char* what;
        std::string name;
        std::int32_t reply;
    } refused[] = {
        {"a second alice", "alice", Kelvane::kJoinNameTaken},
        {"the host's name", "host", Kelvane::kJoinNameTaken},
        {"a second bob", "bob", Kelvane::kJoinNameTaken},
        {"letter case", "Alice", Kelvane::kJoinNameLooksTaken},
        {"capitals", "ALICE", Kelvane::kJoinNameLooksTaken},
        {"capital I for l", "AIice", Kelvane::kJoinNameLooksTaken},
        {"a dot above the i", "ali\xCC\x87" "ce", Kelvane::kJoinNameLooksTaken},
        {"a small capital A", "\xE1\xB4\x80lice", Kelvane::kJoinNameLooksTaken},
        {"zero for o", "b0b", Kelvane::kJoinNameLooksTaken},
        {"zero for o in the host's", "h0st", Kelvane::kJoinNameLooksTaken},
        {"v v for w", "vvill", Kelvane::kJoinNameLooksTaken},
        {"c l for d", "clave", Kelvane::kJoinNameLooksTaken},
        {"Cyrillic a", "\xD0\xB0lice", Kelvane::kJoinNameLooksTaken},
        {"fullwidth letters", "\xEF\xBD\x82\xEF\xBD\x8F\xEF\xBD\x82", Kelvane::kJoinNameLooksTaken},
        {"digits at a direction boundary, shown alike", "123\xD7\x93\xD7\x95\xD7\x93", Kelvane::kJoinNameLooksTaken},
        {"small palochka for l", "a\xD3\x8F" "ice", Kelvane::kJoinNameLooksTaken},
        {"small palochka among Cyrillic letters", "\xD0\xB0\xD3\x8F\xD1\x96\xD1\x81\xD0\xB5",
         Kelvane::kJoinNameLooksTaken},
        {"blank braille cell for a space", "bob\xE2\xA0\x80" "bob", Kelvane::kJoinNameLooksTaken},
        {"ideographic space for a space", "bob\xE3\x80\x80" "bob", Kelvane::kJoinNameLooksTaken},
        {"no-break space for a space", "bob\xC2\xA0" "bob", Kelvane::kJoinNameLooksTaken},
        {"a trailing space", "bob ", Kelvane::kJoinNameNotAllowed},
        {"right-to-left override, shown as alice", "\xE2\x80\xAE" "ecila", Kelvane::kJoinNameNotAllowed},
        {"zero-width joiner", "al\xE2\x80\x8Dice", Kelvane::kJoinNameNotAllowed},
        {"zero-width non-joiner between Latin letters", "al\xE2\x80\x8C" "ice", Kelvane::kJoinNameNotAllowed},
        {"a Khitan filler after a present name", "alice\xF0\x96\xBF\xA4", Kelvane::kJoinNameNotAllowed},
        {"a Tifinagh joiner after a present name", "alice\xE2\xB5\xBF", Kelvane::kJoinNameNotAllowed},
        {"byte order mark", "\xEF\xBB\xBF" "alice", Kelvane::kJoinNameNotAllowed},
        {"zero-width space", "bob\xE2\x80\x8B", Kelvane::kJoinNameNotAllowed},
        {"line separator", "\xE2\x80\xA8", Kelvane::kJoinNameNotAllowed},
        {"noncharacter U+FFFF", "\xEF\xBF\xBF", Kelvane::kJoinNameNotAllowed},
        {"tag character", "\xF3\xA0\x81\x81", Kelvane::kJoinNameNotAllowed},
        {"Hangul filler alone", "\xE3\x85\xA4", Kelvane::kJoinNameNotAllowed},
        {"spaces only", "   ", Kelvane::kJoinNameNotAllowed},
        {"lone combining mark", "\xCC\x81", Kelvane::kJoinNameNotAllowed},
        {"31 accents drawn over the list", stackedAccents, Kelvane::kJoinNameNotAllowed},
    };
    std::uint32_t index = 100;
    for (const auto& item : refused) {
        SCOPED_TRACE(item.what);
        NetTest::RawStream joiner;
        ASSERT_TRUE(joiner.Connect(m_HostAddress, NetTest::StrangerAddress(index++), kOwedMilliseconds));
        ASSERT_TRUE(joiner.SendAll(NetTest::JoinFrame("", item.name)));
        std::int32_t reply = 0;
        ASSERT_TRUE(joiner.WaitJoinReply(reply, kOwedMilliseconds));
        EXPECT_EQ(reply, item.reply);
        EXPECT_TRUE(joiner.WaitClosed(kOwedMilliseconds));
    }
    EXPECT_TRUE(m_Host.GetNotes().Of("request").empty());

    // Plain names and emoji get in, kept composed: as the host's application and the
    // players see them.
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    // Names whose scripts need a non-joiner (U+200C) or a joiner (U+200D) inside.
    const std::string kPersian = "\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF\xE2\x80\x8C\xD8\xB1\xD8\xB6\xD8\xA7";
    const std::string kSinhala = "\xE0\xB7\x81\xE0\xB7\x8A\xE2\x80\x8D\xE0\xB6\xBB\xE0\xB7\x93";
    const struct {
        const char* what;
        std::string name, kept;
    } admitted[] = {
        {"Latin", "carol", "carol"},
        {"Cyrillic", "\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9",
         "\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9"},
        {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"accented, decomposed", "Zoe\xCC\x88 Ame\xCC\x81lie", "Zo\xC3\xAB Am\xC3\xA9lie"},
        {"emoji", "\xF0\x9F\x90\xA6 bird", "\xF0\x9F\x90\xA6 bird"},
        {"heart with its emoji selector", "\xE2\x9D\xA4\xEF\xB8\x8F", "\xE2\x9D\xA4\xEF\xB8\x8F"},
        {"keycap one", "1\xEF\xB8\x8F\xE2\x83\xA3", "1\xEF\xB8\x8F\xE2\x83\xA3"},
        {"family joined by ZWJ", family, family},
        {"Hebrew with other digits", "\xD7\x93\xD7\x95\xD7\x93" "124", "\xD7\x93\xD7\x95\xD7\x93" "124"},
        {"Persian with its non-joiner", kPersian, kPersian},
        {"Sinhala with its joiner", kSinhala, kSinhala},
        {"64 bytes", std::string(Kelvane::kMaxNameBytes, 'n'), std::string(Kelvane::kMaxNameBytes, 'n')},
    };
    for (const auto& item : admitted) {
        SCOPED_TRACE(item.what);
        m_Host.GetNotes().Clear();
        NetTest::RawStream joiner;
        ASSERT_TRUE(joiner.Connect(m_HostAddress, NetTest::StrangerAddress(index++), kOwedMilliseconds));
        ASSERT_TRUE(joiner.SendAll(NetTest::JoinFrame("", item.name)));
        std::int32_t reply = 0;
        ASSERT_TRUE(joiner.WaitJoinReply(reply, kOwedMilliseconds));
        ASSERT_GE(reply, 0);
        const std::uint32_t id = static_cast<std::uint32_t>(reply);
        ASSERT_EQ(m_Host.GetNotes().Of("request").size(), 1u);
        EXPECT_EQ(m_Host.GetNotes().Of("request")[0].text, item.kept);
        std::string seenByAlice;
        EXPECT_TRUE(UpdateUntil({&m_Alice.net, &m_Bob.net}, [&] {
            const Kelvane::KelPlayer* player = m_Alice.net.FindPlayerByID(id);
            if (player != nullptr) seenByAlice.assign(player->GetName().data(), player->GetName().size());
            return player != nullptr;
        }));
        EXPECT_EQ(seenByAlice, item.kept);
        // It leaves before the next one comes, so that the players stay within the limit.
        joiner.Close();
        ASSERT_TRUE(UpdateUntil({&m_Alice.net, &m_Bob.net}, [&] { return m_Host.PlayerCount() == 7; }));
    }
    for (auto& peer : present) peer->net.NetworkShutdown();
    ASSERT_TRUE(UpdateUntil({&m_Alice.net, &m_Bob.net}, [&] { return m_Host.PlayerCount() == 3; }));

    // A joining client keeps its own name as the host keeps it.
    Peer noel;
    ASSERT_TRUE(noel.StartClient());
    ASSERT_TRUE(noel.net.JoinNetworkGame("Noe\xCC\x88l", m_HostAddress, ""));
    EXPECT_EQ(noel.net.GetLocalPlayer()->GetName(), "No\xC3\xABl");
    const std::uint32_t noelId = noel.net.GetLocalPlayer()->GetID();
    EXPECT_EQ(m_Host.Run([&](Kelvane::KelNet& net) {
        const Kelvane::KelPlayer* player = net.FindPlayerByID(noelId);
        return player != nullptr ? std::string(player->GetName().c_str()) : std::string("none");
    }),
              "No\xC3\xABl");
    noel.net.NetworkShutdown();
    ASSERT_TRUE(UpdateUntil({&m_Alice.net, &m_Bob.net}, [&] { return m_Host.PlayerCount() == 3; }));
    ExpectSessionGoesOn("after the look-alikes");
}

TEST_F(HostilePeerTest, GroupNamesNobodyCouldShowMakeNoGroupAndTheCreatorIsTold) {
    const std::size_t groupsBefore = HostGroups();
    const struct {
        const char* what;
        std::string name;
    } refused[] = {
        {"newline with a forged line", "x\nplayer- 2 alice"},
        {"escape sequence", "\x1B[2Jclear"},
        {"bell", "ding\a"},
        {"invalid UTF-8", "caf\xFF"},
        {"right-to-left override", "\xE2\x80\xAE" "puorg"},
        {"blank", "   "},
    };
    std::uint32_t sentId = 5000;
    for (const auto& item : refused) {
        SCOPED_TRACE(item.what);
        const Core::String name(item.name.data(), item.name.size());
        // The creator's own calls say no, on a client and on the host.
        Core::SmartPointer<Kelvane::KelGroup> group(new Kelvane::KelGroup(name, nullptr));
        group->AddPlayer(m_Alice.net.GetLocalPlayer());
        EXPECT_FALSE(m_Alice.net.CreateGroup(group.Get()));
        EXPECT_EQ(m_Alice.net.FindGroupByID(group->GetID(), nullptr), nullptr);
        EXPECT_FALSE(m_Host.Run([&](Kelvane::KelNet& net) {
            Core::SmartPointer<Kelvane::KelGroup> own(new Kelvane::KelGroup(name, nullptr));
            own->AddPlayer(net.GetLocalPlayer());
            return net.CreateGroup(own.Get());
        }));
        // A client that skips its own check sends the name anyway: the host makes nothing.
        Bytes bytes = Text(m_AliceId, sentId++, item.name);
        Append32(bytes, m_AliceId);
        ASSERT_TRUE(m_Alice.net.Send(Kelvane::kMessageGroupCreated, bytes.data(),
                                     static_cast<std::uint32_t>(bytes.size()), nullptr, true));
    }

    // A plain name, typed decomposed, is made and kept composed, on both sides.
    Core::SmartPointer<Kelvane::KelGroup> team(new Kelvane::KelGroup("E\xCC\x81quipe", nullptr));
    team->AddPlayer(m_Alice.net.GetLocalPlayer());
    ASSERT_TRUE(m_Alice.net.CreateGroup(team.Get()));
    EXPECT_EQ(team->GetName(), "\xC3\x89quipe");
    // The host handles Alice's frames in order: once the plain group is in, so is the rest.
    ASSERT_TRUE(UpdateUntil({&m_Alice.net, &m_Bob.net}, [&] { return HostGroups() > groupsBefore; }));
    EXPECT_EQ(HostGroups(), groupsBefore + 1);
    EXPECT_EQ(m_Host.Run([&](Kelvane::KelNet& net) {
        const Kelvane::KelGroup* group = net.FindGroupByID(team->GetID(), net.FindPlayerByID(m_AliceId));
        return group != nullptr ? std::string(group->GetName().c_str()) : std::string("none");
    }),
              "\xC3\x89quipe");
    ExpectSessionGoesOn("after the group names");
}

TEST_F(HostilePeerTest, NoOtherProgramCanBindAPlayersOrTheHostsDatagramPort) {
    Network::NetworkAddress alice;
    ASSERT_TRUE(m_Alice.net.GetSession()->GetSocketAddress(Network::kSocketClientDatagram, alice));
    const struct {
        const char* what;
        Network::NetworkAddress address;
    } endpoints[] = {{"the host's", m_HostAddress}, {"a player's", alice}};
    for (const auto& endpoint : endpoints) {
        // As an intruder would try it: asking to share the address before binding.
        const PAL::SocketHandle intruder = PAL::OpenSocket(2);
        ASSERT_NE(intruder, PAL::kInvalidSocket);
        ASSERT_TRUE(PAL::SetSocketOption(intruder, PAL::SocketOption::ReuseAddress, true));
        EXPECT_FALSE(PAL::BindSocket(intruder, endpoint.address.GetSocketAddress())) << endpoint.what;
        PAL::CloseSocket(intruder);
    }
    ExpectSessionGoesOn("after the second binds");
}

// ---------------------------------------------------------------------------------------
// Attacks on a host process

using NetTest::RawStream;

constexpr const char* kAttackPassword = "sesame";
// The host's resident memory grows at most this much over its start in any attack: its
// event queue is bounded at 32 MiB, and strangers' frames never reach it.
constexpr long kMemoryBoundKiB = 48 * 1024;
// A well-behaved client keeps trying this long to get in after an attack. Only a client
// kept out fails: a join took 30 ms at most under the thread checker on 2 busy cores.
constexpr double kJoinLimitMilliseconds = 20000.0;
// Connections that have not joined are closed after this long (the host's default is
// longer; the cases wait for it). A joiner sends its request as it connects: a whole join
// took 30 ms at most under the thread checker on 2 busy cores.
constexpr int kAttackJoinDeadline = 1000;
// How long the host's frame stands still, and the attack lasts, in the stall cases: the
// attack's length, no bound on anything.
constexpr int kStallMilliseconds = 3000;

class HostUnderAttackTest : public NetTest::NetworkSessionTest {
protected:
    void SetUp() override {
        NetworkSessionTest::SetUp();
        // The host's freed frames go back at once under the address checker, whose
        // quarantine would otherwise hold a quarter of a gigabyte of them.
        const char* options = std::getenv("ASAN_OPTIONS");
        m_SavedAsanOptions = options != nullptr ? options : "";
        m_HadAsanOptions = options != nullptr;
        setenv("ASAN_OPTIONS", (m_SavedAsanOptions + ":quarantine_size_mb=8").c_str(), 1);
        const std::string announcement = std::to_string(NetTest::AnnouncementPort());
        m_Host = &m_Peers.Start("host", {"host", announcement, kAttackPassword});
        const NetTest::Words hosted = m_Peers.WaitFor(*m_Host, "hosted");
        ASSERT_EQ(hosted.size(), 2u);
        m_HostAddress = NetTest::Loopback(static_cast<std::uint16_t>(std::stoi(hosted[1])));
        m_Host->Send("joindeadline " + std::to_string(kAttackJoinDeadline));
        ASSERT_TRUE(m_Peers.Saw(*m_Host, "joindeadline"));
        m_StartKiB = NetTest::ResidentKiB(m_Host->GetPid(), "VmRSS");
    }
    void TearDown() override {
        if (m_HadAsanOptions) {
            setenv("ASAN_OPTIONS", m_SavedAsanOptions.c_str(), 1);
        } else {
            unsetenv("ASAN_OPTIONS");
        }
        m_Peers.ExpectCleanExits();
    }

    NetTest::JoinOutcome Join() { return NetTest::TimedJoin(m_HostAddress, kAttackPassword, kJoinLimitMilliseconds); }

    // During an attack a well-behaved client is let in at once: its first attempt is
    // answered with a place, whatever the strangers hold. How fast goes to the log only.
    void ExpectJoinDuring(const char* attack) {
        const NetTest::JoinOutcome during = Join();
        std::printf("[attack] %s: client joined during the attack at attempt %d in %.0f ms\n", attack, during.attempts,
                    during.milliseconds);
        EXPECT_TRUE(during.joined) << attack << ": the client never joined";
        EXPECT_EQ(during.attempts, 1) << attack << ": the client was refused during the attack";
    }

    // The host lives, kept its memory and let a client in; the figures go to the log.
    void ExpectHostHeld(const char* attack, const NetTest::JoinOutcome& join) {
        const long peak = NetTest::ResidentKiB(m_Host->GetPid(), "VmHWM");
        std::printf("[attack] %s: host peak resident %ld KiB (%ld KiB at start), client joined at attempt %d in "
                    "%.0f ms\n",
                    attack, peak, m_StartKiB, join.attempts, join.milliseconds);
        ASSERT_GT(peak, 0) << attack << ": the host has died";
        EXPECT_LE(peak - m_StartKiB, kMemoryBoundKiB) << attack;
        EXPECT_TRUE(join.joined) << attack << ": the client never joined";
    }

    void Stall() { m_Host->Send("stall " + std::to_string(kStallMilliseconds)); }
    bool WaitStallEnd() { return !m_Peers.WaitFor(*m_Host, "stalled").empty(); }

    NetTest::PeerGroup m_Peers;
    NetTest::PeerProcess* m_Host = nullptr;
    Network::NetworkAddress m_HostAddress;
    long m_StartKiB = 0;
    std::string m_SavedAsanOptions;
    bool m_HadAsanOptions = false;
};

TEST_F(HostUnderAttackTest, LengthFieldsNoFrameCanHaveCloseTheConnection) {
    const std::int32_t lengths[] = {0, 7, INT32_MAX, -1, 16 * 1024 * 1024};
    for (const std::int32_t length : lengths) {
        RawStream stranger;
        ASSERT_TRUE(stranger.Connect(m_HostAddress, NetTest::StrangerAddress(1), kOwedMilliseconds)) << length;
        ASSERT_TRUE(stranger.SendAll(NetTest::RawFrame(Kelvane::kMessageJoinRequest, length, ByteVectorOf(8))))
            << length;
        EXPECT_TRUE(stranger.WaitClosed(kOwedMilliseconds)) << "length " << length;
    }
    ExpectHostHeld("length fields", Join());
}

TEST_F(HostUnderAttackTest, TruncatedFramesHoldNoSlot) {
    constexpr std::uint32_t kStrangers = 200;
    std::vector<std::unique_ptr<RawStream>> strangers;
    for (std::uint32_t index = 0; index < kStrangers; ++index) {
        strangers.emplace_back(new RawStream);
        ASSERT_TRUE(strangers.back()->Begin(m_HostAddress, NetTest::StrangerAddress(index)));
    }
    // Each announces a 200-byte join request and sends half of it.
    const ByteVector cut = NetTest::RawFrame(Kelvane::kMessageJoinRequest, 200, ByteVectorOf(92));
    for (auto& stranger : strangers) {
        if (stranger->WaitConnected(kOwedMilliseconds)) stranger->SendAll(cut, 200);
    }
    ExpectJoinDuring("truncated frames");
    // Every one of them is closed once the join deadline has passed.
    std::size_t open = 0;
    for (auto& stranger : strangers) {
        if (!stranger->WaitClosed(kAttackJoinDeadline + kOwedMilliseconds)) ++open;
    }
    EXPECT_EQ(open, 0u);
    ExpectHostHeld("200 truncated frames", Join());
}

TEST_F(HostUnderAttackTest, JunkFrameHoldersAreClosedAndKeepNobodyOut) {
    std::vector<std::unique_ptr<RawStream>> strangers;
    const ByteVector junk = NetTest::RawFrame(99, 12, ByteVectorOf(4));
    for (std::uint32_t index = 0; index < 8; ++index) {
        strangers.emplace_back(new RawStream);
        ASSERT_TRUE(strangers.back()->Connect(m_HostAddress, NetTest::StrangerAddress(index), kOwedMilliseconds));
        ASSERT_TRUE(strangers.back()->SendAll(junk));
    }
    ExpectJoinDuring("junk holders");
    for (auto& stranger : strangers) EXPECT_TRUE(stranger->WaitClosed(kAttackJoinDeadline + kOwedMilliseconds));
    ExpectHostHeld("junk frame holders", Join());
}

TEST_F(HostUnderAttackTest, AnUnjoinedStreamOfLargeFramesDuringAStall) {
    RawStream stranger;
    ASSERT_TRUE(stranger.Connect(m_HostAddress, NetTest::StrangerAddress(3), kOwedMilliseconds));
    Stall();
    // 64 KiB frames for as long as the host's frame stands still.
    const ByteVector frame = NetTest::RawFrame(Kelvane::kMessageText, 64 * 1024, ByteVectorOf(64 * 1024 - 8));
    Stopwatch clock;
    clock.Start();
    std::size_t offset = 0;
    while (clock.GetElapsed() < kStallMilliseconds) {
        const long sent = stranger.Offer(frame.data() + offset, frame.size() - offset);
        if (sent < 0) break;  // the host closed it
        if (sent == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        offset = (offset + static_cast<std::size_t>(sent)) % frame.size();
    }
    ASSERT_TRUE(WaitStallEnd());
    EXPECT_TRUE(stranger.WaitClosed(kOwedMilliseconds));
    ExpectHostHeld("unjoined 64 KiB stream during a stall", Join());
}

TEST_F(HostUnderAttackTest, ADatagramFloodDuringAStall) {
    const PAL::SocketHandle flood = PAL::OpenSocket(2);
    ASSERT_NE(flood, PAL::kInvalidSocket);
    ASSERT_TRUE(PAL::BindSocket(flood, NetTest::StrangerAddress(4).GetSocketAddress()));
    PAL::SetSocketOption(flood, PAL::SocketOption::NonBlocking, true);
    const ByteVector datagram = NetTest::RawFrame(Kelvane::kMessageClientKeyboard, 65000, ByteVectorOf(65000 - 8));
    Stall();
    Stopwatch clock;
    clock.Start();
    while (clock.GetElapsed() < kStallMilliseconds) {
        for (int burst = 0; burst < 16; ++burst) {
            PAL::SendSocketTo(flood, datagram.data(), datagram.size(), m_HostAddress.GetSocketAddress());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    PAL::CloseSocket(flood);
    ASSERT_TRUE(WaitStallEnd());
    ExpectHostHeld("65 KB datagram flood during a stall", Join());
}

TEST_F(HostUnderAttackTest, AJoinFloodIsAnsweredAndClosedQuickly) {
    constexpr std::uint32_t kStrangers = 200;
    // Quickly means by the host's answer or its room for others, not by its join deadline:
    // that is set beyond every wait below, so a stranger only closed at the deadline stays
    // unsettled, however fast or slow the machine.
    m_Host->Send("joindeadline " + std::to_string(3 * kOwedMilliseconds));
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "joindeadline " + std::to_string(3 * kOwedMilliseconds)));
    Stopwatch clock;
    clock.Start();
    std::vector<std::unique_ptr<RawStream>> strangers;
    for (std::uint32_t index = 0; index < kStrangers; ++index) {
        strangers.emplace_back(new RawStream);
        ASSERT_TRUE(strangers.back()->Begin(m_HostAddress, NetTest::StrangerAddress(index)));
    }
    std::size_t connected = 0;
    for (std::uint32_t index = 0; index < kStrangers; ++index) {
        if (!strangers[index]->WaitConnected(kOwedMilliseconds)) continue;
        ++connected;
        strangers[index]->SendAll(NetTest::JoinFrame(kAttackPassword, "flood" + std::to_string(index)), 200);
    }
    // Each is answered (the first few are let in, the rest hear "full") or closed, and the
    // host closes every refused one.
    std::size_t admitted = 0, unsettled = 0;
    for (auto& stranger : strangers) {
        std::int32_t reply = 0;
        const bool answered = stranger->WaitJoinReply(reply, kOwedMilliseconds);
        if (answered && reply >= 0) {
            ++admitted;
        } else if (!stranger->WaitClosed(kOwedMilliseconds)) {
            ++unsettled;
        }
    }
    const double settled = clock.GetElapsed();
    std::printf("[attack] join flood: %zu of %u connected, %zu admitted, all settled in %.0f ms\n", connected,
                kStrangers, admitted, settled);
    EXPECT_EQ(connected, kStrangers);
    EXPECT_EQ(unsettled, 0u);
    EXPECT_LE(admitted, 3u);
    strangers.clear();  // the admitted ones leave
    ExpectHostHeld("join flood", Join());
}

TEST_F(HostUnderAttackTest, PasswordGuessesAreLockedOutPerAddress) {
    constexpr std::uint32_t kAddresses = 24;
    // A few guesses at once: more would only push each other out before their answers.
    constexpr std::uint32_t kAtOnce = 4;
    constexpr int kRounds = 6;  // one more than the failures an address may have
    std::vector<std::int32_t> lastReplies;
    for (int round = 0; round < kRounds; ++round) {
        lastReplies.clear();
        for (std::uint32_t first = 0; first < kAddresses; first += kAtOnce) {
            std::vector<std::unique_ptr<RawStream>> guesses;
            for (std::uint32_t index = first; index < first + kAtOnce; ++index) {
                guesses.emplace_back(new RawStream);
                ASSERT_TRUE(guesses.back()->Connect(m_HostAddress, NetTest::StrangerAddress(index), kOwedMilliseconds));
                ASSERT_TRUE(guesses.back()->SendAll(NetTest::JoinFrame("guess" + std::to_string(round), "eve")));
            }
            for (auto& guess : guesses) {
                std::int32_t reply = 0;
                EXPECT_TRUE(guess->WaitJoinReply(reply, kOwedMilliseconds)) << "round " << round;
                lastReplies.push_back(reply);
                if (round < kRounds - 1) {
                    EXPECT_EQ(reply, Kelvane::kJoinWrongPassword) << "round " << round;
                }
                // A refused join is closed once it has its answer.
                EXPECT_TRUE(guess->WaitClosed(kOwedMilliseconds)) << "round " << round;
            }
        }
        if (round == 2) ExpectJoinDuring("password guesses");
    }
    for (const std::int32_t reply : lastReplies) EXPECT_EQ(reply, Kelvane::kJoinLockedOut);
    // The right password from a locked address is still refused. The lockout lasts 30 s
    // from an address's fifth failure; the whole case took 0.3 s under the thread checker
    // on 2 busy cores.
    RawStream locked;
    ASSERT_TRUE(locked.Connect(m_HostAddress, NetTest::StrangerAddress(0), kOwedMilliseconds));
    ASSERT_TRUE(locked.SendAll(NetTest::JoinFrame(kAttackPassword, "eve")));
    std::int32_t reply = 0;
    EXPECT_TRUE(locked.WaitJoinReply(reply, kOwedMilliseconds));
    EXPECT_EQ(reply, Kelvane::kJoinLockedOut);
    ExpectHostHeld("spread of wrong passwords", Join());
}

TEST_F(HostUnderAttackTest, AJoinThatAskedDuringALongStallIsAdmittedAfterIt) {
    // Ten times the join deadline: the host's frame stands still as a long level load would.
    constexpr int kLongStallMilliseconds = 10 * kAttackJoinDeadline;
    m_Host->Send("stall " + std::to_string(kLongStallMilliseconds));
    RawStream joiner, idler;
    ASSERT_TRUE(joiner.Connect(m_HostAddress, NetTest::StrangerAddress(7), kOwedMilliseconds));
    ASSERT_TRUE(joiner.SendAll(NetTest::JoinFrame(kAttackPassword, "patient")));
    // A connection that never asks still goes at the deadline, stall or not.
    ASSERT_TRUE(idler.Connect(m_HostAddress, NetTest::StrangerAddress(8), kOwedMilliseconds));
    ASSERT_TRUE(WaitStallEnd());
    // The idler was closed at the deadline, nine seconds before the stall ended; the answer
    // comes in the host's first frame after it.
    EXPECT_TRUE(idler.WaitClosed(kOwedMilliseconds));
    std::int32_t reply = -100;
    ASSERT_TRUE(joiner.WaitJoinReply(reply, kOwedMilliseconds));
    EXPECT_GE(reply, 0);
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "player+ " + std::to_string(reply) + " patient"));
}

// ---------------------------------------------------------------------------------------
// One player against another: A floods while B's frame stands still, so B reads nothing.
// The flood costs A (its relays are dropped, or A itself is closed); B keeps its place.

class PlayerFloodTest : public NetTest::NetworkSessionTest {
protected:
    void SetUp() override {
        NetworkSessionTest::SetUp();
        const std::string announcement = std::to_string(NetTest::AnnouncementPort());
        m_Host = &m_Peers.Start("host", {"host", announcement, "-"});
        const NetTest::Words hosted = m_Peers.WaitFor(*m_Host, "hosted");
        ASSERT_EQ(hosted.size(), 2u);
        const NetTest::Words hostId = m_Peers.WaitFor(*m_Host, "hostid");
        ASSERT_EQ(hostId.size(), 2u);
        m_HostId = hostId[1];
        m_Flooder = &m_Peers.Start("a", {"client", announcement, "-", "a", hosted[1]});
        m_Paused = &m_Peers.Start("b", {"client", announcement, "-", "b", hosted[1]});
        const NetTest::Words a = m_Peers.WaitFor(*m_Flooder, "id");
        const NetTest::Words b = m_Peers.WaitFor(*m_Paused, "id");
        ASSERT_EQ(a.size(), 2u);
        ASSERT_EQ(b.size(), 2u);
        m_FlooderId = a[1];
        m_PausedId = b[1];
        ASSERT_TRUE(m_Peers.Saw(*m_Paused, "player+ " + a[1] + " a"));
    }
    void TearDown() override { m_Peers.ExpectCleanExits(); }

    NetTest::PeerGroup m_Peers;
    NetTest::PeerProcess* m_Host = nullptr;
    NetTest::PeerProcess* m_Flooder = nullptr;
    NetTest::PeerProcess* m_Paused = nullptr;
    std::string m_HostId, m_FlooderId, m_PausedId;
};

TEST_F(PlayerFloodTest, APausedPlayerKeepsItsPlaceWhateverAnotherSends) {
    const struct {
        const char* kind;
        int megabytesPerSecond;
        int pauseMilliseconds;
        double relayBytes;  // the payload the host charges to the flooder for each relay
    } floods[] = {
        {"data", 16, 3000, 16 + 60 * 1024},  // ids, value and length, then net_peer's 60 KiB
        {"data", 34, 500, 16 + 60 * 1024},
        {"text", 16, 3000, 8 + 4000 + 1},  // ids, then net_peer's 4000 characters and their end
    };
    // Every relay of the flooder's that the paused player prints was taken from the
    // flooder's budget after the first flood began and before the test read it: in that
    // time the budget gives at most its burst and what refills meanwhile, whatever the
    // speeds of flooder and host. The engine's clock, which the budget refills by, is the
    // system's monotonic one, the same in every process.
    Stopwatch sinceFirstFlood;
    sinceFirstFlood.Start();
    double relayed = 0.0;
    for (const auto& flood : floods) {
        const std::string what = std::string(flood.kind) + " at " + std::to_string(flood.megabytesPerSecond) +
                                 " MB/s during a " + std::to_string(flood.pauseMilliseconds) + " ms pause";
        const std::size_t stallsBefore = m_Paused->All("stalled").size();
        const std::size_t floodsBefore = m_Flooder->All("flooded").size();
        const std::string relayedLine = std::string(flood.kind) + " " + m_FlooderId;
        const std::size_t relayedBefore = m_Paused->All(relayedLine).size();
        m_Paused->Send("stall " + std::to_string(flood.pauseMilliseconds));
        m_Flooder->Send("flood " + std::string(flood.kind) + " " + std::to_string(flood.megabytesPerSecond) + " " +
                        std::to_string(flood.pauseMilliseconds));
        ASSERT_TRUE(!m_Peers.WaitUntil(*m_Paused, "a new \"stalled\"", [&](const NetTest::Words&) {
                         return m_Paused->All("stalled").size() > stallsBefore;
                     }).empty())
            << what;
        ASSERT_TRUE(!m_Peers.WaitUntil(*m_Flooder, "a new \"flooded\"", [&](const NetTest::Words&) {
                         return m_Flooder->All("flooded").size() > floodsBefore;
                     }).empty())
            << what;
        const NetTest::Words sent = m_Flooder->All("flooded").back();
        std::printf("[flood] %s: the flooder sent %s bytes, %s sends refused\n", what.c_str(), sent[1].c_str(),
                    sent[2].c_str());
        // B is still a player: the host's own text reaches it after everything queued before.
        const std::string marker = std::string("still-here-") + flood.kind + std::to_string(flood.megabytesPerSecond);
        m_Host->Send("text player " + m_PausedId + " " + marker);
        EXPECT_TRUE(m_Peers.Saw(*m_Paused, "text " + m_HostId + " " + marker)) << what;
        EXPECT_EQ(m_Host->Find("player- " + m_PausedId), nullptr) << what;
        EXPECT_EQ(m_Paused->Find("ended"), nullptr) << what;
        // The flood cost the flooder: what reached B is bounded by the flooder's relay
        // budget, not by how fast it sent, or the flooder is out. A relay to B costs at
        // least its payload once (more when the flooder's messages go to others as well).
        const double seconds = sinceFirstFlood.GetElapsed() / 1000.0;
        const double thisFlood = (m_Paused->All(relayedLine).size() - relayedBefore) * flood.relayBytes;
        relayed += thisFlood;
        const double budget =
            Kelvane::RelayBudget::kDefaultBurstBytes + Kelvane::RelayBudget::kDefaultBytesPerSecond * seconds;
        std::printf("[flood] %s: %.0f bytes relayed to the paused player; %.0f since the first flood, of a budget "
                    "of %.0f in %.1f s\n",
                    what.c_str(), thisFlood, relayed, budget, seconds);
        const bool flooderOut = m_Flooder->Find("ended") != nullptr;
        EXPECT_TRUE(flooderOut || relayed <= budget)
            << what << ": " << relayed << " bytes relayed in " << seconds << " s, beyond the budget's " << budget;
        if (flooderOut) break;  // it has nothing left to flood with
    }
}

} // namespace
