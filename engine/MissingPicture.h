// Pictures that a loaded record names but the disk does not hold. Each is reported once,
// by name, and drawn as nothing: the renderer's stand-in pattern would look like a
// damaged picture, and a player could not tell which file is missing.
#pragma once

#include "core/String.h"

namespace Engine {

// True when `path` (a resource path) names a plain file. Otherwise false, and the first
// time a path is missing in this process its name goes to stderr.
bool FindRecordPicture(const Core::String& path);

} // namespace Engine
