// The look-alike keys over ICU: the bidirectional algorithm for the shown order, the NFKC
// casefold, the spoof checker's skeleton, and a few look-alikes the skeleton misses.
#include "core/LookAlike.h"

#include "core/ShownText.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ubidi.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace Core {

namespace {

constexpr UChar32 kCombiningDotAbove = 0x0307;
// The small palochka is drawn as a tall bar, as its capital and "l" are; the skeleton
// takes the capital for "l" but the small one for "i".
constexpr UChar32 kSmallPalochka = 0x04CF;
// "LATIN LETTER SMALL CAPITAL A" and, for U+A7AE, "LATIN CAPITAL LETTER SMALL CAPITAL I".
constexpr const char* kSmallCapitalPrefixes[] = {"LATIN LETTER SMALL CAPITAL ", "LATIN CAPITAL LETTER SMALL CAPITAL "};

// The checker is made once and only read afterwards: ICU's skeletons on a checker that is
// not changed may be made on several threads at once.
const USpoofChecker* SpoofChecker() {
    static const USpoofChecker* const checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* made = uspoof_open(&status);
        if (U_FAILURE(status)) {
            if (made != nullptr) uspoof_close(made);
            return static_cast<USpoofChecker*>(nullptr);
        }
        return made;
    }();
    return checker;
}

struct BidiCloser {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

// `text` in the order a paragraph of the given direction shows it, left to right, with
// mirrored brackets drawn as they are shown and marks kept after their characters.
bool ShownOrder(const icu::UnicodeString& text, UBiDiLevel direction, icu::UnicodeString& shown) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_open());
    if (!bidi) return false;
    ubidi_setPara(bidi.get(), text.getBuffer(), text.length(), direction, nullptr, &status);
    if (U_FAILURE(status)) return false;
    // Room to spare: a mirrored character could take another length.
    const std::int32_t capacity = 2 * text.length() + 2;
    UChar* out = shown.getBuffer(capacity);
    if (out == nullptr) return false;
    const std::int32_t length =
        ubidi_writeReordered(bidi.get(), out, capacity, UBIDI_DO_MIRRORING | UBIDI_KEEP_BASE_COMBINING, &status);
    shown.releaseBuffer(U_SUCCESS(status) ? length : 0);
    return U_SUCCESS(status);
}

// The letter a Latin small capital shows, in small; 0 for any other character.
UChar32 SmallCapitalLetter(UChar32 point) {
    if (point < 0x0200) return 0;  // Basic Latin and Latin-1 hold none
    char name[128];
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length = u_charName(point, U_UNICODE_CHAR_NAME, name, sizeof(name), &status);
    if (U_FAILURE(status) || length <= 0 || length >= static_cast<std::int32_t>(sizeof(name))) return 0;
    for (const char* prefix : kSmallCapitalPrefixes) {
        const std::size_t prefixLength = std::strlen(prefix);
        if (static_cast<std::size_t>(length) == prefixLength + 1 && std::strncmp(name, prefix, prefixLength) == 0 &&
            name[prefixLength] >= 'A' && name[prefixLength] <= 'Z') {
            return name[prefixLength] - 'A' + 'a';
        }
    }
    return 0;
}

// `text` with the letters the skeleton reads otherwise than people do: a Latin small
// capital as its letter, the small palochka as "l", and every run of blank characters
// (a blank braille cell, a Hangul filler, spaces of any width) as one space.
icu::UnicodeString AsPeopleReadIt(const icu::UnicodeString& text) {
    icu::UnicodeString out;
    bool inBlank = false;
    for (std::int32_t at = 0; at < text.length();) {
        const UChar32 point = text.char32At(at);
        at += U16_LENGTH(point);
        if (IsBlankCharacter(static_cast<std::uint32_t>(point))) {
            if (!inBlank) out.append(static_cast<UChar>(' '));
            inBlank = true;
            continue;
        }
        inBlank = false;
        const UChar32 letter = point == kSmallPalochka ? UChar32{'l'} : SmallCapitalLetter(point);
        out.append(letter != 0 ? letter : point);
    }
    return out;
}

