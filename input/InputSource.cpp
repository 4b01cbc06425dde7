// Which input source the keyboard and mouse read.
#include "input/InputSource.h"

#include "platform/SdlInput.h"

namespace Input {

namespace {
InputSource* s_Installed = nullptr;
} // namespace

InputSource& GetInputSource() {
    if (s_Installed != nullptr) return *s_Installed;
    return PAL::GetSdlInput();
}

void SetInputSource(InputSource* source) {
    s_Installed = source;
}

} // namespace Input
