// The mouse: cursor and button polling with a settling phase after creation and reset,
// client-area positions, and the 28-byte network state.
#pragma once

#include "input/Mouse.h"
#include "input/ScriptMethods.h"

struct lua_State;

namespace Input {

class MouseImp : public Mouse {
public:
    enum Mode : std::int32_t { kLocal = 0, kNetwork = 1 };

    // Network state, little-endian: left, middle and right records (5 bytes each), one
    // reserved byte, int32 x, int32 y, in-window, moved, cursor-visible, one reserved byte.
    static constexpr int kNetworkStateSize = 28;

    explicit MouseImp(int mode);
    // The constructor scripts use: everything zero (a local mouse without a window that
    // does not settle).
    explicit MouseImp(lua_State* state);
    ~MouseImp() override;

    int PushToLua(lua_State* state) override;
    std::size_t GetSize() const override { return sizeof(MouseImp); }

    void Update() override;
    void SetPosition(int x, int y) override;
    Math::Point2D GetPosition() override;
    void GetPositionXY(int& x, int& y) override;
    int GetPositionX() override;
    int GetPositionY() override;
    bool IsInWindow() override;
    bool IsMoved() override { return m_Moved; }
    bool IsPressed(int button) override;
    bool IsTriggered(int button) override;
    bool IsDown(int button) override;
    bool IsUp(int button) override;
    void ShowCursor(bool show) override;
    bool IsCursorVisible() override;
    void SetWindow(WindowHandle window) override;
    WindowHandle GetWindow() override;
    void Reset() override;
    // The peer's position is held to the game window's client area (the published local
    // mouse's window; without one, to the largest client area a window can have).
    void ApplyNetworkState(const void* data, int byteSize) override;
    // The data is this mouse's own buffer, valid until its next pack.
    void PackNetworkState(const void*& data, int& byteSize) override;
    bool GetReplaySnapshot(MousePositionRecord& position, std::vector<std::uint8_t>& buttons,
                           std::vector<KeyRecord>& records) override;
    // The recorded position is held to one pixel beyond each edge of the client area.
    void ApplyReplaySnapshot(const MousePositionRecord& position, const std::vector<std::uint8_t>& buttons,
                             const std::vector<KeyRecord>& records) override;

    int GetMode() const { return m_Mode; }
    bool IsSettling() const { return m_Settling; }
    const MouseNetworkState& GetNetworkState() const { return m_NetworkState; }
    KeyRecord GetButtonRecord(int button) const;

    // Script methods (the mouse at stack index 1, arguments from 2; each returns the
    // number of results).
    int ScriptGetPosition(lua_State* state);
    int ScriptGetPositionX(lua_State* state);
    int ScriptGetPositionY(lua_State* state);
    int ScriptIsInWindow(lua_State* state);
    int ScriptIsMoved(lua_State* state);
    int ScriptIsCursorVisible(lua_State* state);
    INPUT_STATE_SCRIPT_METHODS(LUA_METHOD_DECLARATION, MouseImp)

    // The script-visible methods in their table order, ended by a null name.
    static const LuaMethodEntry<MouseImp> s_ScriptMethods[];

private:
    const KeyRecord* FindButton(int button) const;
    int ScriptButtonQuery(lua_State* state, bool (MouseImp::*query)(int));

    MouseNetworkState m_NetworkState;
    std::uint8_t m_NetworkBytes[kNetworkStateSize] = {};
    KeyRecord m_Buttons[3];
    std::int32_t m_Mode = kLocal;
    std::int32_t m_LastX = 0;
    std::int32_t m_LastY = 0;
    WindowHandle m_Window = nullptr;
    bool m_Settling = false;
    bool m_Moved = false;
    std::int32_t m_CursorX = 0;
    std::int32_t m_CursorY = 0;
    std::vector<std::uint8_t> m_ChangedButtons;
    std::vector<KeyRecord> m_ChangedRecords;
};

} // namespace Input
