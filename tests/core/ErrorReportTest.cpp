// The fatal report of a failed platform call and the message box, through the hook.
#include "core/ErrorReport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// Puts a recording function in place of the message box, so that the buttons, icon and text passed
// on, and the answer handed back, can be checked without a display. A checked platform call goes
// in a fixed order: BeginWin32Call names it and clears the last error, the call may set an error,
// and ReportWin32Failure reports it. A report ends the process, so those cases run as death tests
// in a child process.
struct Shown {
    std::string caption;
    std::string text;
    int icon = -1;
    unsigned buttons = 0;
    int calls = 0;
};
Shown g_Shown;
// SetUp does not reset this, so a test that depends on the answer sets it before showing a box.
unsigned g_Answer = 0;

unsigned RecordingPresenter(const char* caption, const char* text, int icon, unsigned buttons) {
    g_Shown.caption = caption;
    g_Shown.text = text;
    g_Shown.icon = icon;
    g_Shown.buttons = buttons;
    ++g_Shown.calls;
    return g_Answer;
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Shown = Shown();
        // The setter hands back the presenter it replaces. TearDown reinstalls that one, since the
        // tests without this fixture count on the default.
        m_Previous = PAL::SetMessageBoxPresenter(&RecordingPresenter);
    }
    void TearDown() override { PAL::SetMessageBoxPresenter(m_Previous); }
    PAL::MessageBoxPresenter m_Previous = nullptr;
};

TEST_F(MessageBoxTest, ReturnsThePressedButtonOfTheShownSet) {
    // The first three fields go in: the set and icon requested and the button the presenter
    // answers with. The last three are what the presenter must receive and what the caller must
    // get. A set is the sum of its button bits, so 274 is Yes 256 + No 16 + Cancel 2. The fallback
    // 32 can reach a caller whose set lacks it, as with 66.
    struct Case {
        unsigned set;
        int icon;
        unsigned answer;
        unsigned shownSet;
        int shownIcon;
        unsigned result;
    } cases[] = {
        {272, 4, 256, 272, 4, 256},   // Yes/No: Yes
        {272, 4, 16, 272, 4, 16},     // Yes/No: No
        {274, 2, 2, 274, 2, 2},       // Yes/No/Cancel: Cancel
        {72, 3, 8, 72, 3, 8},         // Abort/Retry/Ignore: Ignore
        {72, 3, 0, 72, 3, 0},         // Abort is the bit value 0
        {134, 1, 128, 134, 1, 128},   // Cancel/Try Again/Continue
        {999, 7, 32, 32, 0, 32},      // unknown set: OK alone; unknown icon: none
        {34, 1, 512, 34, 1, 32},      // an answer that is no button of the set reads as OK
        {66, 1, 256, 66, 1, 32},      // Yes is not in Retry/Cancel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        g_Answer = c.answer;
        EXPECT_EQ(PAL::ShowMessageBox("Script Error", "text", c.icon, c.set), c.result);
        EXPECT_EQ(g_Shown.buttons, c.shownSet);
        EXPECT_EQ(g_Shown.icon, c.shownIcon);
        EXPECT_EQ(g_Shown.caption, "Script Error");
    }
}

TEST(MessageBoxDefault, WritesToStandardErrorAndPressesTheFirstButton) {
    // First means first in the box's order, not the lowest bit: 34 gives 32 rather than 2, and 274
    // gives 256. The unknown set 5 falls back to 32.
    struct Case { unsigned set; unsigned first; } cases[] = {
        {32, 32}, {34, 32}, {72, 0}, {274, 256}, {272, 256}, {66, 64}, {134, 2}, {5, 32},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(PAL::ShowMessageBox("Caption", "Body", 1, c.set), c.first) << c.set;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: Body\n");
    }
}

TEST_F(MessageBoxTest, CheckedCallsThatSucceedOrHaveNoErrorCodeReportNothing) {
    BeginWin32Call("SDL_GL_MakeCurrent", "PAL::Window::Create", 10, "PAL_Window");
    ReportWin32Failure(false);
    ReportWin32Failure(true);  // failed, but the last error is 0
    // The reverse of the step before: an error code is set but the call succeeded. A report needs
    // both a failure and a nonzero code.
    PAL::SetLastError(22, "Invalid argument");
    ReportWin32Failure(false);
    EXPECT_EQ(g_Shown.calls, 0);
}

