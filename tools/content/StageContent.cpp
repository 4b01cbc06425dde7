/*
 * Splits the resources root into one picture folder shared by three writers and a sound folder.
 */
#include "tools/content/StageContent.h"

namespace Content {

void WriteStage0(const fs::path& resources) {
    const fs::path images = AnimationsFolder(resources);
    WriteHeroArt(images);
    WriteCreatureArt(images);
    WriteStageArt(images);
    WriteStageSounds(resources / "Sounds");
}

} // namespace Content
