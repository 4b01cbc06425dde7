// The fatal report of a failed platform call, and the general message box. Both go
// through a replaceable presenter: the core's default writes to standard error, the
// platform layer installs a graphical one, and tests install their own.
#pragma once

namespace PAL {

// The last error of the calling thread, set by the code that made a checked call
// (for example errno with strerror's text, or a graphics library's error string).
// A code of 0 means no error. An empty or null text is filled from strerror(code).
void SetLastError(int code, const char* text = nullptr);
int GetLastError();
const char* GetLastErrorText();

// Icon kinds of a message box.
enum MessageIcon { IconNone = 0, IconInformation = 1, IconWarning = 2, IconError = 3, IconQuestion = 4 };

// Buttons and button sets, as bits; a set is the sum of its buttons.
enum MessageButton : unsigned {
    ButtonAbort = 0,
    ButtonCancel = 2,
    ButtonContinue = 4,
    ButtonIgnore = 8,
    ButtonNo = 16,
    ButtonOK = 32,
    ButtonRetry = 64,
    ButtonTryAgain = 128,
    ButtonYes = 256,
};
enum MessageButtonSet : unsigned {
    ButtonsOK = 32,
    ButtonsOKCancel = 34,
    ButtonsAbortRetryIgnore = 72,
    ButtonsYesNoCancel = 274,
    ButtonsYesNo = 272,
    ButtonsRetryCancel = 66,
    ButtonsCancelTryAgainContinue = 134,
};

// Shows the box and returns the bit of the pressed button. `buttons` is always one of
// the sets above (anything else was already turned into OK alone), and the buttons
// of a set are listed left to right by GetMessageBoxButtons.
using MessageBoxPresenter = unsigned (*)(const char* caption, const char* text, int icon, unsigned buttons);

// Installs a presenter (null restores the default) and returns the one it replaced.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);
MessageBoxPresenter GetMessageBoxPresenter();
// The default: writes "caption: text" to standard error and returns the set's first
// button (OK for OK and OK/Cancel, Abort, Yes, Retry, Cancel).
unsigned DefaultMessageBoxPresenter(const char* caption, const char* text, int icon, unsigned buttons);

// The buttons of a recognised set, left to right; returns their number (at most 3).
int GetMessageBoxButtons(unsigned buttonSet, unsigned (&buttons)[3]);

// Icon kinds 1-4, any other value no icon. A set that is not recognised shows OK
// alone; a result that is not a button of the shown set is returned as OK (32).
unsigned ShowMessageBox(const char* caption, const char* text, int icon, unsigned buttonSet);

} // namespace PAL

// Before a checked platform call: remembers the called function, the enclosing
// function, the line (+1: the checked call stands on the next line) and the source
// file, and clears the thread's last error.
void BeginWin32Call(const char* function, const char* enclosingFunction, int line, const char* file);
// After the call: when `failed` and the last error is not 0, writes the report to
// standard error, shows it (caption "Error", error icon, OK) and ends the process
// with the error code. Otherwise returns and nothing happens.
void ReportWin32Failure(bool failed);

// The report text for the given values, cut to 511 characters (for tests and callers
// that report without ending the process).
void FormatWin32Failure(char (&buffer)[512], const char* function, int code, const char* message,
                        const char* enclosingFunction, const char* file, int line);
