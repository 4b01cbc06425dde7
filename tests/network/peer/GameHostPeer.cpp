// A game in a process of its own hosting a session, so that its level-name messages come
// from a game whose current level is not the test's own game's.
#include "tests/network/peer/GameHostPeer.h"

#include "engine/ApplicationSettings.h"
#include "framework/Game.h"
#include "framework/Level.h"
#include "framework/NetworkSeam.h"
#include "network/KelNet.h"
#include "tests/network/peer/NamedLevels.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace NetTest {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kFrameMilliseconds = 2;

std::uint16_t g_AnnouncementPort = 0;

// The game's facade, kept on 127.0.0.1 and on the test's announcement port.
std::unique_ptr<Kelvane::NetworkServices> MakeLoopbackNet() {
    std::unique_ptr<Kelvane::KelNet> net(new Kelvane::KelNet);
    Network::NetworkAddress local;
    local.SetIPv4(0x7F000001u);
    net->GetManager().SetLocalAddress(local);
    net->GetManager().SetBroadcastAddress(Network::NetworkAddress("127.255.255.255", 0));
    net->SetGameAnnouncementPort(g_AnnouncementPort);
    return std::unique_ptr<Kelvane::NetworkServices>(net.release());
}

void Say(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

std::string CurrentLevelName(const Kelvane::Game& game) {
    const Kelvane::Level* level = game.GetCurrentLevel();
    return level != nullptr ? std::string(level->GetName().c_str()) : std::string();
}

// Runs the commands that arrived; false once the test wants the peer to end.
bool RunCommands(Kelvane::Game& game, std::string& pending) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // The wait for a command is the frame's pause.
    if (poll(&input, 1, kFrameMilliseconds) <= 0) return true;
    char buffer[1024];
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof(buffer));
    if (count <= 0) return false;
    pending.append(buffer, static_cast<std::size_t>(count));
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
        std::istringstream words(pending.substr(0, end));
        pending.erase(0, end + 1);
        std::string command, name;
        words >> command >> name;
        if (command == "quit") return false;
        if (command == "level") {
            game.GoToLevelByName(name.c_str());
        } else {
            Say("unknown " + command);
        }
    }
    return true;
}

int Host(Kelvane::Game& game) {
    game.Update();  // builds the starting level
    auto* net = dynamic_cast<Kelvane::KelNet*>(game.GetNetworkEngine());
    if (game.GetCurrentLevel() == nullptr || net == nullptr || !net->StartSession(true, "levels", "") ||
        !net->HostSession("host", 4)) {
        Say("hostfailed");
        return 1;
    }
    Say("hosted " + std::to_string(net->GetHostAddress().GetPort()));
    std::string shown, pending;
    for (;;) {
        const std::string now = CurrentLevelName(game);
        if (now != shown) Say("at " + (shown = now));
        if (!RunCommands(game, pending)) return 0;
        game.FrameStep(kFrameSeconds);
        if (game.HasFailed()) return 1;
    }
}

} // namespace

int RunGameHost(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: net_peer gamehost <announcement port> <level name>\n");
        return 2;
    }
    g_AnnouncementPort = static_cast<std::uint16_t>(std::atoi(argv[2]));
    const std::uint32_t start = NamedLevels::IndexOf(argv[3]);
    Kelvane::SetNetworkFactory(&MakeLoopbackNet);
    int status = 0;
    {
        Kelvane::Game game(new NamedLevels(), Engine::ApplicationSettings(64, 48, 60, 0, false, false), start);
        status = Host(game);
        game.Shutdown();
    }
    Kelvane::SetNetworkFactory(nullptr);
    return status;
}

} // namespace NetTest
