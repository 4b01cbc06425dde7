// Saved games: the whole running game as the bytes of one object stream, the files of
// the save directory, and the names scripts may give them.
#pragma once

#include "core/String.h"
#include "framework/SaveDirectory.h"
#include "framework/SaveFileSeal.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelvane {

class Game;

// What became of a game's record.
enum class SaveRecordOutcome {
    kMade,
    kNoLevel,   // the game has no level or engines to save
    kTooLarge,  // the record would pass the limit; its writing stopped there
    kFailed,    // a writer failed the stream
    kRefused,   // a value the load would refuse: writers hold what they write to the readers' rules
};

// The game's record (Game::Save) into `out`, which it replaces (empty unless made). The
// record stops being written as soon as it would pass `limit` bytes. When refused,
// `refusal` (when given) takes the words the load would have given, naming the record and
// the value; it is left empty otherwise.
SaveRecordOutcome SaveGameToRecord(Game& game, std::vector<std::uint8_t>& out, std::size_t limit,
                                   std::string* refusal = nullptr);

// SaveGameToRecord within what a saved game's file may hold, trailer included. False when
// the record was not made; `refusal` as SaveGameToRecord gives it.
bool SaveGameToBytes(Game& game, std::vector<std::uint8_t>& out, std::string* refusal = nullptr);

// Reads a record that SaveGameToBytes made. Everything is read into new objects off to
// the side while the running game goes on untouched; only when the whole record was sound
// and nothing follows it is the running game torn down and replaced by what was read.
// False, with the game as it was, for a truncated, foreign or damaged record.
// `recordVersion` is the version the record was written in (a file's trailer names it).
// When a reader refused a value play cannot give, `refusal` (when given) takes its words,
// naming the record and the value; it is left empty for any other failure.
bool LoadGameFromBytes(Game& game, const std::uint8_t* data, std::size_t size,
                       std::uint32_t recordVersion = kSavedGameSeal.version, std::string* refusal = nullptr);

// The game's record followed by the saved-game trailer (SaveFileSeal.h), written whole
// into the file at `path` (WriteSaveFileAtomically), and how that went. A record the load
// would refuse is not written, and the file at `path` stays as it was.
SaveWriteResult SaveGameToFile(Game& game, const std::string& path);

// The bytes of a saved game's file: a file with the trailer must agree with it, one
// without is read as it always was; then LoadGameFromBytes. False, with the game as it
// was and `reason` saying why, when the file is refused.
bool LoadGameFromFileBytes(Game& game, const std::uint8_t* data, std::size_t size, std::string& reason);

} // namespace Kelvane
