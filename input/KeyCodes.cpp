// The engine's key numbering: the named virtual keys in ascending order of their numbers,
// one engine code per name, so numbers with several names (0x15, 0x19, 0x92) repeat.
#include "input/KeyCodes.h"

namespace Input {

namespace {

struct KeyRange {
    int firstEngineCode;
    int lastEngineCode;
    int firstVirtualKey;
};

constexpr KeyRange kRanges[] = {
    {0, 5, 1},        // mouse buttons and Cancel
    {6, 7, 8},        // Backspace, Tab
    {8, 9, 12},       // Clear, Enter
    {10, 15, 16},     // Shift, Control, Alt, Pause, Caps Lock, 0x15
    {16, 16, 21},     // 0x15 again
    {17, 17, 21},     // 0x15 a third time
    {18, 20, 23},
    {21, 21, 25},     // 0x19 again
    {22, 52, 27},     // Escape .. the digits
    {53, 81, 65},     // the letters, Windows keys, Applications
    {82, 122, 95},    // Sleep, numeric pad, F1 to F24
    {123, 125, 144},  // Num Lock, Scroll Lock, 0x92
    {126, 130, 146},  // 0x92 again, 0x93 to 0x96
    {131, 154, 160},  // left/right Shift, Control, Alt, browser, volume, media, launch
    {155, 161, 186},  // ; = , - . / `
    {162, 166, 219},  // [ \ ] ' 0xDF
    {167, 173, 225},
    {174, 195, 233},
};

struct KeyTable {
    int virtualKeys[kEngineKeyCount];

    constexpr KeyTable() : virtualKeys() {
        for (const KeyRange& range : kRanges) {
            for (int code = range.firstEngineCode; code <= range.lastEngineCode; ++code) {
                virtualKeys[code] = range.firstVirtualKey + (code - range.firstEngineCode);
            }
        }
    }
};

constexpr KeyTable kTable;

} // namespace

int GetVirtualKey(int engineCode) {
    if (engineCode < 0 || engineCode >= kEngineKeyCount) return -1;
    return kTable.virtualKeys[engineCode];
}

} // namespace Input
