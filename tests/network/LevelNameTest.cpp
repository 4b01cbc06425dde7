// The host game's level reaches its clients by name: a game in a process of its own
// (peer/net_peer gamehost) hosts a session on 127.0.0.1 and sends its current level's name
// at every send tick; this process's game joins it as a client and goes to the level of
// that name whenever it differs from its own, and only then. A separate process, because
// only one game exists per process and the host's facade reads the game of its own
// process. Both games own a window (Xvfb).
#include "NetTestSupport.h"
#include "NetTwoProcessSupport.h"

#include "core/SmartPointer.h"
#include "core/Stopwatch.h"
#include "engine/ApplicationSettings.h"
#include "framework/Game.h"
#include "framework/Level.h"
#include "framework/NetworkSeam.h"
#include "network/KelNet.h"
#include "platform/Quit.h"
#include "tests/network/peer/NamedLevels.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace LevelNameTestFile {

namespace {

using Names = std::vector<std::string>;

constexpr float kFrame = 1.0f / 60.0f;
// Only bounds waits for what must come: both games run under the sanitizers on a loaded
// machine, where the longest wait (the host game's start) took 0.3 s.
constexpr double kDeadlineMilliseconds = 30000.0;
constexpr std::uint32_t kJoinDeadlineMilliseconds = 20000;

// The game's facade, kept on 127.0.0.1 and on the test process's announcement port.
std::unique_ptr<Kelvane::NetworkServices> MakeLoopbackNet() {
    std::unique_ptr<Kelvane::KelNet> net(new Kelvane::KelNet);
    net->GetManager().SetLocalAddress(NetTest::Loopback());
    net->GetManager().SetBroadcastAddress(Network::NetworkAddress("127.255.255.255", 0));
    net->SetGameAnnouncementPort(NetTest::AnnouncementPort());
    return std::unique_ptr<Kelvane::NetworkServices>(net.release());
}

class LevelNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        PAL::RestrictSocketsToLoopback(true);
        m_Host = &m_Peers.Start("game host", {"gamehost", std::to_string(NetTest::AnnouncementPort()), "cave"});
        const NetTest::Words hosted = m_Peers.WaitFor(*m_Host, "hosted");
        ASSERT_EQ(hosted.size(), 2u);
        m_HostPort = static_cast<std::uint16_t>(std::stoi(hosted[1]));
        ASSERT_TRUE(m_Peers.Saw(*m_Host, "at cave"));

        Kelvane::SetNetworkFactory(&MakeLoopbackNet);
        m_Levels = new NetTest::NamedLevels();
        m_Game.reset(new Kelvane::Game(m_Levels.Get(), Engine::ApplicationSettings(64, 48, 60, 0, false, false),
                                       NetTest::NamedLevels::IndexOf("lobby")));
        m_Game->Update();  // builds the starting level
        ASSERT_EQ(Current(), "lobby");
        m_Net = dynamic_cast<Kelvane::KelNet*>(m_Game->GetNetworkEngine());
        ASSERT_NE(m_Net, nullptr) << "the game made its facade with the installed factory";
    }
    void TearDown() override {
        if (m_Game) m_Game->Shutdown();
        m_Game.reset();
        Kelvane::SetNetworkFactory(nullptr);
        PAL::PumpMessages();
        m_Peers.ExpectCleanExits();
    }

    std::string Current() const {
        const Kelvane::Level* level = m_Game->GetCurrentLevel();
        return level != nullptr ? std::string(level->GetName().c_str()) : std::string("(none)");
    }
    const Names& Built() const { return m_Levels->built; }
    static std::string Show(const Names& names) {
        std::string text;
        for (const std::string& name : names) text += name + " ";
        return text;
    }

    void Frame() {
        m_Game->FrameStep(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Steps the game until `done` holds; false after the deadline.
    bool FramesUntil(const std::function<bool()>& done) {
        Stopwatch clock;
        clock.Start();
        for (;;) {
            Frame();
            if (done()) return true;
            if (clock.GetElapsed() > kDeadlineMilliseconds) return false;
        }
    }

    NetTest::PeerGroup m_Peers;
    NetTest::PeerProcess* m_Host = nullptr;
    std::uint16_t m_HostPort = 0;
    Core::SmartPointer<NetTest::NamedLevels> m_Levels;
    std::unique_ptr<Kelvane::Game> m_Game;
    Kelvane::KelNet* m_Net = nullptr;
};

} // namespace

TEST_F(LevelNameTest, AClientGameGoesToTheHostGamesLevelByNameOnlyWhenItDiffers) {
    ASSERT_TRUE(m_Net->StartSession(false, "", ""));
    m_Net->GetSession()->SetReceiveDeadline(kJoinDeadlineMilliseconds);
    ASSERT_TRUE(m_Net->JoinNetworkGame("client", NetTest::Loopback(m_HostPort), ""));

    // The host's level name arrives and the client game switches at a following frame.
    ASSERT_TRUE(FramesUntil([&] { return Current() == "cave"; })) << Show(Built());
    EXPECT_EQ(Built(), (Names{"lobby", "cave"}));

    // The host goes on sending "cave" at every send tick (60 a second): for at least a
    // second of frames the client builds no level again and asks for no switch.
    Stopwatch window;
    window.Start();
    for (int frames = 0; frames < 60 || window.GetElapsed() < 1000.0; ++frames) {
        Frame();
        ASSERT_FALSE(m_Game->IsLevelSwitchPending()) << "after " << frames << " frames";
        ASSERT_EQ(Built(), (Names{"lobby", "cave"})) << "after " << frames << " frames";
    }

    // The messages kept coming: a level the client game chose itself lasts only until the
    // host's next one brings it back.
    m_Game->GoToLevelByName("summit");
    ASSERT_TRUE(FramesUntil([&] { return Built().size() >= 4 && Current() == "cave"; })) << Show(Built());
    EXPECT_EQ(Built(), (Names{"lobby", "cave", "summit", "cave"}));

    // The host game moves on; the client follows it, once.
    m_Host->Send("level summit");
    ASSERT_TRUE(m_Peers.Saw(*m_Host, "at summit"));
    ASSERT_TRUE(FramesUntil([&] { return Current() == "summit"; })) << Show(Built());
    for (int frames = 0; frames < 30; ++frames) Frame();
    EXPECT_EQ(Built(), (Names{"lobby", "cave", "summit", "cave", "summit"}));
    EXPECT_TRUE(m_Net->IsNetworkGame()) << "the switches leave the session running";
}

} // namespace LevelNameTestFile
