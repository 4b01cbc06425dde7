// A window of the test's own that stands for a terminal behind the game: it can take the
// keyboard's focus and counts every key that reaches it.
#pragma once

#include <string>

struct _XDisplay;

namespace EndToEnd {

class KeyRecordingWindow {
public:
    // Opens its own connection to the display and shows a window of the given size at its
    // top-left corner; Ready() tells whether it worked.
    KeyRecordingWindow(const std::string& displayName, int width, int height);
    ~KeyRecordingWindow();
    KeyRecordingWindow(const KeyRecordingWindow&) = delete;
    KeyRecordingWindow& operator=(const KeyRecordingWindow&) = delete;

    bool Ready() const { return m_Window != 0; }
    unsigned long Id() const { return m_Window; }
    // The key presses that reached the window so far (every event the display sent it
    // until now is read first).
    int KeysReceived();

private:
    ::_XDisplay* m_Display = nullptr;
    unsigned long m_Window = 0;
    int m_Keys = 0;
};

} // namespace EndToEnd
