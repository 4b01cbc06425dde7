// Put before ICU in a program (LD_PRELOAD), ICU's spoof checker cannot be opened, as on a
// system whose ICU data lacks the confusables: the host must say so and refuse to host.
#include <unicode/uspoof.h>

U_CAPI USpoofChecker* U_EXPORT2 uspoof_open(UErrorCode* status) {
    if (status != nullptr && U_SUCCESS(*status)) *status = U_MISSING_RESOURCE_ERROR;
    return nullptr;
}
