// What a host takes as the name of a player or a group: text a log line, a list or a
// script can show as it is, and, for a player, a name no present player's looks like. A
// joiner whose name is not is refused with a join answer; such a group is not made.
#pragma once

#include "core/String.h"
#include "network/KelGroup.h"

namespace Kelvane {

// A name as it is kept and shown: at most kMaxNameBytes bytes as offered and as kept, and
// passing the shown-text rule (core/ShownText.h: well-formed UTF-8; no control, format,
// separator, private-use, unassigned, noncharacter or default-ignorable code point but
// within emoji sequences; not blank, no space at either end, no combining mark first, at
// most 4 marks on one character). The same for a joiner and for the host's own player.
// True with `kept` the composed (NFC) form; otherwise false and `kept` is left as it was.
bool MakeSessionName(const Core::String& offered, Core::String& kept);

// A group's name as it is kept: a script's groups are nameless, and nothing shows then;
// any other name follows MakeSessionName.
bool MakeGroupName(const Core::String& offered, Core::String& kept);

// The verdict on a joiner's name among the present players (the host's own included): the
// join reply that refuses it, or 0 with `kept` its composed form. A name that fails
// MakeSessionName is kJoinNameNotAllowed; a present player's own name kJoinNameTaken; one
// people could take for a present player's (core/LookAlike.h: letter case, compatibility
// forms, confusable characters, the order a display shows) kJoinNameLooksTaken.
std::int32_t JudgeJoinerName(const Core::String& offered, const PlayerList& players, Core::String& kept);

} // namespace Kelvane
