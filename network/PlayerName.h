// What a host takes as the name of a player or a group: text a log line, a list or a
// script can show as it is, and, for a player, a name no present player's looks like. A
// joiner whose name is not is refused with a join answer; such a group is not made.
#pragma once

#include "core/String.h"
#include "network/KelGroup.h"

namespace Kelvane {

// A name as it is kept and shown: at most kMaxNameBytes bytes as offered and as kept, and
// passing the shown-text rule (core/ShownText.h: well-formed UTF-8; no control, format,
// separator, private-use, unassigned, noncharacter or default-ignorable code point; not
// blank, no space at either end, no combining mark first). True with `kept` the composed
// (NFC) form; otherwise false and `kept` is left as it was.
bool MakeSessionName(const Core::String& offered, Core::String& kept);

// A group's name as it is kept: a script's groups are nameless, and nothing shows then;
// any other name follows MakeSessionName.
bool MakeGroupName(const Core::String& offered, Core::String& kept);

// True when a player of `players` has a name people could take for `name`: the same
// confusable skeleton (core/ShownText.h), so also the same name once composed.
bool IsNameTaken(const Core::String& name, const PlayerList& players);

} // namespace Kelvane
