// The names of the save folder's files: what a player may call a save or a replay, and
// the suffixes that tell a replay's files from saved games in the listings.
#pragma once

#include "core/String.h"

#include <cstddef>

namespace Kelvane {

// A replay's snapshot and its input records are files of the replay's name with these
// suffixes; the listings tell them apart by them, whatever their letter case.
constexpr const char kSnapshotSuffix[] = "_gameSaved";
constexpr const char kReplayDataSuffix[] = "_replayData";

// A name a player may give a save or a replay: what a player would type (spaces, dots,
// parentheses, any letters) up to the file system's name length, naming one plain file
// inside the save directory and looking like what it is in a list. Refused: a separator
// ('/', '\\'), a leading dot (the folder's temporary files begin with one; "." and ".."
// too), text that fails the shown-text rule (core/ShownText.h: malformed UTF-8, controls,
// invisible, format and direction characters, separators, noncharacters, blank names and
// names beginning or ending with a space), and a name ending in a suffix above, which the
// listings would take for a replay's file.
bool IsValidSaveName(const Core::String& name);

// The same rules for the name of a file in the folder, suffixes allowed: a replay's files.
bool IsValidSaveFileName(const Core::String& name);

// The name a save's file gets: the name composed (NFC, core/ShownText.h), so that a name
// typed with a combining accent and one typed with the accented letter name one file.
Core::String GetStoredSaveName(const Core::String& name);

// The file system's name length in the save directory, in bytes; 255 where it cannot say.
std::size_t GetMaximumSaveNameLength();

// True when `name` ends with `suffix` in any letter case; `stem` (when given) becomes the
// name without it. The suffix is taken from the end: "a_replayData_b_replayData" is the
// replay "a_replayData_b".
bool EndsWithSaveSuffix(const Core::String& name, const char* suffix, Core::String* stem = nullptr);

} // namespace Kelvane
