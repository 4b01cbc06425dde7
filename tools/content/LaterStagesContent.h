// The pictures of the levels after the first stage's: the tutorial's sky, terrain,
// mushrooms and pineapple. Resources/Scripts/LevelFactory.Lua places them.
#pragma once

#include "tools/content/StageContent.h"

namespace Content {

// Everything below, into <resources>/Images.
void WriteLaterStages(const fs::path& resources);

void WriteLaterStagesArt(const fs::path& images);

} // namespace Content
