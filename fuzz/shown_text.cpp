// Names people see, from players, groups and saves. The rule's answers agree with one
// another whatever the bytes: a text passes as offered exactly when its kept form can be
// made, the kept form is composed, passes and is kept as it is, and it looks like what was
// offered. Every well-formed text has look-alike keys, and they match themselves.
#include "core/LookAlike.h"
#include "core/ShownText.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Core::String text(reinterpret_cast<const char*>(data), size);
    Core::String composed("unchanged");
    const bool wellFormed = Core::ComposeText(text, composed);
    Core::LookAlikeKeys keys;
    const bool keyed = keys.Make(text);
    FUZZ_CHECK(wellFormed || composed == Core::String("unchanged"));
    FUZZ_CHECK(keyed == wellFormed);
    FUZZ_CHECK(keys.Matches(keys) == keyed);

    const bool shown = Core::IsShownText(text);
    Core::String kept("unchanged");
    FUZZ_CHECK(Core::MakeShownText(text, kept) == shown);
    if (!shown) {
        FUZZ_CHECK(kept == Core::String("unchanged"));
        return 0;
    }
    FUZZ_CHECK(wellFormed && kept == composed);
    FUZZ_CHECK(Core::IsShownText(kept));
    Core::String again;
    FUZZ_CHECK(Core::MakeShownText(kept, again) && again == kept);
    Core::LookAlikeKeys keptKeys;
    FUZZ_CHECK(keptKeys.Make(kept) && keptKeys.Matches(keys));
    return 0;
}
