// The mouse in GUI coordinates: client pixels, origin bottom-left, y up.
#pragma once

#include "math/Point2D.h"

namespace GUI {

// The process-wide mouse's position; (0, 0) when there is no mouse.
Math::Point2D GetMousePosition();
// Moves the mouse there, the coordinates truncated to whole pixels; each is first held
// within kLargestMouseCoordinate of the origin (a value that is not a number counts as 0),
// so that no position converts outside an int.
void SetMousePosition(const Math::Point2D& position);

// Pixels from the origin: a million is beyond any display, and the mouse is read only
// while it is over the window or just off it.
constexpr float kLargestMouseCoordinate = 1.0e6f;
// True for a finite coordinate no further than kLargestMouseCoordinate from the origin,
// as any position the mouse itself gave is.
bool IsMouseCoordinate(float value);

} // namespace GUI
