// The mouse interface: cursor position in the client area of the game window (origin at
// the bottom-left corner, y growing upwards) and three buttons (0 left, 1 middle,
// 2 right) with the keyboard's five-flag records.
#pragma once

#include "core/Object.h"
#include "core/SmartPointer.h"
#include "input/InputSource.h"
#include "input/KeyRecord.h"
#include "math/Point2D.h"

#include <cstdint>
#include <vector>

namespace Input {

// The replay form of one update's cursor, in screen coordinates (after an update the
// last and current positions are equal).
struct MousePositionRecord {
    std::int32_t lastX = 0;
    std::int32_t lastY = 0;
    bool moved = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The network state of a mouse; its wire form is 28 bytes (MouseImp::kNetworkStateSize).
struct MouseNetworkState {
    KeyRecord buttons[3];
    std::int32_t x = 0;  // client x, 0 at the left edge
    std::int32_t y = 0;  // client y, 0 at the bottom edge
    bool inWindow = false;
    bool moved = false;
    bool cursorVisible = false;
};

class Mouse : public Core::Object {
public:
    virtual void Update() = 0;
    virtual void SetPosition(int x, int y) = 0;
    virtual Math::Point2D GetPosition() = 0;
    virtual void GetPositionXY(int& x, int& y) = 0;
    virtual int GetPositionX() = 0;
    virtual int GetPositionY() = 0;
    virtual bool IsInWindow() = 0;
    virtual bool IsMoved() = 0;
    virtual bool IsPressed(int button) = 0;
    virtual bool IsTriggered(int button) = 0;
    virtual bool IsDown(int button) = 0;
    virtual bool IsUp(int button) = 0;
    virtual void ShowCursor(bool show) = 0;
    virtual bool IsCursorVisible() = 0;
    virtual void SetWindow(WindowHandle window) = 0;
    virtual WindowHandle GetWindow() = 0;
    virtual void Reset() = 0;
    virtual void ApplyNetworkState(const void* data, int byteSize) = 0;
    virtual void PackNetworkState(const void*& data, int& byteSize) = 0;
    virtual bool GetReplaySnapshot(MousePositionRecord& position, std::vector<std::uint8_t>& buttons,
                                   std::vector<KeyRecord>& records) = 0;
    virtual void ApplyReplaySnapshot(const MousePositionRecord& position, const std::vector<std::uint8_t>& buttons,
                                     const std::vector<KeyRecord>& records) = 0;

    // A local mouse, also published as the process-wide one.
    static Core::SmartPointer<Mouse> Create();
    // A mouse fed with a remote player's state; not published.
    static Core::SmartPointer<Mouse> CreateNetworkMouse();
    // The process-wide local mouse (not counted), or null.
    static Mouse* GetInstance();

protected:
    static void SetInstance(Mouse* mouse);
};

} // namespace Input
