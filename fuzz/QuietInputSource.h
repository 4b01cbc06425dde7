// An input source for fuzz targets: every key up, the cursor still at (100, 100), and an
// 800 x 600 window at (10, 20), so records from outside are the only input.
#pragma once

#include "input/InputSource.h"

namespace Fuzz {

class QuietInputSource : public ::Input::InputSource {
public:
    void Poll() override {}
    bool IsKeyDown(int) const override { return false; }
    bool IsKeyToggled(int) const override { return false; }
    void GetCursorPosition(int& x, int& y) const override {
        x = 100;
        y = 100;
    }
    void SetCursorPosition(int, int) override {}
    bool GetClientArea(::Input::WindowHandle window, int& left, int& top, int& width, int& height) const override {
        if (window == nullptr) return false;
        left = 10;
        top = 20;
        width = 800;
        height = 600;
        return true;
    }
    void ShowCursor(bool) override {}
    bool IsCursorVisible() const override { return true; }
    int TakeWheelDelta() override { return 0; }
};

} // namespace Fuzz
