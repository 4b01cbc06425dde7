// The input source of the machine, over SDL: keys from SDL's key events mapped to
// virtual-key numbers and taken an update at a time (a press and its release between two
// frames reach the keyboard in two updates, so no tap is lost), lock keys from SDL's modifier state, the cursor and buttons from
// the window's own pointer events, the wheel from SDL's wheel events.
#pragma once

#include "input/InputSource.h"
#include "input/PointerTracker.h"
#include "platform/CursorHold.h"
#include "platform/KeyHolds.h"

#include <cstdint>
#include <deque>

union SDL_Event;

namespace PAL {

// The virtual-key number of an SDL key (SDL_Keycode, SDL_Scancode), 0 when it has none.
// Letters, digits and the punctuation keys go by the keycode, so they follow the layout;
// keys that type no such character go by their keycode's scancode, and character keys of
// other layouts by the position (scancode) they sit at.
int VirtualKeyFromSdlKey(std::int32_t keycode, int scancode);

class SdlInput : public Input::InputSource {
public:
    // Registers with the event pump; the process-wide one lives until exit.
    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Key, pointer, focus and wheel events update the tracked state.
    void HandleEvent(const SDL_Event& event);

    void Poll() override;
    void PollPointer() override;
    void PollKeys() override;
    bool IsKeyDown(int virtualKey) const override;
    bool IsKeyToggled(int virtualKey) const override;
    void GetCursorPosition(int& x, int& y) const override;
    void SetCursorPosition(int x, int y) override;
    void HoldCursorOnPicture() override;
    // Puts the held cursor back, else reads it again, in CursorWindow().
    void RereadCursor() override;
    // The key events waiting now and those the next pump brings are folded at the next
    // key poll.
    void FoldKeysPressedDuringModeChange() override;
    bool GetClientArea(Input::WindowHandle window, int& left, int& top, int& width, int& height) const override;
    void ShowCursor(bool show) override;
    bool IsCursorVisible() const override;
    int TakeWheelDelta() override;

private:
    struct KeyEvent {
        int scancode;
        std::uint8_t key;  // the virtual key pressed, 0 for a release
    };

    static void OnEvent(const SDL_Event& event, void* user);
    void QueueKey(int scancode, std::uint8_t key);
    void TakeKey(const KeyEvent& event);
    // Each key's waiting presses folded to their parity (FoldKeysPressedDuringModeChange).
    void FoldPendingKeys();
    void CopyButtons();
    // The window the cursor is placed and read again in: the one the pointer was last seen
    // in while it lives, else the main window (null without one).
    Input::WindowHandle CursorWindow() const;
    // The system's pointer, in the client area of `window` (a live window), taken as the
    // pointer's place at once: events still waiting were measured where the window was.
    void RereadCursorIn(Input::WindowHandle window);
    // The pointer held over the picture put back over its pixel (CursorHold::Place) and
    // taken as the pointer's place; false when none is held.
    bool PlaceHeldCursor(bool endIfMoved);
    static constexpr int kScancodeCount = 512;  // SDL_NUM_SCANCODES

    std::uint8_t m_KeyOfScancode[kScancodeCount] = {};  // virtual key held by each scancode as taken, 0 up
    std::uint8_t m_LatestKeyOfScancode[kScancodeCount] = {};  // the same once every queued event is taken
    std::deque<KeyEvent> m_PendingKeys;
    bool m_FoldPendingKeys = false;
    bool m_Down[256] = {};
    bool m_CapsLock = false;
    bool m_NumLock = false;
    bool m_ScrollLock = false;
    int m_Wheel = 0;
    Input::PointerTracker m_Pointer;
    KeyHolds m_KeyHolds;
    CursorHold m_CursorHold;
};

// The process-wide SDL input source (created on first use).
SdlInput& GetSdlInput();

} // namespace PAL
