// Keyboard and mouse records from outside: the network forms a remote player sends, and
// the replay snapshots read back from replay files. The first byte picks the form:
//   0  network key entries (the rest of the input)
//   1  network mouse state (the rest of the input)
//   2  keyboard replay snapshot: n, n key codes, m, m five-byte records
//   3  mouse replay snapshot: last x, last y, moved, x, y, then buttons and records as above
#include "fuzz/FuzzSupport.h"
#include "fuzz/QuietInputSource.h"
#include "input/InputSource.h"
#include "input/KeyboardImp.h"
#include "input/MouseImp.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Input::KeyboardImp;
using Input::KeyRecord;
using Input::MouseImp;

// A made-up non-null handle with no window behind it, so it may be passed on or compared but not
// used as a real window. The integer-to-pointer cast rules out constexpr.
Input::WindowHandle const kWindow = reinterpret_cast<Input::WindowHandle>(0x1000);

// The count is a single byte, so at most 255 records are built however long the input is.
std::vector<KeyRecord> ReadRecords(Fuzz::Input& input) {
    std::vector<KeyRecord> records(input.Byte());
    for (KeyRecord& record : records) {
        const std::vector<std::uint8_t> bytes = input.Bytes(Input::kKeyRecordSize);
        // A block can come back shorter than a record. The zeroed array gives ReadKeyRecord its
        // full kKeyRecordSize bytes: if 2 bytes of a five-byte record are left, it sees those 2
        // and then three zeros.
        std::uint8_t padded[Input::kKeyRecordSize] = {};
        for (std::size_t i = 0; i < bytes.size(); ++i) padded[i] = bytes[i];
        record = Input::ReadKeyRecord(padded);
    }
    return records;
}

void QueryKeyboard(Input::Keyboard& keyboard) {
    // Runs past both ends of the 256 keys that CheckKeyboardPacking compares, so codes such as -2
    // and 299 have to be answered as well.
    for (int code = -2; code < 300; ++code) {
        (void)keyboard.IsPressed(code);
        (void)keyboard.IsTriggered(code);
        (void)keyboard.IsDown(code);
        (void)keyboard.IsUp(code);
        (void)keyboard.GetKeyAsChar(code);
    }
    int code = 0;
    (void)keyboard.AnyKey();
    (void)keyboard.GetPressed(code);
    (void)keyboard.GetTriggered(code);
}

void QueryMouse(Input::Mouse& mouse) {
    int x = 0;
    int y = 0;
    mouse.GetPositionXY(x, y);
    (void)mouse.GetPosition();
    (void)mouse.GetPositionX();
    (void)mouse.GetPositionY();
    (void)mouse.IsInWindow();
    (void)mouse.IsMoved();
    (void)mouse.IsCursorVisible();
    // Covers -1, 3 and 4 as well as the three buttons whose records MouseReplay compares.
    for (int button = -1; button < 5; ++button) {
        (void)mouse.IsPressed(button);
        (void)mouse.IsTriggered(button);
        (void)mouse.IsDown(button);
        (void)mouse.IsUp(button);
    }
}

// What a local keyboard packs, a network keyboard takes back record for record.
void CheckKeyboardPacking(KeyboardImp& local) {
    const void* data = nullptr;
    int size = 0;
    local.PackNetworkKeys(data, size);
    KeyboardImp remote(KeyboardImp::kNetwork);
    remote.ApplyNetworkKeys(data, size);
    // Compares all 256 keys, not just those in the snapshot, so a key that packing drops and one
    // that it invents both fail.
    for (int key = 0; key < 256; ++key) FUZZ_CHECK(remote.GetRecord(key) == local.GetRecord(key));
}

void KeyboardNetwork(Fuzz::Input& input) {
    const std::vector<std::uint8_t> bytes = input.Rest();
    KeyboardImp keyboard(KeyboardImp::kNetwork);
    // With nothing left in the input the size is 0 and data() may be null.
    keyboard.ApplyNetworkKeys(bytes.data(), static_cast<int>(bytes.size()));
    QueryKeyboard(keyboard);
    // The queries run on the state as received and again after one update has moved it on.
    keyboard.Update();
    QueryKeyboard(keyboard);
}

void MouseNetwork(Fuzz::Input& input) {
    const std::vector<std::uint8_t> bytes = input.Rest();
    MouseImp mouse(MouseImp::kNetwork);
    mouse.ApplyNetworkState(bytes.data(), static_cast<int>(bytes.size()));
    QueryMouse(mouse);
    mouse.Update();
    QueryMouse(mouse);
}

void KeyboardReplay(Fuzz::Input& input) {
    // Each read moves the input's cursor, so codes must be taken before records, in separate
    // statements.
    const std::vector<std::uint8_t> codes = input.ShortBlock();
    const std::vector<KeyRecord> records = ReadRecords(input);
    KeyboardImp keyboard(KeyboardImp::kLocal);
    keyboard.ApplyReplaySnapshot(codes, records);
    QueryKeyboard(keyboard);
    std::vector<std::uint8_t> savedCodes;
    std::vector<KeyRecord> savedRecords;
    keyboard.GetReplaySnapshot(savedCodes, savedRecords);
    // Codes and records are counted separately in the input, so 3 codes may arrive with 5 records;
    // what the keyboard gives back must still pair up.
    FUZZ_CHECK(savedCodes.size() == savedRecords.size());
    CheckKeyboardPacking(keyboard);
}

void MouseReplay(Fuzz::Input& input) {
    Input::MousePositionRecord position;
    position.lastX = input.Int32();
    position.lastY = input.Int32();
    position.moved = input.Bool();
    position.x = input.Int32();
    position.y = input.Int32();
    const std::vector<std::uint8_t> buttons = input.ShortBlock();
    const std::vector<KeyRecord> records = ReadRecords(input);

    MouseImp mouse(MouseImp::kLocal);
    mouse.SetWindow(kWindow);
    // Lets the mouse settle before the snapshot is applied. The cap of three updates ends the loop
    // even if IsSettling stays true.
    for (int update = 0; update < 3 && mouse.IsSettling(); ++update) mouse.Update();
    mouse.ApplyReplaySnapshot(position, buttons, records);
    QueryMouse(mouse);

    Input::MousePositionRecord savedPosition;
    std::vector<std::uint8_t> savedButtons;
    std::vector<KeyRecord> savedRecords;
    mouse.GetReplaySnapshot(savedPosition, savedButtons, savedRecords);
    FUZZ_CHECK(savedButtons.size() == savedRecords.size());

    // What a local mouse packs, a network mouse takes back.
    const void* data = nullptr;
    int size = 0;
    mouse.PackNetworkState(data, size);
    MouseImp remote(MouseImp::kNetwork);
    remote.ApplyNetworkState(data, size);
    // Only the button records are compared; the position on the remote side is queried but not
    // checked.
    for (int button = 0; button < 3; ++button) FUZZ_CHECK(remote.GetButtonRecord(button) == mouse.GetButtonRecord(button));
    QueryMouse(remote);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // SetInputSource is given a plain pointer that outlives this call, so the source is static and
    // shared by every run.
    static Fuzz::QuietInputSource source;
    Input::SetInputSource(&source);
    Fuzz::Input input(data, size);
    // Taking the selector byte moves the cursor, leaving the readers the rest. A first byte of 6
    // gives 2, the keyboard replay.
    switch (input.Byte() % 4) {
    case 0: KeyboardNetwork(input); break;
    case 1: MouseNetwork(input); break;
    case 2: KeyboardReplay(input); break;
    default: MouseReplay(input); break;
    }
    return 0;
}
