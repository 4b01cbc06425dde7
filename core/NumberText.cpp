// The texts of NumberText.h.
#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Core {

namespace {

// The words for a value no decimal writes; empty for a finite value.
std::string Words(double value) {
    if (std::isnan(value)) return "not a number";
    if (std::isinf(value)) return value > 0.0 ? "infinity" : "minus infinity";
    return std::string();
}

// The shortest text of the value's own type that reads back as it, in printf's %g style
// ("1e+15", "300", "0.5").
template <class Number>
std::string Shortest(Number value) {
    const std::string words = Words(static_cast<double>(value));
    if (!words.empty()) return words;
    char text[64];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::general);
    return std::string(text, end.ptr);
}

std::string WithDigits(double value, int digits) {
    const std::string words = Words(value);
    if (!words.empty()) return words;
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

// What a reader takes a text for: the words back to their values.
double Read(const std::string& text) {
    if (text == "not a number") return std::numeric_limits<double>::quiet_NaN();
    if (text == "infinity") return std::numeric_limits<double>::infinity();
    if (text == "minus infinity") return -std::numeric_limits<double>::infinity();
    return std::strtod(text.c_str(), nullptr);
}

bool ReadsInside(const std::string& value, const std::string& lowest, const std::string& highest) {
    const double read = Read(value);
    return read >= Read(lowest) && read <= Read(highest);
}

template <class Number>
std::string Outside(Number value, float lowest, float highest) {
    std::string valueText = NumberText(value);
    std::string lowestText = Shortest(lowest);
    std::string highestText = Shortest(highest);
    // 17 significant digits write every double exactly enough to read back as itself, and a
    // refused value is truly outside: the loop always ends on texts that say so.
    for (int digits = 7; digits <= 17 && ReadsInside(valueText, lowestText, highestText); ++digits) {
        valueText = WithDigits(static_cast<double>(value), digits);
        lowestText = WithDigits(static_cast<double>(lowest), digits);
        highestText = WithDigits(static_cast<double>(highest), digits);
    }
    return valueText + ", outside " + lowestText + " to " + highestText;
}

} // namespace

// A double that is a float exactly (a script's number kept as a float, a float widened) is
// written as the float: "1e+30", not the 17 digits of the float nearest to it.
std::string NumberText(double value) {
    const float narrow = static_cast<float>(value);
    return static_cast<double>(narrow) == value ? Shortest(narrow) : Shortest(value);
}
std::string NumberText(float value) { return Shortest(value); }

std::string OutsideRangeText(double value, float lowest, float highest) { return Outside(value, lowest, highest); }
std::string OutsideRangeText(float value, float lowest, float highest) { return Outside(value, lowest, highest); }

} // namespace Core
