// A text object's records from saved games and the network: the saved-game record (with
// the font name that picks a font file), the full and the per-tick network records. The
// first byte picks the reader; the rest is the record.
#include "core/File.h"
#include "core/PathName.h"
#include "core/SmartPointer.h"
#include "framework/Text.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Access = void (Kelvane::Text::*)(Core::File&);

Bytes Written(Kelvane::Text& text, Access write) {
    Core::MemoryFile file;
    (text.*write)(file);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// Whatever a record held, what the object writes afterwards reads back to the same bytes.
void FuzzRecord(const std::uint8_t* data, std::size_t size, Access read, Access write) {
    Core::SmartPointer<Kelvane::Text> text(new Kelvane::Text());
    Core::MemoryFile file(data, size);
    (text.Get()->*read)(file);
    if (file.HasFailed()) return;
    const Bytes first = Written(*text, write);
    Core::SmartPointer<Kelvane::Text> again(new Kelvane::Text());
    Core::MemoryFile input(first.data(), first.size());
    (again.Get()->*read)(input);
    FUZZ_CHECK(!input.HasFailed());
    FUZZ_CHECK(Written(*again, write) == first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t reader = data[0];
    ++data;
    --size;
    switch (reader % 3) {
    case 0: {
        FuzzRecord(data, size, &Kelvane::Text::Load, &Kelvane::Text::Save);
        // The font path a record can name stays inside the fonts directory.
        Core::MemoryFile file(data, size);
        Core::String name;
        Core::ReadString(file, name);
        const Core::String path = Kelvane::Text::GetRecordFontPath(name);
        FUZZ_CHECK(!Core::HasParentComponent(path));
        break;
    }
    case 1:
        FuzzRecord(data, size, &Kelvane::Text::NetworkLoad, &Kelvane::Text::NetworkSave);
        break;
    default:
        FuzzRecord(data, size, &Kelvane::Text::NetworkSyncReceive, &Kelvane::Text::NetworkSyncSend);
        break;
    }
    return 0;
}
