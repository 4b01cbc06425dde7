// The check a test makes for the outside program it runs: the test goes on where the
// program is on the PATH; elsewhere it ends, failed in CI and skipped on a developer's
// machine, with a message naming the program and its package.
#include "tests/support/RequiredProgram.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

void CheckFor(const char* program, bool& wentOn) {
    REQUIRE_PROGRAM(program, "some-package");
    wentOn = true;
}

// Sets CI (unset for nullptr) for its lifetime and puts back what it was.
class CiVariable {
public:
    explicit CiVariable(const char* value) {
        const char* before = std::getenv("CI");
        m_Had = before != nullptr;
        if (m_Had) m_Before = before;
        if (value != nullptr)
            setenv("CI", value, 1);
        else
            unsetenv("CI");
    }
    ~CiVariable() {
        if (m_Had)
            setenv("CI", m_Before.c_str(), 1);
        else
            unsetenv("CI");
    }

private:
    bool m_Had = false;
    std::string m_Before;
};

TEST(RequiredProgram, GoesOnWhereThereFailsInCiAndSkipsElsewhere) {
    using Type = testing::TestPartResult::Type;
    const char* const kMissing = "no-such-program-RequiredProgramTest";
    struct Case {
        const char* program;
        const char* ci;  // nullptr: unset
        bool wentOn;
        Type reported;  // when it did not go on
    } cases[] = {
        {"sh", "true", true, Type::kSuccess},
        {"sh", nullptr, true, Type::kSuccess},
        {kMissing, "true", false, Type::kFatalFailure},
        {kMissing, "1", false, Type::kFatalFailure},
        {kMissing, nullptr, false, Type::kSkip},
        {kMissing, "", false, Type::kSkip},
        {kMissing, "false", false, Type::kSkip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " with CI=" + (c.ci != nullptr ? c.ci : "(unset)"));
        testing::TestPartResultArray reported;
        bool wentOn = false;
        {
            const CiVariable ci(c.ci);
            const testing::ScopedFakeTestPartResultReporter reporter(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reported);
            CheckFor(c.program, wentOn);
        }
        EXPECT_EQ(wentOn, c.wentOn);
        if (c.wentOn) {
            EXPECT_EQ(reported.size(), 0);
            continue;
        }
        ASSERT_EQ(reported.size(), 1);
        EXPECT_EQ(reported.GetTestPartResult(0).type(), c.reported);
        const std::string message = reported.GetTestPartResult(0).message();
        EXPECT_NE(message.find(kMissing), std::string::npos) << message;
        EXPECT_NE(message.find("some-package"), std::string::npos) << message;
    }
}

} // namespace
