// Message boxes on the display, for the engine's replaceable message-box presenter.
#pragma once

namespace PAL {

// Shows a modal box with the set's buttons, left to right; Return presses the first,
// Escape presses Cancel or No when the set has one. With no display (or when the box
// cannot be shown) the text goes to standard error and the default answer is returned.
unsigned SdlMessageBoxPresenter(const char* caption, const char* text, int icon, unsigned buttons);

// Installs SdlMessageBoxPresenter as the process's presenter.
void InstallMessageBoxPresenter();

} // namespace PAL
