// The game's own network layer in scripts, end to end on 127.0.0.1: a game browses for,
// finds and joins a session, or hosts one, through its "Game" methods; the level's script
// hears the session's events; "KelNet", "KelPlayer" and "KelGroup" show the players and
// groups; a game object's owner changes, and it then reads the keys and mouse that the
// owning player's machine sends to the host.
//
// The other side of each session is a bare facade in the same process: a host updated on a
// thread of its own (a client's join waits for the host's answer), or a client that joins
// on a helper thread while the game steps. Only one game exists per process, so that client
// reads the game's keyboard and mouse as its own input: what the host's replicas show got
// there through the client's messages all the same. Each test owns a window (Xvfb).
#include "BindingTestSupport.h"

#include "core/SmartPointer.h"
#include "core/Stopwatch.h"
#include "framework/Game.h"
#include "framework/GameObject.h"
#include "framework/GameServices.h"
#include "framework/Level.h"
#include "input/KeyCodes.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "network/KelNet.h"
#include "platform/Quit.h"
#include "tests/network/NetTestSupport.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NetworkGameScriptTestFile {

using namespace BindingTest;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kGameName = "NetScriptTest";
constexpr int kKey = Input::kKeyA;

// The game's facade, kept on 127.0.0.1 and on the test process's announcement port.
std::unique_ptr<Kelvane::NetworkServices> MakeLoopbackNet() {
    std::unique_ptr<Kelvane::KelNet> net(new Kelvane::KelNet);
    net->GetManager().SetLocalAddress(NetTest::Loopback());
    net->GetManager().SetBroadcastAddress(Network::NetworkAddress("127.255.255.255", 0));
    net->SetGameAnnouncementPort(NetTest::AnnouncementPort());
    return std::unique_ptr<Kelvane::NetworkServices>(net.release());
}

// One level, "lobby", whose script writes down the session's events.
class NetworkLevels : public Kelvane::LevelFactory {
public:
    std::uint32_t GetLevelsCount() override { return 1; }
    Kelvane::Level* CreateLevel(std::uint32_t) override {
        auto* level = new Kelvane::Level();
        level->SetName("lobby");
        level->SetScriptName("Fixtures\\Network\\level.lua");
        if (!level->RunScript() || level->GetScript() == nullptr) {
            delete level;
            return nullptr;
        }
        return level;
    }
    void Reload() override {}
    bool GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) override {
        index = 0;
        return name == "lobby";
    }
};

// A game whose keyboard and mouse hold a pressed key, a pressed left button and a cursor
// position from the frame's input step on, while `press` is set.
class InputGame : public Kelvane::Game {
public:
    InputGame()
        : Kelvane::Game(new NetworkLevels(), Engine::ApplicationSettings(320, 240, 60, 0, false, false), 0) {}
    void PreLevelUpdate(float) override {
        if (!press) return;
        const Input::KeyRecord down{1, 0, 1, 0, 0};
        GetKeyboard()->ApplyReplaySnapshot({static_cast<std::uint8_t>(Input::GetVirtualKey(kKey))}, {down});
        Input::MousePositionRecord position;
        position.x = 40;
        position.y = 50;
        GetMouse()->ApplyReplaySnapshot(position, {0}, {down});
        GetMouse()->GetPositionXY(mouseX, mouseY);
    }
    bool press = false;
    int mouseX = 0;
    int mouseY = 0;
};

