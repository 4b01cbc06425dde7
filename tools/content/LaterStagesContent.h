// The pictures and sounds of the levels after the first stage's: the tutorial's, the
// waterfall stage's and the summit stage's pictures, and the two stages' sounds.
// Resources/Scripts/LevelFactory.Lua places them.
#pragma once

#include "tools/content/StageContent.h"

namespace Content {

// Everything below, into <resources>/Animations (the skies into <resources>/Viewports Backgrounds/<level>) and <resources>/Sounds.
void WriteLaterStages(const fs::path& resources);

void WriteLaterStagesArt(const fs::path& images);
void WriteWaterfallScenery(const fs::path& images);
void WriteWaterfallSounds(const fs::path& sounds);
// The summit stage's pictures and sounds, into <resources>/Animations (the skies into <resources>/Viewports Backgrounds/<level>) and <resources>/Sounds.
void WriteStage2(const fs::path& resources);
void WriteStage2Art(const fs::path& images);
void WriteStage2Sounds(const fs::path& sounds);

} // namespace Content
