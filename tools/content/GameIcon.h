// The window icon: a crescent moon and the hunter's spear on the night sky, drawn at each
// size a desktop asks for and kept together in one .ico file.
#pragma once

#include "tools/content/ContentCanvas.h"

namespace Content {

// The sizes, in pixels a side, the icon file holds, smallest first.
inline constexpr int kGameIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// <resources>/GameIcon/GameIcon.ico
void WriteGameIcon(const fs::path& resources);

} // namespace Content
