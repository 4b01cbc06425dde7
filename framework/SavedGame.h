// Saved games: the whole running game as the bytes of one object stream, the files of
// the save directory, and the names scripts may give them.
#pragma once

#include "core/String.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelvane {

class Game;

// The game's record (Game::Save) into `out`, which it replaces. False when the game has
// no level or engines to save.
bool SaveGameToBytes(Game& game, std::vector<std::uint8_t>& out);

// Reads a record that SaveGameToBytes made. Everything is read into new objects off to
// the side while the running game goes on untouched; only when the whole record was sound
// and nothing follows it is the running game torn down and replaced by what was read.
// False, with the game as it was, for a truncated, foreign or damaged record.
bool LoadGameFromBytes(Game& game, const std::uint8_t* data, std::size_t size);

// A name a script may give a save: 1 to kMaximumSaveNameLength letters, digits, '_',
// '-' and '.', not beginning with '.' and holding no "..", so that it names a plain
// file inside the save directory and nothing else.
constexpr std::size_t kMaximumSaveNameLength = 64;
bool IsValidSaveName(const Core::String& name);

// Beside the executable, "Saves"; SetSaveDirectory points it elsewhere (empty: back to
// the default), for tools and tests.
std::string GetSaveDirectory();
void SetSaveDirectory(const std::string& directory);
// The save directory, a separator and the name (not checked here).
std::string GetSavePath(const Core::String& name);

// Writes the bytes to a temporary file beside `path` (its directory is created when
// missing) and renames it over `path` only once every byte reached the disk. On any
// failure the file at `path` is left as it was and the temporary file is removed.
bool WriteSaveFileAtomically(const std::string& path, const std::uint8_t* data, std::size_t size);

// Saves larger than this are refused before they are read.
constexpr std::uint64_t kMaximumSaveFileSize = 256ull * 1024 * 1024;
// The whole regular file at `path` into `out`; false for a missing, unreadable or too
// large file (a missing file sets `missing`).
bool ReadSaveFile(const std::string& path, std::vector<std::uint8_t>& out, bool& missing);

} // namespace Kelvane
