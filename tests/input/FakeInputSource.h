// An input source the tests drive by hand: keys, buttons, lock toggles, the cursor and
// the window's client area, installed for the lifetime of the object.
#pragma once

#include "input/InputSource.h"

#include <initializer_list>
#include <string>

namespace InputTest {

// The pressed, triggered, down and up flags of a key or button as "PTDU", '-' for each
// clear flag, so a frame's state reads as one string in a table of expectations.
template <class Device>
std::string FlagString(Device& device, int code) {
    std::string flags;
    flags += device.IsPressed(code) ? 'P' : '-';
    flags += device.IsTriggered(code) ? 'T' : '-';
    flags += device.IsDown(code) ? 'D' : '-';
    flags += device.IsUp(code) ? 'U' : '-';
    return flags;
}

class FakeInputSource : public Input::InputSource {
public:
    FakeInputSource() { Input::SetInputSource(this); }
    ~FakeInputSource() override { Input::SetInputSource(nullptr); }

    // Exactly these virtual keys are down from now on.
    void HoldOnly(std::initializer_list<int> keys) {
        for (bool& down : m_Down) down = false;
        for (int key : keys) m_Down[key] = true;
    }
    void SetDown(int key, bool down) { m_Down[key] = down; }
    void SetToggled(int key, bool toggled) { m_Toggled[key] = toggled; }
    void MoveCursor(int x, int y) {
        m_CursorX = x;
        m_CursorY = y;
    }
    void SetClientArea(int left, int top, int width, int height) {
        m_Left = left;
        m_Top = top;
        m_Width = width;
        m_Height = height;
    }
    void AddWheel(int steps) { m_Wheel += steps; }
    int GetPollCount() const { return m_Polls; }

    void Poll() override { ++m_Polls; }
    bool IsKeyDown(int key) const override { return key >= 0 && key < 256 && m_Down[key]; }
    bool IsKeyToggled(int key) const override { return key >= 0 && key < 256 && m_Toggled[key]; }
    void GetCursorPosition(int& x, int& y) const override {
        x = m_CursorX;
        y = m_CursorY;
    }
    void SetCursorPosition(int x, int y) override { MoveCursor(x, y); }
    bool GetClientArea(Input::WindowHandle window, int& left, int& top, int& width, int& height) const override {
        if (window == nullptr) return false;
        left = m_Left;
        top = m_Top;
        width = m_Width;
        height = m_Height;
        return true;
    }
    void ShowCursor(bool show) override {
        m_CursorVisible = show;
        ++m_ShowCursorCalls;
    }
    // How many times the cursor was shown or hidden.
    int GetShowCursorCalls() const { return m_ShowCursorCalls; }
    bool IsCursorVisible() const override { return m_CursorVisible; }
    int TakeWheelDelta() override {
        const int steps = m_Wheel;
        m_Wheel = 0;
        return steps;
    }

private:
    bool m_Down[256] = {};
    bool m_Toggled[256] = {};
    int m_CursorX = 0;
    int m_CursorY = 0;
    int m_Left = 0;
    int m_Top = 0;
    int m_Width = 0;
    int m_Height = 0;
    bool m_CursorVisible = true;
    int m_ShowCursorCalls = 0;
    int m_Wheel = 0;
    int m_Polls = 0;
};

} // namespace InputTest
