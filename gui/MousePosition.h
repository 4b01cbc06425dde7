// The mouse in GUI coordinates: client pixels, origin bottom-left, y up.
#pragma once

#include "math/Point2D.h"

namespace GUI {

// The process-wide mouse's position; (0, 0) when there is no mouse.
Math::Point2D GetMousePosition();
// Moves the mouse there, the coordinates truncated to whole pixels.
void SetMousePosition(const Math::Point2D& position);

} // namespace GUI
