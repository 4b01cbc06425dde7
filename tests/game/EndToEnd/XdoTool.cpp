/*
 * Turns each input request into one xdotool command on the test's display: the public methods
 * build its arguments, and Run adds the program name and DISPLAY and returns true when RunCommand
 * gives 0.
 */
#include "XdoTool.h"

#include "ChildProcess.h"

namespace EndToEnd {

bool XdoTool::Run(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    return RunCommand(arguments, {"DISPLAY=" + m_Display}) == 0;
}

bool XdoTool::MouseDown(int button) const { return Run({"mousedown", std::to_string(button)}); }
bool XdoTool::MouseUp(int button) const { return Run({"mouseup", std::to_string(button)}); }
bool XdoTool::KeyDown(const std::string& keys) const { return Run({"keydown", keys}); }
bool XdoTool::KeyUp(const std::string& keys) const { return Run({"keyup", keys}); }
bool XdoTool::Tap(const std::string& keys) const { return Run({"key", "--delay", "5", keys}); }

// Repeats the key within one command, so xdotool's own delay sets the gap and no process has to
// start between two taps.
bool XdoTool::Taps(const std::string& key, int count, int gapMs) const {
    std::vector<std::string> arguments{"key", "--delay", std::to_string(gapMs)};
    for (int tap = 0; tap < count; ++tap) arguments.push_back(key);
    return Run(arguments);
}

bool XdoTool::Focus(unsigned long window) const {
    return Run({"windowfocus", "--sync", std::to_string(window)});
}

bool XdoTool::DestroyWindow(unsigned long window) const { return Run({"windowclose", std::to_string(window)}); }

} // namespace EndToEnd
