// Real input for the game: key presses and mouse buttons sent through the X test
// extension by xdotool, as a player's devices would send them, on the test's display.
#pragma once

#include <string>
#include <vector>

namespace EndToEnd {

class XdoTool {
public:
    explicit XdoTool(std::string displayName) : m_Display(std::move(displayName)) {}

    bool MouseDown(int button) const;
    bool MouseUp(int button) const;
    // Keys by their X names ("space", "Escape", "alt+F4"): pressed and held, then released.
    bool KeyDown(const std::string& keys) const;
    bool KeyUp(const std::string& keys) const;
    // Pressed and released at once (a few milliseconds apart): a tap shorter than a frame.
    bool Tap(const std::string& keys) const;
    // `count` taps of the key, `gapMs` milliseconds apart, as a player presses it fast.
    bool Taps(const std::string& key, int count, int gapMs) const;
    // Gives the window the keyboard focus.
    bool Focus(unsigned long window) const;
    // Destroys the window from outside, as a session that ends or a tool that kills
    // windows does: no close request, the window is simply gone.
    bool DestroyWindow(unsigned long window) const;

private:
    bool Run(std::vector<std::string> arguments) const;

    std::string m_Display;
};

} // namespace EndToEnd
