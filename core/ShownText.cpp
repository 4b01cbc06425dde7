// The shown-text rule over ICU's Unicode tables: categories and properties, composition
// and the confusable skeletons.
#include "core/ShownText.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace Core {

namespace {

constexpr UChar32 kBraillePatternBlank = 0x2800;
// The most room a skeleton's first attempt takes, in bytes.
constexpr std::size_t kSkeletonGuessLimit = 1u << 20;

// Categories of code points that never show as themselves: controls, invisible format and
// direction characters, line and paragraph breaks, private agreements, code points Unicode
// has not assigned, and surrogates (which well-formed UTF-8 cannot hold anyway).
constexpr std::uint32_t kHiddenCategories = U_GC_CC_MASK | U_GC_CF_MASK | U_GC_ZL_MASK | U_GC_ZP_MASK |
                                            U_GC_CO_MASK | U_GC_CN_MASK | U_GC_CS_MASK;

bool IsHidden(UChar32 point) {
    return (U_GET_GC_MASK(point) & kHiddenCategories) != 0 ||
           u_hasBinaryProperty(point, UCHAR_NONCHARACTER_CODE_POINT) ||
           u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// A character that takes room but draws nothing. Default-ignorable code points draw
// nothing either; IsHidden refuses them wherever they stand.
bool ShowsNothing(UChar32 point) {
    return point == kBraillePatternBlank || u_hasBinaryProperty(point, UCHAR_WHITE_SPACE);
}

bool IsCombiningMark(UChar32 point) { return (U_GET_GC_MASK(point) & U_GC_M_MASK) != 0; }

// ICU measures text in int32_t.
bool FitsIcu(const String& text) {
    return text.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
}

bool IsWellFormedUtf8(const String& text) {
    if (!FitsIcu(text)) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t at = 0; at < length;) {
        UChar32 point = 0;
        U8_NEXT(bytes, at, length, point);
        if (point < 0) return false;
    }
    return true;
}

// The checker is made once and only read afterwards: ICU's checks and skeletons on a
// checker that is not changed may run on several threads at once.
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

} // namespace

bool IsShownText(const String& text) {
    if (text.empty() || !FitsIcu(text)) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    UChar32 point = 0;
    for (std::int32_t at = 0; at < length;) {
        const bool first = at == 0;
        U8_NEXT(bytes, at, length, point);
        if (point < 0 || IsHidden(point)) return false;
        if (first && (ShowsNothing(point) || IsCombiningMark(point))) return false;
    }
    // `point` is the last character now.
    return !ShowsNothing(point);
}

bool ComposeText(const String& text, String& composed) {
    if (!IsWellFormedUtf8(text)) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || nfc == nullptr) return false;
    const icu::StringPiece source(text.data(), static_cast<std::int32_t>(text.size()));
    if (nfc->isNormalizedUTF8(source, status) && U_SUCCESS(status)) {
        composed = text;
        return true;
    }
    status = U_ZERO_ERROR;
    String result;
    icu::StringByteSink<String> sink(&result, static_cast<std::int32_t>(text.size()));
    nfc->normalizeUTF8(0, source, sink, nullptr, status);
    if (U_FAILURE(status)) return false;
    composed.swap(result);
    return true;
}

bool MakeShownText(const String& text, String& shown) {
    String composed;
    if (!IsShownText(text) || !ComposeText(text, composed) || !IsShownText(composed)) return false;
    shown.swap(composed);
    return true;
}

String GetLookAlikeKey(const String& text) {
    const USpoofChecker* checker = SpoofChecker();
    if (checker == nullptr || !IsWellFormedUtf8(text)) return String();
    const auto length = static_cast<std::int32_t>(text.size());
    // A skeleton is seldom much longer than its text; a longer one is asked for again.
    const std::size_t guess = text.size() < kSkeletonGuessLimit ? text.size() * 2 + 16 : kSkeletonGuessLimit;
    std::vector<char> skeleton(guess);
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t size = uspoof_getSkeletonUTF8(checker, 0, text.data(), length, skeleton.data(),
                                                static_cast<std::int32_t>(skeleton.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        skeleton.resize(static_cast<std::size_t>(size) + 1);
        status = U_ZERO_ERROR;
        size = uspoof_getSkeletonUTF8(checker, 0, text.data(), length, skeleton.data(),
                                      static_cast<std::int32_t>(skeleton.size()), &status);
    }
    if (U_FAILURE(status) || size < 0) return String();
    return String(skeleton.data(), static_cast<String::size_type>(size));
}

} // namespace Core
