// The game's controls as a player reads them: the keys' caps and what they do. The about
// screen's credits and the tutorial's signs are both drawn from this one table, so the
// two cannot tell a player different things.
#pragma once

#include <string>
#include <vector>

namespace Content {

struct ControlText {
    const char* caps[2];  // the caps to press; the second is null when one key does it
    const char* action;   // a word or two, as a sign shows it
};

// Single letters and "Space", "Esc", "F12" are keys; "Mouse" is moving the pointer and
// "Left click" its left button.
inline constexpr ControlText kControlTexts[] = {
    {{"W", nullptr}, "wake up"},
    {{"A", "D"}, "walk"},
    {{"W", "Space"}, "jump"},
    {{"S", nullptr}, "squat to eat"},
    {{"S", nullptr}, "squat to pick up the spear"},
    {{"Mouse", nullptr}, "aim"},
    {{"Left click", nullptr}, "throw the spear"},
    {{"Z", nullptr}, "sleep"},
    {{"Esc", nullptr}, "pause"},
    {{"F12", nullptr}, "full screen"},
};

// The tutorial's signs: the picture each is drawn to and the controls it shows, by their
// action; the second is null on a sign of one control.
struct TutorialSign {
    const char* picture;
    const char* actions[2];
};

inline constexpr TutorialSign kTutorialSigns[] = {
    {"sign_pause", {"pause", nullptr}},
    {"sign_wake", {"wake up", nullptr}},
    {"sign_walk", {"walk", nullptr}},
    {"sign_eat", {"squat to eat", nullptr}},
    {"sign_pick", {"squat to pick up the spear", nullptr}},
    {"sign_jump", {"jump", nullptr}},
    {"sign_throw", {"aim", "throw the spear"}},
};

// The control of that action; null when the table has none.
inline const ControlText* FindControl(const char* action) {
    for (const ControlText& control : kControlTexts)
        if (std::string(control.action) == action) return &control;
    return nullptr;
}

// "A / D: walk", one line of the credits.
inline std::string ControlLine(const ControlText& control) {
    std::string line = control.caps[0];
    if (control.caps[1] != nullptr) line += std::string(" / ") + control.caps[1];
    return line + ": " + control.action;
}

// The lines of the credits that scroll up the about screen; "" is a gap.
inline std::vector<std::string> CreditLines() {
    std::vector<std::string> lines = {
        "VARDELUNE", "", "A small game of a hunter", "in a moonlit vale.", "",
        "Made by the team of", "Orrowmere Studio", "", "Design, pictures, sounds", "and music: the studio", "",
        "Built on the Kelvane engine", "", "Keys",
    };
    for (const ControlText& control : kControlTexts) lines.push_back(ControlLine(control));
    lines.push_back("");
    lines.push_back("Thank you for playing!");
    return lines;
}

} // namespace Content
