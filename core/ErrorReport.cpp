// The fatal report of a failed platform call, and the message box presenter hook.
#include "core/ErrorReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace PAL {

namespace {

// Code and text are kept per thread, so an error on one thread does not replace the one another is
// about to report.
thread_local int t_LastError = 0;
thread_local char t_LastErrorText[256] = "";

MessageBoxPresenter g_Presenter = &DefaultMessageBoxPresenter;

// Only the listed sums pass: 48 (No + OK) consists of valid button bits but is not a set, so it
// gives false.
bool IsKnownSet(unsigned set) {
    switch (set) {
    case ButtonsOKCancel:
    case ButtonsAbortRetryIgnore:
    case ButtonsYesNoCancel:
    case ButtonsYesNo:
    case ButtonsRetryCancel:
    case ButtonsCancelTryAgainContinue:
    case ButtonsOK:
        return true;
    default:
        return false;
    }
}

} // namespace

void SetLastError(int code, const char* text) {
    t_LastError = code;
    if (code != 0 && (text == nullptr || text[0] == '\0')) text = std::strerror(code);
    // The "%s" format keeps percent signs in the text literal, and text beyond 255 characters is
    // cut.
    std::snprintf(t_LastErrorText, sizeof t_LastErrorText, "%s", text != nullptr ? text : "");
}

int GetLastError() { return t_LastError; }

const char* GetLastErrorText() { return t_LastErrorText; }

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    MessageBoxPresenter previous = g_Presenter;
    // Null is never stored, so ShowMessageBox can call the presenter without a check.
    g_Presenter = presenter != nullptr ? presenter : &DefaultMessageBoxPresenter;
    return previous;
}

MessageBoxPresenter GetMessageBoxPresenter() { return g_Presenter; }

// Only the returned number of entries is written; the rest of the array keeps its old content and
// must not be read.
int GetMessageBoxButtons(unsigned buttonSet, unsigned (&buttons)[3]) {
    switch (buttonSet) {
    case ButtonsOKCancel:
        buttons[0] = ButtonOK, buttons[1] = ButtonCancel;
        return 2;
    case ButtonsAbortRetryIgnore:
        buttons[0] = ButtonAbort, buttons[1] = ButtonRetry, buttons[2] = ButtonIgnore;
        return 3;
    case ButtonsYesNoCancel:
        buttons[0] = ButtonYes, buttons[1] = ButtonNo, buttons[2] = ButtonCancel;
        return 3;
    case ButtonsYesNo:
        buttons[0] = ButtonYes, buttons[1] = ButtonNo;
        return 2;
    case ButtonsRetryCancel:
        buttons[0] = ButtonRetry, buttons[1] = ButtonCancel;
        return 2;
    case ButtonsCancelTryAgainContinue:
        buttons[0] = ButtonCancel, buttons[1] = ButtonTryAgain, buttons[2] = ButtonContinue;
        return 3;
    default:
        buttons[0] = ButtonOK;
        return 1;
    }
}

unsigned DefaultMessageBoxPresenter(const char* caption, const char* text, int, unsigned buttons) {
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
    std::fflush(stderr);
    unsigned shown[3];
    GetMessageBoxButtons(buttons, shown);
    // Every set fills at least the first entry, so it can be read without looking at the count.
    return shown[0];
}

unsigned ShowMessageBox(const char* caption, const char* text, int icon, unsigned buttonSet) {
    if (!IsKnownSet(buttonSet)) buttonSet = ButtonsOK;
    if (icon < IconInformation || icon > IconQuestion) icon = IconNone;
    // Presenters get non-null strings, a known icon and a known set, whatever the caller passed.
    const unsigned pressed = g_Presenter(caption != nullptr ? caption : "", text != nullptr ? text : "", icon, buttonSet);

    unsigned shown[3];
    const int count = GetMessageBoxButtons(buttonSet, shown);
    for (int i = 0; i < count; ++i) {
        // Compared button by button because ButtonAbort is 0 and a bit test could not find it. For
        // Yes/No, a result of 2 (Cancel) matches neither 256 nor 16, so OK is returned although it
        // was not shown.
        if (shown[i] == pressed) return pressed;
    }
    return ButtonOK;
}

} // namespace PAL

namespace {

// One reporting thread (the main thread) is assumed, as for the call sites.
const char* g_Function = "";
const char* g_EnclosingFunction = "";
const char* g_File = "";
int g_Line = 0;

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

} // namespace

// Keeps the pointers without copying the text, so the strings must stay valid until the report is
// written. A second call before the report replaces the first one's details.
void BeginWin32Call(const char* function, const char* enclosingFunction, int line, const char* file) {
    g_Function = OrEmpty(function);
    g_EnclosingFunction = OrEmpty(enclosingFunction);
    g_Line = line + 1;
    g_File = OrEmpty(file);
    // Removes an older error, so a nonzero code found later was set after this point. Clearing
    // must therefore come before the checked call.
    PAL::SetLastError(0);
}

void FormatWin32Failure(char (&buffer)[512], const char* function, int code, const char* message,
                        const char* enclosingFunction, const char* file, int line) {
    // File and line stand last, so a long message or function name pushes them out of the 512-byte
    // buffer first.
    std::snprintf(buffer, sizeof buffer, "The \"%s\" function failed with error %d: %s\nEnclosing Function: %s\nFile: %s\nLine: %d",
                  OrEmpty(function), code, OrEmpty(message), OrEmpty(enclosingFunction), OrEmpty(file), line);
}

void ReportWin32Failure(bool failed) {
    const int code = PAL::GetLastError();
    if (!failed || code == 0) return;

    // Line breaks of the error text are dropped, so the report keeps its shape.
    char message[256];
    // Works on a copy, which leaves the thread's stored error text unchanged.
    std::snprintf(message, sizeof message, "%s", PAL::GetLastErrorText());
    for (char& c : message) {
        if (c == '\r' || c == '\n') c = ' ';
    }

    char text[512];
    FormatWin32Failure(text, g_Function, code, message, g_EnclosingFunction, g_File, g_Line);
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    // The default presenter would only write the same text to standard error again.
    if (PAL::GetMessageBoxPresenter() != &PAL::DefaultMessageBoxPresenter) {
        // The pressed button is ignored, since the process ends whichever it is.
        PAL::ShowMessageBox("Error", text, PAL::IconError, PAL::ButtonsOK);
    }

    // Exit statuses keep only the low 8 bits; a failure must never read as success.
    const int status = (code & 0xFF) != 0 ? code : 1;
    // _Exit runs no exit handlers or static destructors and need not flush stdio, so open output
    // streams are flushed here first.
    std::fflush(nullptr);
    // Code 2 exits with 2, while 256 has a low byte of 0 and so exits with 1.
    std::_Exit(status);
}
