// Polling, settling, client-area conversion and the network and replay forms of the mouse.
#include "input/MouseImp.h"

#include "input/VirtualKeys.h"

#include <cstdint>
#include <limits>

namespace Input {

namespace {

constexpr int kButtonCount = 3;
// Virtual keys of buttons 0 (left), 1 (middle), 2 (right).
constexpr int kButtonKeys[kButtonCount] = {kVkLeftButton, kVkMiddleButton, kVkRightButton};

// The cursor position seen by the last settling check of any mouse.
bool s_HaveSeenPosition = false;
std::int32_t s_SeenX = 0;
std::int32_t s_SeenY = 0;

// Positions from replays, peers and scripts may lie anywhere in the int range: offsets
// from the window's edges are taken in 64 bits, where they cannot overflow.
std::int64_t Clamp(std::int64_t value, std::int64_t low, std::int64_t high) {
    if (value > high) value = high;
    if (value < low) value = low;
    return value;
}

int ClampToInt(std::int64_t value) {
    return static_cast<int>(
        Clamp(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// No window's client area is wider or taller than 16-bit sizes allow; a peer's position
// is held to it when this process has no window to measure.
constexpr std::int64_t kMaxClientExtent = 1 << 16;

struct ClientArea {
    int left = 0, top = 0, width = 0, height = 0;
};

bool GetClientArea(WindowHandle window, ClientArea& area) {
    return window != nullptr && GetInputSource().GetClientArea(window, area.left, area.top, area.width, area.height);
}

} // namespace

MouseImp::MouseImp(int mode) : m_Mode(mode), m_Settling(true) {
    int x = 0;
    int y = 0;
    GetInputSource().GetCursorPosition(x, y);
    m_CursorX = m_LastX = x;
    m_CursorY = m_LastY = y;
}

MouseImp::MouseImp(lua_State*) {}

MouseImp::~MouseImp() {
    // The process-wide pointer is not counted; never leave it dangling.
    if (GetInstance() == this) SetInstance(nullptr);
}

void MouseImp::Update() {
    if (m_Mode != kLocal) return;

    InputSource& source = GetInputSource();
    source.Poll();
    source.PollPointer();

    if (m_Settling) {
        // The position compared is the one read at construction or reset; a mouse settles
        // once that matches what the previous check saw and no button is held.
        if (!s_HaveSeenPosition) {
            s_HaveSeenPosition = true;
            s_SeenX = m_CursorX;
            s_SeenY = m_CursorY;
        }
        const bool differs = m_CursorX != s_SeenX || m_CursorY != s_SeenY;
        s_SeenX = m_CursorX;
        s_SeenY = m_CursorY;
        bool anyButton = false;
        for (int key : kButtonKeys) anyButton = anyButton || source.IsKeyDown(key);
        if (differs || anyButton) return;
        m_Settling = false;
    }

    m_ChangedButtons.clear();
    m_ChangedRecords.clear();

    int x = 0;
    int y = 0;
    source.GetCursorPosition(x, y);
    m_Moved = x != m_LastX || y != m_LastY;
    m_CursorX = m_LastX = x;
    m_CursorY = m_LastY = y;

    // Once one button is listed, every later one is listed too, whatever its state.
    bool listing = false;
    for (int button = 0; button < kButtonCount; ++button) {
        const bool changed = AdvanceKeyRecord(m_Buttons[button], source.IsKeyDown(kButtonKeys[button]));
        if (changed || listing) {
            listing = true;
            m_ChangedButtons.push_back(static_cast<std::uint8_t>(button));
            m_ChangedRecords.push_back(m_Buttons[button]);
        }
    }
}

void MouseImp::SetPosition(int x, int y) {
    ClientArea area;
    if (!GetClientArea(m_Window, area)) return;
    const int screenX = ClampToInt(std::int64_t{area.left} + x);
    const int screenY = ClampToInt(std::int64_t{area.top} + (std::int64_t{area.height} - 1 - y));
    GetInputSource().SetCursorPosition(screenX, screenY);
    m_CursorX = screenX;
    m_CursorY = screenY;
}

Math::Point2D MouseImp::GetPosition() {
    int x = 0;
    int y = 0;
    GetPositionXY(x, y);
    return Math::Point2D(static_cast<float>(x), static_cast<float>(y));
}

void MouseImp::GetPositionXY(int& x, int& y) {
    if (m_Mode == kNetwork) {
        x = m_NetworkState.x;
        y = m_NetworkState.y;
        return;
    }
    x = 0;
    y = 0;
    ClientArea area;
    if (!GetClientArea(m_Window, area)) return;
    const std::int64_t clientX = std::int64_t{m_CursorX} - area.left;
    const std::int64_t clientY = std::int64_t{m_CursorY} - area.top;
    const std::int64_t bottom = std::int64_t{area.height} - 1;
    x = static_cast<int>(Clamp(clientX, 0, std::int64_t{area.width} - 1));
    y = static_cast<int>(Clamp(bottom - clientY, 0, bottom));
}

int MouseImp::GetPositionX() {
    int x = 0, y = 0;
    GetPositionXY(x, y);
    return x;
}

int MouseImp::GetPositionY() {
    int x = 0, y = 0;
    GetPositionXY(x, y);
    return y;
}

bool MouseImp::IsInWindow() {
    if (m_Mode == kNetwork) return m_NetworkState.inWindow;
    ClientArea area;
    if (!GetClientArea(m_Window, area)) return false;
    const std::int64_t clientX = std::int64_t{m_CursorX} - area.left;
    const std::int64_t clientY = std::int64_t{m_CursorY} - area.top;
    return clientX >= 0 && clientX < area.width && clientY >= 0 && clientY < area.height;
}

const KeyRecord* MouseImp::FindButton(int button) const {
    if (button < 0 || button >= kButtonCount) return nullptr;
    return &m_Buttons[button];
}

bool MouseImp::IsPressed(int button) {
    const KeyRecord* record = FindButton(button);
    return record != nullptr && record->pressed != 0;
}

bool MouseImp::IsTriggered(int button) {
    const KeyRecord* record = FindButton(button);
    return record != nullptr && record->triggered != 0;
}

bool MouseImp::IsDown(int button) {
    const KeyRecord* record = FindButton(button);
    return record != nullptr && record->down != 0;
}

bool MouseImp::IsUp(int button) {
    const KeyRecord* record = FindButton(button);
    return record != nullptr && record->up != 0;
}

void MouseImp::ShowCursor(bool show) {
    if (m_Mode == kNetwork) return;
    GetInputSource().ShowCursor(show);
}

bool MouseImp::IsCursorVisible() {
    if (m_Mode == kNetwork) return m_NetworkState.cursorVisible;
    return GetInputSource().IsCursorVisible();
}

void MouseImp::SetWindow(WindowHandle window) {
    if (m_Mode == kNetwork) return;
    m_Window = window;
}

WindowHandle MouseImp::GetWindow() {
    return m_Mode == kNetwork ? nullptr : m_Window;
}

void MouseImp::Reset() {
    if (m_Mode != kLocal) return;
    m_Moved = false;
    int x = 0;
    int y = 0;
    GetInputSource().GetCursorPosition(x, y);
    m_CursorX = m_LastX = x;
    m_CursorY = m_LastY = y;
    for (KeyRecord& record : m_Buttons) record = KeyRecord();
    m_Settling = true;
}

void MouseImp::ApplyNetworkState(const void* data, int byteSize) {
    if (m_Mode != kNetwork || data == nullptr || byteSize != kNetworkStateSize) return;
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
    for (int button = 0; button < kButtonCount; ++button) {
        m_NetworkState.buttons[button] = ReadKeyRecord(bytes + button * kKeyRecordSize);
    }
    // A peer packs its clamped client position; whatever arrives is held to the game
    // window's client area (the peer runs the same window), so the position keeps the
    // local mouse's promise of lying inside it.
    std::int64_t highestX = kMaxClientExtent - 1;
    std::int64_t highestY = kMaxClientExtent - 1;
    ClientArea area;
    Mouse* local = GetInstance();
    if (local != nullptr && GetClientArea(local->GetWindow(), area)) {
        highestX = std::int64_t{area.width} - 1;
        highestY = std::int64_t{area.height} - 1;
    }
    m_NetworkState.x = ClampToInt(Clamp(ReadInt32LittleEndian(bytes + 16), 0, highestX));
    m_NetworkState.y = ClampToInt(Clamp(ReadInt32LittleEndian(bytes + 20), 0, highestY));
    m_NetworkState.inWindow = bytes[24] != 0;
    m_NetworkState.moved = bytes[25] != 0;
    m_NetworkState.cursorVisible = bytes[26] != 0;

    m_Moved = m_NetworkState.moved;
    for (int button = 0; button < kButtonCount; ++button) m_Buttons[button] = m_NetworkState.buttons[button];
}

void MouseImp::PackNetworkState(const void*& data, int& byteSize) {
    data = nullptr;
    byteSize = 0;
    if (m_Mode != kLocal) return;

    for (int button = 0; button < kButtonCount; ++button) m_NetworkState.buttons[button] = m_Buttons[button];
    m_NetworkState.cursorVisible = IsCursorVisible();
    m_NetworkState.inWindow = IsInWindow();
    m_NetworkState.moved = IsMoved();
    int x = 0, y = 0;
    GetPositionXY(x, y);
    m_NetworkState.x = x;
    m_NetworkState.y = y;

    std::uint8_t* out = m_NetworkBytes;
    for (int button = 0; button < kButtonCount; ++button) {
        WriteKeyRecord(m_NetworkState.buttons[button], out + button * kKeyRecordSize);
    }
    out[15] = 0;
    WriteInt32LittleEndian(m_NetworkState.x, out + 16);
    WriteInt32LittleEndian(m_NetworkState.y, out + 20);
    out[24] = m_NetworkState.inWindow ? 1 : 0;
    out[25] = m_NetworkState.moved ? 1 : 0;
    out[26] = m_NetworkState.cursorVisible ? 1 : 0;
    out[27] = 0;

    data = m_NetworkBytes;
    byteSize = kNetworkStateSize;
}

bool MouseImp::GetReplaySnapshot(MousePositionRecord& position, std::vector<std::uint8_t>& buttons,
                                 std::vector<KeyRecord>& records) {
    position.lastX = m_LastX;
    position.lastY = m_LastY;
    position.moved = m_Moved;
    position.x = m_CursorX;
    position.y = m_CursorY;
    // While the mouse settles after a reset the game sees no button, and the lists are
    // those of an update before the reset (see KeyboardImp::GetReplaySnapshot).
    if (m_Settling || m_ChangedButtons.empty()) return m_Moved;
    buttons = m_ChangedButtons;
    records = m_ChangedRecords;
    return true;
}

void MouseImp::ApplyReplaySnapshot(const MousePositionRecord& position, const std::vector<std::uint8_t>& buttons,
                                   const std::vector<KeyRecord>& records) {
    // A replay file may hold any position. It is held to one pixel beyond each edge of
    // the client area: every position out there reads the same (clamped, not in the
    // window) as the recorded one, and none lies far enough out to overflow.
    std::int64_t x = position.x;
    std::int64_t y = position.y;
    ClientArea area;
    if (GetClientArea(m_Window, area)) {
        x = Clamp(x, std::int64_t{area.left} - 1, std::int64_t{area.left} + area.width);
        y = Clamp(y, std::int64_t{area.top} - 1, std::int64_t{area.top} + area.height);
    }
    m_CursorX = ClampToInt(x);
    m_CursorY = ClampToInt(y);
    m_Moved = m_CursorX != m_LastX || m_CursorY != m_LastY;
    m_LastX = m_CursorX;
    m_LastY = m_CursorY;
    for (KeyRecord& record : m_Buttons) record = KeyRecord();
    // The two lists come from a file and may disagree in length: only pairs apply.
    const std::size_t count = buttons.size() < records.size() ? buttons.size() : records.size();
    for (std::size_t index = 0; index < count; ++index) {
        if (buttons[index] < kButtonCount) m_Buttons[buttons[index]] = records[index];
    }
}

KeyRecord MouseImp::GetButtonRecord(int button) const {
    const KeyRecord* record = FindButton(button);
    return record != nullptr ? *record : KeyRecord();
}

} // namespace Input
