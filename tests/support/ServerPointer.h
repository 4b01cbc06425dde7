// Where the X server has the pointer, as another client reads it (xdotool): the tests'
// view of the pointer, which the program under test cannot fake.
#pragma once

#include <cstdio>

namespace TestSupport {

// False when it cannot be read.
inline bool ReadServerPointer(int& x, int& y) {
    FILE* pipe = popen("xdotool getmouselocation --shell 2>/dev/null", "r");
    if (pipe == nullptr) return false;
    bool haveX = false, haveY = false;
    char line[128];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        if (std::sscanf(line, "X=%d", &x) == 1) haveX = true;
        if (std::sscanf(line, "Y=%d", &y) == 1) haveY = true;
    }
    pclose(pipe);
    return haveX && haveY;
}

} // namespace TestSupport
