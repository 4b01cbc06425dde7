// A window of the test's own beside or behind the game's, as another program's window on a
// desktop (a terminal, say): it takes the focus from the game when clicked, may show no
// cursor at all, and counts the keys that reach it.
#pragma once

namespace EndToEnd {

class VirtualDisplay;

class OwnWindow {
public:
    // A window of `width` x `height` at (x, y) of the screen, mapped; with `blankCursor`
    // the pointer shows nothing over it. Ready() tells whether it shows.
    OwnWindow(const VirtualDisplay& display, int x, int y, int width, int height, bool blankCursor);
    ~OwnWindow();
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

    bool Ready() const { return m_Ready; }
    unsigned long Id() const { return m_Window; }
    // The key presses that reached the window so far (every event the display sent it
    // until now is read first).
    int KeysReceived();

private:
    const VirtualDisplay& m_Display;
    unsigned long m_Window = 0;
    unsigned long m_Cursor = 0;
    bool m_Ready = false;
    int m_Keys = 0;
};

} // namespace EndToEnd
