// Which input source the keyboard and mouse read.
#include "input/InputSource.h"

namespace Input {

namespace {

// Answers of a machine without keys, cursor or windows.
class AbsentInputSource : public InputSource {
public:
    void Poll() override {}
    bool IsKeyDown(int) const override { return false; }
    bool IsKeyToggled(int) const override { return false; }
    void GetCursorPosition(int& x, int& y) const override { x = y = 0; }
    void SetCursorPosition(int, int) override {}
    bool GetClientArea(WindowHandle, int&, int&, int&, int&) const override { return false; }
    void ShowCursor(bool) override {}
    bool IsCursorVisible() const override { return false; }
    int TakeWheelDelta() override { return 0; }
};

InputSource* s_Installed = nullptr;
// Constant-initialised, so the platform may set it from a static initialiser in any order.
PlatformInputSource s_PlatformSource = nullptr;

} // namespace

InputSource& GetInputSource() {
    if (s_Installed != nullptr) return *s_Installed;
    if (s_PlatformSource != nullptr) return s_PlatformSource();
    static AbsentInputSource absent;
    return absent;
}

void SetInputSource(InputSource* source) {
    s_Installed = source;
}

void SetPlatformInputSource(PlatformInputSource platformSource) {
    s_PlatformSource = platformSource;
}

} // namespace Input
