// The host's check of a joiner's name.
#include "network/PlayerName.h"

#include "network/NetProtocol.h"

#include <cstdint>

namespace Kelvane {

namespace {

// The code point of the UTF-8 sequence at `at` (with `left` bytes from there) and its
// length in `length`; false for a sequence that is cut, over-long or out of range.
bool DecodeCodePoint(const unsigned char* at, std::size_t left, std::uint32_t& codePoint, std::size_t& length) {
    const unsigned char lead = at[0];
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        length = 1;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        codePoint = lead & 0x1Fu;
        length = 2;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        codePoint = lead & 0x0Fu;
        length = 3;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        codePoint = lead & 0x07u;
        length = 4;
        minimum = 0x10000;
    } else {
        return false;  // a continuation byte, or a lead no code point has
    }
    if (length > left) return false;
    for (std::size_t index = 1; index < length; ++index) {
        if ((at[index] & 0xC0) != 0x80) return false;
        codePoint = (codePoint << 6) | (at[index] & 0x3Fu);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF) return false;
    return codePoint < 0xD800 || codePoint > 0xDFFF;
}

bool IsControl(std::uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

} // namespace

bool IsAcceptablePlayerName(const Core::String& name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(name.data());
    std::size_t position = 0;
    while (position < name.size()) {
        std::uint32_t codePoint = 0;
        std::size_t length = 0;
        if (!DecodeCodePoint(bytes + position, name.size() - position, codePoint, length) || IsControl(codePoint)) {
            return false;
        }
        position += length;
    }
    return true;
}

} // namespace Kelvane
