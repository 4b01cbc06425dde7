// The game-host role of the peer program: a real game that hosts a session.
#pragma once

namespace NetTest {

// net_peer gamehost <announcement port> <level name>: a game of NamedLevels starting at
// that level hosts a session on loopback (needs a display). Commands: level <name> (the
// game goes there by name); quit (or the end of the input). Events: hosted <port> once the
// session is up; at <name> each time the game's current level changes.
int RunGameHost(int argc, char** argv);

} // namespace NetTest
