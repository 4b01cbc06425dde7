// t × span in single precision, rounded half down. Spans are carried in 64 bits, so the
// magnitude of INT_MIN and the span of two far-apart ints never overflow, and the result
// is clamped to the span, which a float product of a large span can round past.
#include "framework/GameRandom.h"

#include "core/Random.h"

namespace Kelvane {

namespace {

float DrawFraction() { return static_cast<float>(Core::Rand()) / static_cast<float>(Core::kRandMax); }

} // namespace

namespace Detail {

std::int64_t ScaleRandomFraction(float t, std::int64_t span) {
    const std::int64_t magnitude = span < 0 ? -span : span;
    const float x = t * static_cast<float>(magnitude);
    if (!(x > 0.0f)) return 0;  // also a t that is not a number
    // x is at most 2^32 here, so its integer part fits.
    std::int64_t whole = static_cast<std::int64_t>(x);
    if (x - static_cast<float>(whole) > 0.5f) ++whole;
    if (whole > magnitude) whole = magnitude;
    return span < 0 ? -whole : whole;
}

} // namespace Detail

void SetRandomSeed(std::uint32_t seed) { Core::SRand(seed); }

int RandomInteger(int n) { return static_cast<int>(Detail::ScaleRandomFraction(DrawFraction(), n)); }

int RandomIntegerInRange(int a, int b) {
    const std::int64_t span = static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a);
    return static_cast<int>(static_cast<std::int64_t>(a) + Detail::ScaleRandomFraction(DrawFraction(), span));
}

float RandomFloat(float a, float b) { return a + DrawFraction() * (b - a); }

Math::Point2D RandomPoint(const Math::Point2D& a, const Math::Point2D& b) {
    const float t = DrawFraction();
    return Math::Point2D(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

Math::Color RandomColor(const Math::Color& a, const Math::Color& b) {
    const float t = DrawFraction();
    return Math::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

} // namespace Kelvane
