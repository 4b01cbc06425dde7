// SDL message boxes behind PAL::ShowMessageBox.
#include "platform/MessageBox.h"

#include "core/ErrorReport.h"

#include <SDL.h>

namespace PAL {

namespace {

// Returns string literals, so the pointers kept in the button data stay valid while the box is
// open.
const char* ButtonLabel(unsigned button) {
    switch (button) {
    case ButtonAbort: return "Abort";
    case ButtonCancel: return "Cancel";
    case ButtonContinue: return "Continue";
    case ButtonIgnore: return "Ignore";
    case ButtonNo: return "No";
    case ButtonOK: return "OK";
    case ButtonRetry: return "Retry";
    case ButtonTryAgain: return "Try Again";
    case ButtonYes: return "Yes";
    default: return "OK";
    }
}

// SDL has no question icon, so a question shares the information one; an unknown value sets no
// icon flag.
Uint32 IconFlags(int icon) {
    switch (icon) {
    case IconInformation:
    case IconQuestion: return SDL_MESSAGEBOX_INFORMATION;
    case IconWarning: return SDL_MESSAGEBOX_WARNING;
    case IconError: return SDL_MESSAGEBOX_ERROR;
    default: return 0;
    }
}

} // namespace

unsigned SdlMessageBoxPresenter(const char* caption, const char* text, int icon, unsigned buttons) {
    unsigned set[3] = {ButtonOK, ButtonOK, ButtonOK};
    int count = GetMessageBoxButtons(buttons, set);
    if (count <= 0) {
        count = 1;
        set[0] = ButtonOK;
    }
    // Three entries, like set: the loop below relies on GetMessageBoxButtons returning no more
    // than that.
    SDL_MessageBoxButtonData data[3];
    bool escapeTaken = false;
    for (int i = 0; i < count; ++i) {
        data[i].flags = 0;
        if (i == 0) data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // Only the first Cancel or No gets Escape: for Yes, No, Cancel in that order, Return
        // presses Yes and Escape presses No. A set with neither leaves Escape unassigned.
        if (!escapeTaken && (set[i] == ButtonCancel || set[i] == ButtonNo)) {
            data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            escapeTaken = true;
        }
        // The id is the button's own code, so what SDL reports as pressed can be returned without
        // a lookup.
        data[i].buttonid = static_cast<int>(set[i]);
        data[i].text = ButtonLabel(set[i]);
    }
    SDL_MessageBoxData box{};
    box.flags = IconFlags(icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = nullptr;  // no owner window
    box.title = caption != nullptr ? caption : "";
    box.message = text != nullptr ? text : "";
    box.numbuttons = count;
    box.buttons = data;
    int pressed = -1;
    // Non-zero means SDL could not show the box; the untouched arguments then go to the default
    // presenter, so the message is not lost.
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return DefaultMessageBoxPresenter(caption, text, icon, buttons);
    // Closing the box without a button answers OK, as the caller's set rules say.
    return pressed < 0 ? static_cast<unsigned>(ButtonOK) : static_cast<unsigned>(pressed);
}

void InstallMessageBoxPresenter() {
    SetMessageBoxPresenter(&SdlMessageBoxPresenter);
}

} // namespace PAL
