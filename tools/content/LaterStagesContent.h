// The pictures and sounds of the levels after the first stage's: the tutorial's and the
// waterfall stage's pictures and the waterfall stage's sounds.
// Resources/Scripts/LevelFactory.Lua places them.
#pragma once

#include "tools/content/StageContent.h"

namespace Content {

// Everything below, into <resources>/Images and <resources>/Sounds.
void WriteLaterStages(const fs::path& resources);

void WriteLaterStagesArt(const fs::path& images);
void WriteWaterfallSounds(const fs::path& sounds);

} // namespace Content
