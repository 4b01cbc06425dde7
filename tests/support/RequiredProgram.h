// Tests that drive an outside program (xdotool, xprop) say what they need through one check:
// a missing program skips the test on a developer's machine, and fails it in CI, where
// scripts/install-deps.sh installed it and a skip would pass a run that tested nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace TestSupport {

// True when the shell finds `program` on the PATH.
inline bool HasProgram(const std::string& program) {
    return std::system(("command -v '" + program + "' > /dev/null 2>&1").c_str()) == 0;
}

// CI sets CI=true; an empty value, "0" or "false" is a developer's machine.
inline bool RunningInCI() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0' && std::strcmp(ci, "0") != 0 && std::strcmp(ci, "false") != 0;
}

inline std::string MissingProgram(const std::string& program, const std::string& package) {
    return program + " is missing: it comes with the Debian package " + package +
           ", which scripts/install-deps.sh installs";
}

} // namespace TestSupport

// Ends the test when `program` (from the Debian package `package`) is not on the PATH: a
// failure when RunningInCI(), a skip elsewhere.
#define REQUIRE_PROGRAM(program, package)                                                 \
    do {                                                                                  \
        if (!::TestSupport::HasProgram(program)) {                                        \
            const std::string missing_ = ::TestSupport::MissingProgram(program, package); \
            if (::TestSupport::RunningInCI()) {                                           \
                FAIL() << missing_ << " (CI fails a test whose program is missing)";      \
            } else {                                                                      \
                GTEST_SKIP() << missing_;                                                 \
            }                                                                             \
        }                                                                                 \
    } while (0)
