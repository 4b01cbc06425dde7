// Which keys the display holds down, from its own key events: a press of a key already
// held is the display repeating it, whatever the toolkit above makes of it. When a window
// loses the focus the toolkit forgets every held key, so the display's next repeat of a
// key still held reaches the program as a fresh press; this tells the two apart.
#pragma once

#include <cstdint>

union SDL_Event;

namespace PAL {

class KeyHolds {
public:
    // Reads the display's own key events (from SDL_SYSWMEVENT), and the display's held
    // keys when a window gains the focus. Call it after IsRepeatOfHeldKey for each event.
    void OnEvent(const SDL_Event& event);
    // Whether the event before this one was the display's press of a key it already held,
    // so that a key press handled now is that repeat.
    bool IsRepeatOfHeldKey() const { return m_LastPressRepeats; }
    // Lets go of the keys the display itself has up: keys let go while another window had
    // the focus never sent their release here.
    void ResyncFromDisplay(void* display);

private:
    static constexpr int kKeyCodeCount = 256;  // the display's key codes fit a byte
    bool m_Held[kKeyCodeCount] = {};
    bool m_LastPressRepeats = false;
};

} // namespace PAL
