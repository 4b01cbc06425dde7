// Reads the static-collision text as a stream of whitespace-separated items, as the
// editor writes it, and stops at the first item that is not what the format puts there.
#include "framework/StaticCollisionFile.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace Kelvane {

namespace {

// The fewest characters a record takes: its numbers of one digit and their separators.
constexpr std::size_t kMinimumSegmentText = 11;
constexpr std::size_t kMinimumCircleText = 9;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class ItemReader {
public:
    ItemReader(const std::uint8_t* text, std::size_t size) : m_Text(reinterpret_cast<const char*>(text)), m_Size(size) {}

    std::size_t Left() const { return m_Size - m_At; }

    bool Word() {
        SkipSpace();
        const std::size_t start = m_At;
        while (m_At < m_Size && !IsSpace(m_Text[m_At])) ++m_At;
        return m_At > start;
    }

    bool Separator() {
        SkipSpace();
        if (m_At >= m_Size) return false;
        ++m_At;
        return true;
    }

    // A decimal integer with an optional sign; one out of the i32 range fails.
    bool Integer(std::int64_t& value, bool allowMinus) {
        SkipSpace();
        bool negative = false;
        if (m_At < m_Size && (m_Text[m_At] == '+' || (allowMinus && m_Text[m_At] == '-'))) {
            negative = m_Text[m_At] == '-';
            ++m_At;
        }
        if (m_At >= m_Size || !IsDigit(m_Text[m_At])) return false;
        std::int64_t magnitude = 0;
        while (m_At < m_Size && IsDigit(m_Text[m_At])) {
            magnitude = magnitude * 10 + (m_Text[m_At++] - '0');
            if (magnitude > 0xFFFFFFFFll) return false;
        }
        value = negative ? -magnitude : magnitude;
        return true;
    }

    bool Count(std::int32_t& count) {
        std::int64_t value = 0;
        if (!Integer(value, true) || value > INT32_MAX || value < INT32_MIN) return false;
        count = static_cast<std::int32_t>(value);
        return true;
    }

    bool Unsigned(std::uint32_t& number) {
        std::int64_t value = 0;
        if (!Integer(value, false)) return false;
        number = static_cast<std::uint32_t>(value);
        return true;
    }

    // [sign] digits [. digits] [e [sign] digits], at least one digit before the exponent;
    // a value beyond the float range fails.
    bool Decimal(float& value) {
        SkipSpace();
        const std::size_t start = m_At;
        if (m_At < m_Size && (m_Text[m_At] == '+' || m_Text[m_At] == '-')) ++m_At;
        std::size_t digits = SkipDigits();
        if (m_At < m_Size && m_Text[m_At] == '.') {
            ++m_At;
            digits += SkipDigits();
        }
        if (digits == 0) return false;
        if (m_At < m_Size && (m_Text[m_At] == 'e' || m_Text[m_At] == 'E')) {
            const std::size_t mark = m_At;
            ++m_At;
            if (m_At < m_Size && (m_Text[m_At] == '+' || m_Text[m_At] == '-')) ++m_At;
            if (SkipDigits() == 0) m_At = mark;
        }
        const std::string item(m_Text + start, m_At - start);
        value = std::strtof(item.c_str(), nullptr);
        return std::isfinite(value);
    }

private:
    void SkipSpace() {
        while (m_At < m_Size && IsSpace(m_Text[m_At])) ++m_At;
    }
    std::size_t SkipDigits() {
        const std::size_t start = m_At;
        while (m_At < m_Size && IsDigit(m_Text[m_At])) ++m_At;
        return m_At - start;
    }

    const char* m_Text;
    std::size_t m_Size;
    std::size_t m_At = 0;
};

// The low byte of the value truncated toward zero.
std::uint8_t ZByte(float z) {
    const double truncated = std::trunc(static_cast<double>(z));
    std::int64_t whole = 0;
    if (truncated >= 2147483647.0) whole = 2147483647;
    else if (truncated <= -2147483648.0) whole = -2147483648ll;
    else whole = static_cast<std::int64_t>(truncated);
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(whole) & 0xFFu);
}

// x c y c ... : the decimals of a record with one separator after each.
bool Decimals(ItemReader& reader, float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!reader.Decimal(values[i]) || !reader.Separator()) return false;
    return true;
}

} // namespace

bool ParseStaticCollisionText(const std::uint8_t* text, std::size_t size, StaticCollisionData& data) {
    ItemReader reader(text, size);
    std::int32_t count = 0;
    if (!reader.Word() || !reader.Count(count)) return false;
    if (count > 0 && static_cast<std::size_t>(count) > reader.Left() / kMinimumSegmentText) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        float values[5];
        StaticCollisionData::Segment segment;
        if (!Decimals(reader, values, 5) || !reader.Unsigned(segment.userId)) return false;
        segment.a = Math::Point2D(values[0], values[1]);
        segment.b = Math::Point2D(values[2], values[3]);
        segment.z = ZByte(values[4]);
        data.segments.push_back(segment);
    }
    if (!reader.Word() || !reader.Count(count)) return false;
    if (count > 0 && static_cast<std::size_t>(count) > reader.Left() / kMinimumCircleText) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        float values[4];
        StaticCollisionData::Circle circle;
        if (!Decimals(reader, values, 4) || !reader.Unsigned(circle.userId)) return false;
        circle.center = Math::Point2D(values[0], values[1]);
        circle.radius = values[2];
        circle.z = ZByte(values[3]);
        data.circles.push_back(circle);
    }
    return true;
}

} // namespace Kelvane
