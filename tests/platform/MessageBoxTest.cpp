// The display's message-box presenter without a display: the text goes to standard error.
#include "platform/MessageBox.h"

#include "core/ErrorReport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(MessageBoxTest, WithoutADisplayFallsBackToStandardErrorAndTheDefaultAnswer) {
    const char* display = std::getenv("DISPLAY");
    // Copied before the variable is unset, since the pointer from getenv need not stay valid once
    // the environment changes.
    const std::string saved = display != nullptr ? display : "";
    // Both variables go before the presenter is installed and used, so neither step can find a
    // display.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    PAL::InstallMessageBoxPresenter();
    testing::internal::CaptureStderr();
    const unsigned yesNo = PAL::ShowMessageBox("Question", "Save the game?", PAL::IconQuestion, PAL::ButtonsYesNo);
    const unsigned retry = PAL::ShowMessageBox("Script Error", "bad script", PAL::IconError, PAL::ButtonsRetryCancel);
    const std::string output = testing::internal::GetCapturedStderr();
    PAL::SetMessageBoxPresenter(nullptr);
    // A DISPLAY that was unset stays unset instead of coming back as an empty string.
    if (display != nullptr) setenv("DISPLAY", saved.c_str(), 1);

    EXPECT_EQ(yesNo, static_cast<unsigned>(PAL::ButtonYes));
    EXPECT_EQ(retry, static_cast<unsigned>(PAL::ButtonRetry));
    // Only the message texts are looked for; the titles and the layout around them are left open.
    EXPECT_NE(output.find("Save the game?"), std::string::npos);
    EXPECT_NE(output.find("bad script"), std::string::npos);
}

} // namespace