class NetworkGameScriptTest : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        PAL::RestrictSocketsToLoopback(true);
        Kelvane::SetNetworkFactory(&MakeLoopbackNet);
        m_Game.reset(new InputGame());
        SetGlobal(L, "game", m_Game.get());
        m_Game->Update();  // builds the level
        ASSERT_NE(m_Game->GetCurrentLevel(), nullptr);
        m_Net = dynamic_cast<Kelvane::KelNet*>(m_Game->GetNetworkEngine());
        ASSERT_NE(m_Net, nullptr) << "the game made its facade with the installed factory";
        ASSERT_EQ(Run(L, "net = game:GetNetworkEngine()"), "");
    }
    void TearDown() override {
        if (m_Game) m_Game->Shutdown();
        m_Game.reset();
        Kelvane::SetNetworkFactory(nullptr);
        PAL::PumpMessages();
        BindingsTest::TearDown();
    }

    void Frame() {
        m_Game->FrameStep(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Steps the game (and `also` before each step) until `done` holds; false after 20 s.
    // The slowest of these waits took 0.2 s under AddressSanitizer on a loaded machine:
    // 20 s holds at a third of the speed, and costs time only when the test fails.
    bool FramesUntil(const std::function<bool()>& done, const std::function<void()>& also = nullptr) {
        Stopwatch clock;
        clock.Start();
        for (;;) {
            if (also) also();
            Frame();
            if (done()) return true;
            if (clock.GetElapsed() > 20000) return false;
        }
    }
    std::string Heard() { return Eval(L, "game:GetCurrentLevel():ObjectFunction('Heard', 1)"); }
    bool HeardHas(const std::string& event) { return Heard().find(event) != std::string::npos; }

    std::unique_ptr<InputGame> m_Game;
    Kelvane::KelNet* m_Net = nullptr;
};

} // namespace

