// The mouse in GUI coordinates (see MousePosition.h).
#include "gui/MousePosition.h"

#include "input/Mouse.h"

#include <algorithm>

namespace GUI {

// Converts between the mouse's whole pixels and the GUI's float points; without a mouse, moving it
// does nothing.
Math::Point2D GetMousePosition() {
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    if (mouse == nullptr) return Math::Point2D(0.0f, 0.0f);
    int x = 0;
    int y = 0;
    mouse->GetPositionXY(x, y);
    return Math::Point2D(static_cast<float>(x), static_cast<float>(y));
}

namespace {

int ToPixel(float value) {
    // Only NaN differs from itself. It would pass through the clamp, and converting it to int is
    // undefined.
    if (!(value == value)) return 0;
    // 2.9 becomes 2, -2.9 becomes -2 and 5000000 becomes 1000000.
    return static_cast<int>(std::clamp(value, -kLargestMouseCoordinate, kLargestMouseCoordinate));
}

} // namespace

void SetMousePosition(const Math::Point2D& position) {
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    if (mouse == nullptr) return;
    mouse->SetPosition(ToPixel(position.x), ToPixel(position.y));
}

// NaN fails both comparisons and so gives false.
bool IsMouseCoordinate(float value) { return value >= -kLargestMouseCoordinate && value <= kLargestMouseCoordinate; }

} // namespace GUI