TEST(FatalReport, TextIsFormattedAndCutTo511Characters) {
    char text[512];
    FormatWin32Failure(text, "wglMakeCurrent", 6, "The handle is invalid.", "PAL::Window::Destory", "PAL_Window", 88);
    EXPECT_STREQ(text,
                 "The \"wglMakeCurrent\" function failed with error 6: The handle is invalid.\n"
                 "Enclosing Function: PAL::Window::Destory\nFile: PAL_Window\nLine: 88");

    // The fixed text before the message takes 38 characters, so 473 of the 600 fit and the
    // function, file and line are cut off.
    const std::string longMessage(600, 'm');
    FormatWin32Failure(text, "f", 1, longMessage.c_str(), "g", "h", 1);
    EXPECT_EQ(std::string(text).size(), 511u);
    EXPECT_EQ(std::string(text).substr(0, 40), "The \"f\" function failed with error 1: mm");
}

TEST(LastError, TextDefaultsToTheSystemTextOfTheCode) {
    PAL::SetLastError(ENOENT);
    EXPECT_EQ(PAL::GetLastError(), ENOENT);
    EXPECT_STRNE(PAL::GetLastErrorText(), "");
    PAL::SetLastError(3, "SDL: no such display");
    EXPECT_STREQ(PAL::GetLastErrorText(), "SDL: no such display");
    BeginWin32Call("x", "y", 1, "z");
    EXPECT_EQ(PAL::GetLastError(), 0);
}

// Prints instead of recording, because the parent of a death test sees the child's standard error
// and exit code but not its g_Shown.
unsigned PrintingPresenter(const char* caption, const char* text, int icon, unsigned buttons) {
    std::fprintf(stderr, "[box %s|icon %d|buttons %u]%s[/box]\n", caption, icon, buttons, text);
    return 32;
}

// The carriage return and line feed in the error text each become a space, hence the two spaces in
// the expected message.
TEST(FatalReportDeathTest, ShowsTheReportAndExitsWithTheErrorCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The checked call stands on the line after BeginWin32Call: 41 + 1.
    EXPECT_EXIT(
        {
            PAL::SetMessageBoxPresenter(&PrintingPresenter);
            BeginWin32Call("wglMakeCurrent", "PAL::Window::Destory", 41, "PAL_Window");
            PAL::SetLastError(5, "Access is\r\ndenied.");
            ReportWin32Failure(true);
            std::fprintf(stderr, "returned\n");
        },
        testing::ExitedWithCode(5),
        "\\[box Error\\|icon 3\\|buttons 32\\]The \"wglMakeCurrent\" function failed with error 5: Access is  denied\\.\n"
        "Enclosing Function: PAL::Window::Destory\nFile: PAL_Window\nLine: 42\\[/box\\]");
}

// An exit status keeps only the low eight bits, so 256 would arrive as 0.
TEST(FatalReportDeathTest, AnErrorCodeThatWouldReadAsSuccessExitsWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BeginWin32Call("f", "g", 1, "h");
            PAL::SetLastError(256, "wrapped");
            ReportWin32Failure(true);
        },
        testing::ExitedWithCode(1), "The \"f\" function failed with error 256: wrapped");
}

} // namespace

namespace {

// The anchors at both ends make the pattern cover the whole output, so a second copy or a caption
// in front would fail.
TEST(FatalReportDeathTest, WithoutADisplayTheReportIsWrittenOnceToStandardError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PAL::SetMessageBoxPresenter(nullptr);  // the default: standard error only
            BeginWin32Call("f", "g", 1, "h");
            PAL::SetLastError(7, "x");
            ReportWin32Failure(true);
        },
        testing::ExitedWithCode(7), "^The \"f\" function failed with error 7: x\nEnclosing Function: g\nFile: h\nLine: 2\n$");
}

} // namespace
