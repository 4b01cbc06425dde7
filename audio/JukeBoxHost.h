// What the jukebox needs of the game without knowing it: the sound engine it plays
// through and the directory saved track paths are relative to. The framework installs
// its host at start-up; tests install their own.
#pragma once

#include "core/String.h"

class SoundEngine;

namespace Kelvane {

class JukeBoxHost {
public:
    virtual ~JukeBoxHost() = default;
    // Null when there is no engine: the jukebox then loads and plays nothing.
    virtual SoundEngine* GetSoundEngine() = 0;
    // The executable's directory, without a trailing separator.
    virtual Core::String GetDirectory() = 0;
};

// The host every jukebox uses (null: none installed). The caller keeps it alive while set.
void SetJukeBoxHost(JukeBoxHost* host);
JukeBoxHost* GetJukeBoxHost();

} // namespace Kelvane
