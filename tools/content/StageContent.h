// The pictures and sounds of the first stage (the meadow with the bull and the falling
// trees): its hunter, spear, creatures, trees, ground and sky, the markers and the
// heads-up icons it shows, and its sounds. Resources/Scripts/LevelFactory.Lua places them.
#pragma once

#include "tools/content/ContentCanvas.h"

namespace Content {

// Everything below, into <resources>/Animations (the skies into <resources>/Viewports Backgrounds/<level>) and <resources>/Sounds.
void WriteStage0(const fs::path& resources);

void WriteHeroArt(const fs::path& images);
void WriteCreatureArt(const fs::path& images);
void WriteStageArt(const fs::path& images);
void WriteStageSounds(const fs::path& sounds);

// A strip of `frames` cells of `width` x `height`, frame i in column i (one row), each
// drawn by `draw(cell, i)` on its own canvas.
template <class Draw>
void WriteStrip(const fs::path& path, int width, int height, int frames, Draw draw) {
    Canvas strip(width * frames, height);
    for (int i = 0; i < frames; ++i) {
        Canvas cell(width, height);
        draw(cell, i);
        strip.Paste(cell, i * width, 0);
    }
    WritePng(path, strip);
}

} // namespace Content
