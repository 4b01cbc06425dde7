// The static-collision text of a layer. Whatever the text, reading ends, keeps no more
// records than the text could hold, and what it keeps is what it would read again from
// the same records written out cleanly.
#include "framework/StaticCollisionFile.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string Written(const Kelvane::StaticCollisionData& data) {
    std::string text = "Segments\n" + std::to_string(data.segments.size()) + "\n";
    char line[256];
    for (const auto& s : data.segments) {
        std::snprintf(line, sizeof line, "%.9g,%.9g,%.9g,%.9g,%u,%u\r\n", s.a.x, s.a.y, s.b.x, s.b.y,
                      static_cast<unsigned>(s.z), static_cast<unsigned>(s.userId));
        text += line;
    }
    text += "Circles\n" + std::to_string(data.circles.size()) + "\n";
    for (const auto& c : data.circles) {
        std::snprintf(line, sizeof line, "%.9g , %.9g , %.9g , %u , %u\n", c.center.x, c.center.y, c.radius,
                      static_cast<unsigned>(c.z), static_cast<unsigned>(c.userId));
        text += line;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Kelvane::StaticCollisionData parsed;
    Kelvane::ParseStaticCollisionText(data, size, parsed);
    FUZZ_CHECK(parsed.segments.size() <= size / 11 && parsed.circles.size() <= size / 9);

    const std::string text = Written(parsed);
    Kelvane::StaticCollisionData again;
    FUZZ_CHECK(Kelvane::ParseStaticCollisionText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                                                 again));
    FUZZ_CHECK(Written(again) == text);
    return 0;
}