TEST_F(NetworkGameScriptTest, AGameFindsASessionJoinsItAndTalksToItsHost) {
    EXPECT_EQ(Eval(L, "game:NetworkShutdown()"), "false") << "nothing runs yet";
    EXPECT_EQ(Eval(L, "select('#', game:GetOnlineSession(0))"), "0");

    NetTest::HostRunner host;
    host.Net().SetNetworkIdentifier(kGameName);
    ASSERT_TRUE(host.Start("pw", 4, "hostess"));

    ASSERT_EQ(Run(L, std::string("game:NetworkStart('") + kGameName + "')"), "");
    ASSERT_TRUE(FramesUntil([&] { return Eval(L, "game:GetOnlineSessionsCount()") == "1"; }))
        << "the host's announcement was found";
    EXPECT_EQ(Eval(L, "game:GetOnlineSession(0):GetHostName()"), "session");
    EXPECT_EQ(Eval(L, "game:GetOnlineSession(0.9):GetSessionMaxPlayers()"), "4");
    EXPECT_EQ(Eval(L, "game:GetOnlineSession(0):IsPasswordProtected()"), "true");
    EXPECT_EQ(Eval(L, "select('#', game:GetOnlineSession(1))"), "0");
    EXPECT_EQ(Eval(L, "select('#', game:GetOnlineSession(-1))"), "0");

    // A wrong password is refused and the level hears the refusal; anything but a found
    // session joins nothing; too few arguments give no result.
    EXPECT_EQ(Eval(L, "game:JoinNetworkGame('alice', game:GetOnlineSession(0), 'nope')"), "false");
    EXPECT_TRUE(HeardHas("reply -2")) << Heard();
    EXPECT_EQ(Eval(L, "game:JoinNetworkGame('alice', 'session', 'pw')"), "false");
    EXPECT_EQ(Eval(L, "select('#', game:JoinNetworkGame('alice', game:GetOnlineSession(0)))"), "0");
    EXPECT_EQ(Eval(L, "game:IsNetworkGame()"), "false");

    ASSERT_EQ(Eval(L, "game:JoinNetworkGame('alice', game:GetOnlineSession(0), 'pw')"), "true");
    EXPECT_EQ(Eval(L, "game:IsNetworkGame()"), "true");
    EXPECT_EQ(Eval(L, "game:IsServer()"), "false");
    ASSERT_TRUE(FramesUntil([&] { return Eval(L, "net:GetSessionPlayersNumber()") == "2"; }));
    EXPECT_TRUE(HeardHas("reply 0;")) << Heard();
    const std::string heard = Heard();
    ASSERT_NE(heard.find("reply 0;"), std::string::npos) << heard;
    EXPECT_GT(heard.find(";joined"), heard.find("reply 0;")) << heard;
    EXPECT_TRUE(HeardHas("player+ hostess")) << Heard();

    // Players: ordered by ID, the host first; the local one is the game's.
    EXPECT_EQ(Eval(L, "net:GetLocalPlayer():GetName()"), "alice");
    EXPECT_EQ(Eval(L, "net:GetLocalPlayer():IsLocal()"), "true");
    EXPECT_EQ(Eval(L, "net:GetSessionPlayers()[1]:GetName() .. ',' .. net:GetSessionPlayers()[2]:GetName()"),
              "hostess,alice");
    EXPECT_EQ(Eval(L, "net:QueryPlayer('hostess'):IsHost()"), "true");
    const std::uint32_t aliceId = m_Net->GetLocalPlayer()->GetID();
    EXPECT_EQ(Eval(L, "net:QueryPlayer(" + std::to_string(aliceId) + "):GetName()"), "alice");

    // A group of the client's reaches the host, owned by the client, with its members.
    ASSERT_EQ(Run(L, "team = KelGroup.new()"), "");
    EXPECT_EQ(Eval(L, "net:CreateGroup(team)"), "false") << "an empty group is refused";
    EXPECT_EQ(Eval(L, "team:GetOwner():GetName()"), "alice");
    EXPECT_EQ(Eval(L, "team:AddPlayer(net:QueryPlayer('hostess'))"), "true");
    EXPECT_EQ(Eval(L, "team:AddPlayer(net:QueryPlayer('hostess'))"), "false");
    EXPECT_EQ(Eval(L, "net:CreateGroup(team)"), "true");
    const std::uint32_t teamId = static_cast<std::uint32_t>(std::stoul(Eval(L, "team:GetID()")));
    EXPECT_EQ(Eval(L, "net:QueryGroup(" + std::to_string(teamId) + ") == team"), "true");
    const auto hostView = [&] {
        return host.Run([&](Kelvane::KelNet& net) {
            Kelvane::KelPlayer* alice = net.FindPlayerByID(aliceId);
            Kelvane::KelGroup* group = alice != nullptr ? net.FindGroupByID(teamId, alice) : nullptr;
            if (group == nullptr) return std::string("none");
            std::string members;
            for (const auto& player : group->GetPlayers()) members += player->GetName().c_str();
            return std::string(group->GetOwner()->GetName().c_str()) + ":" + members;
        });
    };
    ASSERT_TRUE(FramesUntil([&] { return hostView() != "none"; }));
    EXPECT_EQ(hostView(), "alice:hostess");

    // Texts both ways: the host's reaches the level's script, the script's reaches the host.
    EXPECT_TRUE(host.Run([](Kelvane::KelNet& net) { return net.SendTextMessage(true, "welcome", false); }));
    ASSERT_TRUE(FramesUntil([&] { return HeardHas("text hostess: welcome"); })) << Heard();
    EXPECT_EQ(Eval(L, "net:SendTextMessage(true, 'thanks')"), "true");
    ASSERT_TRUE(FramesUntil([&] { return !host.GetNotes().Of("text").empty(); }));
    EXPECT_EQ(host.GetNotes().Of("text")[0].text, "thanks");
    EXPECT_EQ(host.GetNotes().Of("text")[0].playerId, aliceId);

    // The game's keys and mouse reach the host's replicas of its player, and a released key
    // is gone from them once the game stops sending it.
    const auto describeInput = [aliceId](Kelvane::KelNet& net) {
        Kelvane::KelPlayer* alice = net.FindPlayerByID(aliceId);
        if (alice == nullptr || alice->GetKeyboard() == nullptr || alice->GetMouse() == nullptr) return std::string();
        return std::string(alice->GetKeyboard()->IsPressed(kKey) ? "key " : "") +
               (alice->GetMouse()->IsPressed(0) ? "button " : "") + std::to_string(alice->GetMouse()->GetPositionX()) +
               "," + std::to_string(alice->GetMouse()->GetPositionY());
    };
    const auto hostInput = [&] { return host.Run(describeInput); };
    EXPECT_EQ(hostInput().find("key"), std::string::npos);
    // The host clears a replica's keys before each of its frames' pumps: a key shows only
    // in the frame that received it, so it is looked for right after each host frame.
    std::mutex seenMutex;
    std::string seenPressed;
    host.SetStepObserver([&](Kelvane::KelNet& net) {
        const std::string now = describeInput(net);
        std::lock_guard<std::mutex> lock(seenMutex);
        if (seenPressed.empty() && now.find("key button") == 0) seenPressed = now;
    });
    m_Game->press = true;
    ASSERT_TRUE(FramesUntil([&] {
        std::lock_guard<std::mutex> lock(seenMutex);
        return !seenPressed.empty();
    })) << hostInput();
    host.SetStepObserver(nullptr);
    EXPECT_EQ(seenPressed, "key button " + std::to_string(m_Game->mouseX) + "," + std::to_string(m_Game->mouseY));
    std::string seen;
    m_Game->press = false;
    ASSERT_TRUE(FramesUntil([&] { return (seen = hostInput()).find("button") == std::string::npos; })) << seen;
    EXPECT_EQ(seen.find("key"), std::string::npos) << seen;

    // The host ends its session: the level hears it, and the game browses again, so that
    // it finds and joins the next session (which only takes the new password).
    EXPECT_TRUE(host.Run([](Kelvane::KelNet& net) { return net.NetworkShutdown(); }));
    ASSERT_TRUE(FramesUntil([&] { return HeardHas("ended"); })) << Heard();
    EXPECT_EQ(Eval(L, "game:IsNetworkGame()"), "false");
    EXPECT_EQ(Eval(L, "net:GetLocalPlayer()"), "nil");
    host.Stop();
    NetTest::HostRunner next;
    next.Net().SetNetworkIdentifier(kGameName);
    ASSERT_TRUE(next.Start("pw2", 4, "keeper"));
    ASSERT_TRUE(FramesUntil([&] {
        return Eval(L, "game:GetOnlineSessionsCount() == 1 and "
                       "game:JoinNetworkGame('alice', game:GetOnlineSession(0), 'pw2')") == "true";
    }));
    ASSERT_TRUE(FramesUntil([&] { return HeardHas("player+ keeper"); })) << Heard();

    // Leaving: the level hears the end, the host sees the player go.
    EXPECT_EQ(Eval(L, "game:NetworkShutdown()"), "true");
    EXPECT_EQ(Eval(L, "game:IsNetworkGame()"), "false");
    EXPECT_TRUE(NetTest::UpdateUntil({}, [&] { return next.PlayerCount() == 1; }));
}

