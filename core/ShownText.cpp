// The shown-text rule over ICU's Unicode tables: categories and properties, emoji
// sequences and composition.
#include "core/ShownText.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace Core {

namespace {

// Characters outside White_Space that draw an empty cell, as wide as a letter or wider.
constexpr UChar32 kBlankCells[] = {
    0x115F, 0x1160, 0x3164, 0xFFA0,  // the Hangul fillers
    0x2800,                          // BRAILLE PATTERN BLANK
    0x13441, 0x13442,                // EGYPTIAN HIEROGLYPH FULL BLANK, HALF BLANK
    0x1D159,                         // MUSICAL SYMBOL NULL NOTEHEAD
};
constexpr UChar32 kZeroWidthNonJoiner = 0x200C;
constexpr UChar32 kZeroWidthJoiner = 0x200D;
// The canonical combining class of a virama, the mark that kills a consonant's vowel.
constexpr std::uint8_t kViramaClass = 9;
constexpr UChar32 kTextPresentation = 0xFE0E;
constexpr UChar32 kEmojiPresentation = 0xFE0F;
// Marks stacked on one character: more draw over the lines above and below in a list,
// and no script needs them in a name (Unicode's stream-safe limit, 30, is for any text).
constexpr std::size_t kMaxMarksPerCharacter = 4;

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

bool IsCombiningMark(UChar32 point) { return (U_GET_GC_MASK(point) & U_GC_M_MASK) != 0; }

bool IsPictographic(UChar32 point) { return u_hasBinaryProperty(point, UCHAR_EXTENDED_PICTOGRAPHIC); }

bool IsJoiner(UChar32 point) { return point == kZeroWidthJoiner || point == kZeroWidthNonJoiner; }

bool FollowsVirama(const std::vector<UChar32>& points, std::size_t index) {
    return index > 0 && u_getCombiningClass(points[index - 1]) == kViramaClass;
}

// A letter of a cursive script that joins on at least one side (Joining_Type dual, left
// or right), the nearest one before or after `index` past the marks that joining passes
// over (Joining_Type transparent).
bool IsJoiningLetterBeside(const std::vector<UChar32>& points, std::size_t index, bool after) {
    for (std::size_t at = index;;) {
        if (after ? at + 1 >= points.size() : at == 0) return false;
        at = after ? at + 1 : at - 1;
        const auto type = static_cast<UJoiningType>(u_getIntPropertyValue(points[at], UCHAR_JOINING_TYPE));
        if (type == U_JT_TRANSPARENT) continue;
        return type == U_JT_DUAL_JOINING || type == U_JT_LEFT_JOINING || type == U_JT_RIGHT_JOINING;
    }
}

// A non-joiner keeps two letters of a cursive script apart (Persian writes one inside
// words and names); either joiner after a virama picks a conjunct's form (Sinhala writes
// "shri" with one). Anywhere else it changes nothing that shows. The rule is that of
// internationalised domain names, but for the non-joiner's letters: Persian writes it after
// a letter that joins on its right only (a dal), so a joining letter on each side will do.
bool IsScriptJoiner(const std::vector<UChar32>& points, std::size_t index) {
    if (FollowsVirama(points, index)) return true;
    return points[index] == kZeroWidthNonJoiner && IsJoiningLetterBeside(points, index, false) &&
           IsJoiningLetterBeside(points, index, true);
}

// A mark of one script (a Tifinagh joiner, a Khitan filler) shows only on a letter of that
// script: on another it draws nothing, or a stray sign. Its base is the nearest point
// before it that is neither a mark nor a joiner. Marks of no script of their own (accents,
// Unicode's Inherited and Common) go on anything.
bool MarkHasItsBase(const std::vector<UChar32>& points, std::size_t index) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(points[index], &status);
    if (U_FAILURE(status)) return false;
    if (script == USCRIPT_INHERITED || script == USCRIPT_COMMON) return true;
    std::size_t at = index;
    while (at > 0 && (IsCombiningMark(points[at - 1]) || IsJoiner(points[at - 1]))) --at;
    if (at == 0) return false;
    const UChar32 base = points[at - 1];
    UScriptCode scripts[32];
    const int32_t count = uscript_getScriptExtensions(points[index], scripts, 32, &status);
    if (U_FAILURE(status)) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (uscript_hasScript(base, scripts[i])) return true;
    }
    return false;
}

// The marks are counted in the decomposed form (NFD), which every canonically equivalent
// text shares: a letter with its accent built in carries that accent, and a composed
// form (whose marks may decompose, as U+0FAC does) passes exactly when its source does.
bool MarksWithinBound(const String& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || nfd == nullptr) return false;
    String decomposed;
    icu::StringByteSink<String> sink(&decomposed, static_cast<std::int32_t>(text.size()));
    nfd->normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())), sink, nullptr,
                       status);
    if (U_FAILURE(status)) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(decomposed.data());
    const auto length = static_cast<std::int32_t>(decomposed.size());
    std::size_t marks = 0;
    for (std::int32_t at = 0; at < length;) {
        UChar32 point = 0;
        U8_NEXT(bytes, at, length, point);
        marks = IsCombiningMark(point) ? marks + 1 : 0;
        if (marks > kMaxMarksPerCharacter) return false;
    }
    return true;
}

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

} // namespace

bool IsBlankCharacter(std::uint32_t point) {
    if (point > 0x10FFFF) return false;
    const auto character = static_cast<UChar32>(point);
    for (const UChar32 blank : kBlankCells) {
        if (character == blank) return true;
    }
    return u_hasBinaryProperty(character, UCHAR_WHITE_SPACE) != 0;
}

bool IsShownText(const String& text) {
    if (text.empty() || !FitsIcu(text)) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::vector<UChar32> points;
    for (std::int32_t at = 0; at < length;) {
        UChar32 point = 0;
        U8_NEXT(bytes, at, length, point);
        if (point < 0) return false;
        points.push_back(point);
    }
    // Default-ignorable code points draw nothing either; IsHidden refuses them wherever
    // they stand.
    if (IsBlankCharacter(static_cast<std::uint32_t>(points.front())) || IsCombiningMark(points.front()) ||
        IsBlankCharacter(static_cast<std::uint32_t>(points.back()))) {
        return false;
    }
    bool inEmoji = false;  // the points since the last other one make an emoji (and its selector or tone)
    for (std::size_t index = 0; index < points.size(); ++index) {
        const UChar32 point = points[index];
        bool allowed = false;
        if (point == kTextPresentation || point == kEmojiPresentation) {
            // A presentation selector picks how the emoji just before it is drawn; anywhere
            // else it shows nothing.
            allowed = index > 0 && u_hasBinaryProperty(points[index - 1], UCHAR_EMOJI);
        } else if (point == kZeroWidthJoiner) {
            // A joiner between two emoji makes them one picture (a family, a flag), and one
            // a script needs shapes its letters; beside anything else it only hides a
            // difference.
            allowed = (inEmoji && index + 1 < points.size() && IsPictographic(points[index + 1])) ||
                      IsScriptJoiner(points, index);
        } else if (point == kZeroWidthNonJoiner) {
            allowed = IsScriptJoiner(points, index);
        } else {
            allowed = !IsHidden(point) && (!IsCombiningMark(point) || MarkHasItsBase(points, index));
        }
        if (!allowed) return false;
        if (IsPictographic(point)) {
            inEmoji = true;
        } else if (point != kEmojiPresentation && !u_hasBinaryProperty(point, UCHAR_EMOJI_MODIFIER)) {
            inEmoji = false;
        }
    }
    return MarksWithinBound(text);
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

} // namespace Core
