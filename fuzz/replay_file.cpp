// Replay data files: the whole input is the file, trailer and all. A file the reader
// takes writes back to the same bytes (with the same trailer when it had one, in the
// format it names), and its frames feed a keyboard and a mouse as a playback does.
#include "core/File.h"
#include "framework/Replay.h"
#include "framework/SaveFileSeal.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/QuietInputSource.h"
#include "input/InputSource.h"
#include "input/KeyboardImp.h"
#include "input/MouseImp.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

Input::WindowHandle const kWindow = reinterpret_cast<Input::WindowHandle>(0x1000);

const std::vector<std::uint8_t> kNoCodes;
const std::vector<Input::KeyRecord> kNoRecords;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fuzz::QuietInputSource source;
    Input::SetInputSource(&source);
    const Kelvane::SealCheck seal = Kelvane::CheckSeal(data, size, Kelvane::kReplayDataSeal);
    if (seal.outcome == Kelvane::SealCheck::kRefused) {
        FUZZ_CHECK(!seal.reason.empty());
        return 0;
    }
    FUZZ_CHECK(seal.recordSize <= size);
    Core::MemoryFile file(data, seal.recordSize);
    // As the game reads it: in the format its trailer names (the first without one).
    file.SetRecordVersion(seal.version);
    Kelvane::ReplayData replay;
    if (!Kelvane::ReadReplay(file, replay)) return 0;
    FUZZ_CHECK(replay.frames.size() <= size / Kelvane::kReplayFrameMinimumSize);

    Core::MemoryFile written;
    Kelvane::WriteReplay(written, replay.frames, replay.frames.size(), replay.hasCheck ? &replay.check : nullptr);
    std::vector<std::uint8_t> rewritten(written.GetData(), written.GetData() + written.GetSize());
    if (seal.outcome == Kelvane::SealCheck::kSealed) {
        Kelvane::SealFormat format = Kelvane::kReplayDataSeal;
        format.version = seal.version;
        Kelvane::AppendSeal(rewritten, format);
    }
    // The starting point's digest is only in files of the format that added it.
    FUZZ_CHECK(!replay.check.hasSnapshotDigest || seal.version >= Kelvane::kReplaySnapshotCheckVersion);
    FUZZ_CHECK(rewritten.size() == size);
    FUZZ_CHECK(size == 0 || std::memcmp(rewritten.data(), data, size) == 0);

    Input::KeyboardImp keyboard(Input::KeyboardImp::kLocal);
    Input::MouseImp mouse(Input::MouseImp::kLocal);
    mouse.SetWindow(kWindow);
    for (const Kelvane::ReplayFrame& frame : replay.frames) {
        FUZZ_CHECK(frame.keyCodes.size() == frame.keyRecords.size());
        FUZZ_CHECK(frame.mouseButtons.size() == frame.mouseRecords.size());
        if (frame.hasKeyboard) keyboard.ApplyReplaySnapshot(frame.keyCodes, frame.keyRecords);
        mouse.ApplyReplaySnapshot(frame.mouse, frame.hasMouse ? frame.mouseButtons : kNoCodes,
                                  frame.hasMouse ? frame.mouseRecords : kNoRecords);
        int x = 0;
        int y = 0;
        mouse.GetPositionXY(x, y);
        (void)keyboard.AnyKey();
    }
    return 0;
}