TEST_F(NetworkGameScriptTest, AHostingGameHandsAnObjectToAPlayerWhoseInputThenDrivesIt) {
    ASSERT_EQ(Run(L, std::string("game:NetworkStart('") + kGameName + "')"), "");
    ASSERT_EQ(Eval(L, "game:HostNetworkGame('quay', 'hostess', '', 4)"), "true");
    EXPECT_EQ(Eval(L, "game:IsServer()"), "true");
    EXPECT_EQ(Eval(L, "game:IsNetworkGame()"), "true");
    EXPECT_TRUE(HeardHas("hosted;player+ hostess")) << Heard();

    // Two clients ask to join; the level's script refuses the intruder.
    NetTest::Peer bob;
    NetTest::Peer intruder;
    ASSERT_TRUE(bob.StartClient());
    ASSERT_TRUE(intruder.StartClient());
    const Network::NetworkAddress hostAddress = m_Net->GetHostAddress();
    const auto joinWhileTheGameSteps = [&](NetTest::Peer& peer, const char* name) {
        std::atomic<bool> finished{false};
        bool joined = false;
        std::thread join([&] {
            joined = peer.net.JoinNetworkGame(name, hostAddress, "");
            finished.store(true);
        });
        FramesUntil([&] { return finished.load(); });
        join.join();
        return joined;
    };
    EXPECT_FALSE(joinWhileTheGameSteps(intruder, "intruder"));
    EXPECT_TRUE(HeardHas("request intruder")) << Heard();
    ASSERT_TRUE(joinWhileTheGameSteps(bob, "bob"));
    const std::uint32_t bobId = bob.net.GetLocalPlayer()->GetID();
    ASSERT_TRUE(FramesUntil([&] { return Eval(L, "net:GetSessionPlayersNumber()") == "2"; },
                            [&] { bob.net.Update(kFrame); }));
    EXPECT_TRUE(HeardHas("request bob;player+ bob")) << Heard();
    EXPECT_EQ(Heard().find("player+ intruder"), std::string::npos) << Heard();

    bob.net.SendTextMessage(true, "hello host", false);
    ASSERT_TRUE(FramesUntil([&] { return HeardHas("text bob: hello host"); }, [&] { bob.net.Update(kFrame); }))
        << Heard();

    // A shared object and a plain one.
    Core::SmartPointer<Kelvane::GameObject> shared(new Kelvane::GameObject());
    Core::SmartPointer<Kelvane::GameObject> plain(new Kelvane::GameObject());
    ASSERT_TRUE(Kelvane::GetNetwork().AddNetObject(*shared, 0, nullptr));
    SetGlobal(L, "shared", shared.Get());
    SetGlobal(L, "plain", plain.Get());
    ASSERT_EQ(Run(L, "bob = net:QueryPlayer('bob')"), "");
    ASSERT_NE(shared->GetNetworkId(), nullptr);
    const std::int32_t objectId = shared->GetNetworkId()->GetObjectID();

    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case before[] = {
        {"shared:GetNetworkOwner():GetName()", "hostess"},
        {"shared:GetNetworkKeyboard() == game:GetKeyboard()", "true"},
        {"shared:GetNetworkMouse() == game:GetMouse()", "true"},
        {"select('#', plain:GetNetworkOwner())", "0"},
        {"plain:GetNetworkKeyboard() == game:GetKeyboard()", "true"},
        {"plain:ChangeNetworkOwner(bob)", "false"},
        {"select('#', plain:GetNetworkOwner())", "0"},
        {"shared:ChangeNetworkOwner(bob)", "true"},
        {"shared:GetNetworkOwner():GetName()", "bob"},
        {"shared:GetNetworkKeyboard() ~= game:GetKeyboard()", "true"},
        {"shared:GetNetworkMouse() ~= game:GetMouse()", "true"},
        // Anything but a player names the local one.
        {"shared:ChangeNetworkOwner('bob')", "true"},
        {"shared:GetNetworkOwner():GetName()", "hostess"},
        {"shared:ChangeNetworkOwner(bob)", "true"},
    };
    for (const Case& c : before) EXPECT_EQ(Eval(L, c.expression), c.expected) << c.expression;
    ASSERT_NE(shared->GetNetworkId(), nullptr);
    EXPECT_EQ(shared->GetNetworkId()->GetOwnerID(), static_cast<std::int32_t>(bobId));
    EXPECT_EQ(shared->GetNetworkId()->GetObjectID(), objectId) << "the object keeps its number";

    // The client sends what its input holds; the object's input is bob's as the host
    // received it, and goes back to nothing once bob releases.
    const auto objectInput = [&] {
        return Eval(L, "tostring(shared:GetNetworkKeyboard():IsPressed(" + std::to_string(kKey) +
                           ")) .. ' ' .. tostring(shared:GetNetworkMouse():IsPressed(0)) .. ' ' .. "
                           "shared:GetNetworkMouse():GetPositionX() .. ',' .. shared:GetNetworkMouse():GetPositionY()");
    };
    EXPECT_EQ(objectInput().find("true"), std::string::npos) << objectInput();
    m_Game->press = true;
    ASSERT_TRUE(FramesUntil([&] { return objectInput().find("true true") == 0; }, [&] { bob.net.Update(kFrame); }))
        << objectInput();
    EXPECT_EQ(objectInput(),
              "true true " + std::to_string(m_Game->mouseX) + "," + std::to_string(m_Game->mouseY));
    m_Game->press = false;
    ASSERT_TRUE(FramesUntil([&] { return objectInput().find("false false") == 0; },
                            [&] { bob.net.Update(kFrame); }))
        << objectInput();

    // Bob leaves: the level hears it and the object has no owner left to show.
    bob.net.NetworkShutdown();
    ASSERT_TRUE(FramesUntil([&] { return HeardHas("player- bob"); })) << Heard();
    EXPECT_EQ(Eval(L, "select('#', shared:GetNetworkOwner())"), "0");
    EXPECT_EQ(Eval(L, "shared:GetNetworkKeyboard() == game:GetKeyboard()"), "true");
    EXPECT_EQ(Eval(L, "game:NetworkShutdown()"), "true");
    EXPECT_TRUE(HeardHas("ended")) << Heard();
}

} // namespace NetworkGameScriptTestFile