bool Fold(const icu::UnicodeString& text, icu::UnicodeString& folded) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status) || fold == nullptr) return false;
    folded = fold->normalize(text, status);
    return U_SUCCESS(status);
}

bool Skeleton(const USpoofChecker* checker, const icu::UnicodeString& text, icu::UnicodeString& skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    uspoof_getSkeletonUnicodeString(checker, 0, text, skeleton, &status);
    return U_SUCCESS(status);
}

// The look-alikes the skeleton leaves apart, on a skeleton (decomposed, folded): a dot
// above a letter that shows one anyway goes, "w" becomes "vv" and "d" becomes "cl" (the
// longer form, as the skeleton turns "m" into "rn", so that "vvv", "wv" and "vw" meet).
String Finish(const icu::UnicodeString& skeleton) {
    icu::UnicodeString out;
    UChar32 previous = 0;
    for (std::int32_t at = 0; at < skeleton.length();) {
        const UChar32 point = skeleton.char32At(at);
        at += U16_LENGTH(point);
        if (point == kCombiningDotAbove && u_hasBinaryProperty(previous, UCHAR_SOFT_DOTTED)) continue;
        previous = point;
        if (point == 'w') {
            out.append(static_cast<UChar>('v')).append(static_cast<UChar>('v'));
        } else if (point == 'd') {
            out.append(static_cast<UChar>('c')).append(static_cast<UChar>('l'));
        } else {
            out.append(point);
        }
    }
    String key;
    out.toUTF8String(key);
    return key;
}

bool ToUnicode(const String& text, icu::UnicodeString& unicode) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) return false;
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    const auto size = static_cast<std::int32_t>(text.size());
    u_strFromUTF8(nullptr, 0, &length, text.data(), size, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
    status = U_ZERO_ERROR;
    UChar* buffer = unicode.getBuffer(length + 1);
    if (buffer == nullptr) return false;
    u_strFromUTF8(buffer, length + 1, &length, text.data(), size, &status);
    unicode.releaseBuffer(U_SUCCESS(status) ? length : 0);
    return U_SUCCESS(status);
}

} // namespace

bool LookAlikeKeys::Make(const String& text) {
    m_Made = false;
    for (String& key : m_Keys) key.clear();
    const USpoofChecker* checker = SpoofChecker();
    icu::UnicodeString unicode;
    if (checker == nullptr || !ToUnicode(text, unicode)) return false;
    std::size_t next = 0;
    for (const UBiDiLevel direction : {UBiDiLevel{UBIDI_LTR}, UBiDiLevel{UBIDI_RTL}}) {
        icu::UnicodeString shown, folded, skeleton, shapes;
        if (!ShownOrder(unicode, direction, shown)) return false;
        shown = AsPeopleReadIt(shown);
        // By letters: folded, then the skeleton.
        if (!Fold(shown, folded) || !Skeleton(checker, folded, skeleton)) return false;
        m_Keys[next++] = Finish(skeleton);
        // By shapes: the skeleton, folded, and the skeleton of that.
        if (!Skeleton(checker, shown, shapes) || !Fold(shapes, folded) || !Skeleton(checker, folded, skeleton)) {
            return false;
        }
        m_Keys[next++] = Finish(skeleton);
    }
    m_Made = true;
    return true;
}

bool LookAlikeKeys::Matches(const LookAlikeKeys& other) const {
    if (!m_Made || !other.m_Made) return false;
    for (std::size_t index = 0; index < kKeyCount; ++index) {
        if (m_Keys[index] == other.m_Keys[index]) return true;
    }
    return false;
}

bool IsLookAlikeCheckAvailable() { return SpoofChecker() != nullptr; }

bool LookAlike(const String& first, const String& second) {
    LookAlikeKeys firstKeys, secondKeys;
    return firstKeys.Make(first) && secondKeys.Make(second) && firstKeys.Matches(secondKeys);
}

} // namespace Core
