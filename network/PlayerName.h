// What a host takes as a player's name: text a log line, a list or a script can show as
// it is. A joiner whose name is not is refused with a join answer.
#pragma once

#include "core/String.h"

namespace Kelvane {

// Not empty, at most kMaxNameBytes bytes, well-formed UTF-8 (no over-long forms, no
// surrogates, nothing past U+10FFFF) and free of control characters (C0, DEL and C1).
bool IsAcceptablePlayerName(const Core::String& name);

} // namespace Kelvane
