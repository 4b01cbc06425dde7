// The words a refusal writes a number in: words for what no decimal writes, the shortest
// decimal otherwise, and never a refused value that reads as inside its range.
#include "core/NumberText.h"
#include "core/File.h"
#include "core/RecordCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

const double kInfinity = std::numeric_limits<double>::infinity();

// What a reader takes the texts of "V, outside L to H" for: true when V reads as inside.
bool ReadsInside(const std::string& text) {
    const std::size_t outside = text.find(", outside ");
    const std::size_t to = text.find(" to ", outside);
    auto read = [](const std::string& number) {
        if (number == "not a number") return std::nan("");
        if (number == "infinity") return kInfinity;
        if (number == "minus infinity") return -kInfinity;
        return std::strtod(number.c_str(), nullptr);
    };
    const double value = read(text.substr(0, outside));
    return value >= read(text.substr(outside + 10, to - outside - 10)) && value <= read(text.substr(to + 4));
}

TEST(NumberText, WhatNoDecimalWritesIsSaidInWords) {
    EXPECT_EQ(Core::NumberText(std::nan("")), "not a number");
    EXPECT_EQ(Core::NumberText(-std::nan("")), "not a number");
    EXPECT_EQ(Core::NumberText(std::nanf("")), "not a number");
    EXPECT_EQ(Core::NumberText(kInfinity), "infinity");
    EXPECT_EQ(Core::NumberText(-std::numeric_limits<float>::infinity()), "minus infinity");
    // The rest as printf's %g writes them, with every digit that reading back needs.
    EXPECT_EQ(Core::NumberText(300.0f), "300");
    EXPECT_EQ(Core::NumberText(0.5), "0.5");
    EXPECT_EQ(Core::NumberText(1.0e15f), "1e+15");
    EXPECT_EQ(Core::NumberText(-0.04f), "-0.04");
    EXPECT_EQ(Core::NumberText(std::numeric_limits<float>::max()), "3.4028235e+38");
    EXPECT_EQ(Core::NumberText(9.99824e14), "9.99824e+14");
}

// A record's refusal of no number, as a load and a save write it.
TEST(NumberText, ARecordRefusesNoNumberInWords) {
    Core::MemoryFile file;
    Core::RecordCheck(file, "a game object").Within("position's x", std::nanf(""), -1.0f, 1.0f);
    EXPECT_EQ(file.GetRefusal(), "a game object's position's x is not a number, outside -1 to 1");
    Core::MemoryFile other;
    Core::RecordCheck(other, "the camera").Within("follow point's y", -std::numeric_limits<float>::infinity(), -1e6f, 1e6f);
    EXPECT_EQ(other.GetRefusal(), "the camera's follow point's y is minus infinity, outside -1e+06 to 1e+06");
}

// The script's least double that a setter keeps as the float past `edge`: half a step of
// the float past it, and a hair more.
double BarelyPast(float edge, float past) {
    const double half = (static_cast<double>(edge) + static_cast<double>(past)) / 2.0;
    const double value = std::nextafter(half, kInfinity);
    EXPECT_EQ(static_cast<float>(value), past);
    return value;
}

// The bound of a scale that a step multiplies by 2π: its shortest texts and the value's
// look alike at six digits, and more are written until they do not.
TEST(NumberText, ARefusedValueNeverReadsAsInsideItsRange) {
    const float bound = 1.0e15f / 6.2831855f;
    const double value = 1.0e15 / (2.0 * 3.14159265358979323846);
    ASSERT_GT(static_cast<float>(value), bound);
    const std::string text = Core::OutsideRangeText(value, -bound, bound);
    EXPECT_EQ(text, "1.5915494309189534e+14, outside -1.5915493e+14 to 1.5915493e+14");
    EXPECT_FALSE(ReadsInside(text)) << text;

    // Every float just past a bound, of many sizes, against that bound: as floats and as
    // the script's doubles that round to them.
    for (const float edge : {1.0f, 0.04f, 0.1f, 1.5f, 360.0f, 1.0e5f, 1.0e6f, 3.0e7f, 1.0e15f, bound, 6.6666667e13f,
                             1.17549435e-38f, std::numeric_limits<float>::max() / 2}) {
        const float past = std::nextafter(edge, std::numeric_limits<float>::infinity());
        const float before = std::nextafter(-edge, -std::numeric_limits<float>::infinity());
        for (const std::string& refused :
             {Core::OutsideRangeText(past, -edge, edge), Core::OutsideRangeText(before, -edge, edge),
              Core::OutsideRangeText(static_cast<double>(past), 0.0f, edge),
              Core::OutsideRangeText(BarelyPast(edge, past), -edge, edge)}) {
            SCOPED_TRACE(refused);
            EXPECT_FALSE(ReadsInside(refused));
        }
    }
    EXPECT_EQ(Core::OutsideRangeText(std::nan(""), 0.0f, 1.0f), "not a number, outside 0 to 1");
    EXPECT_EQ(Core::OutsideRangeText(kInfinity, -1.0e15f, 1.0e15f), "infinity, outside -1e+15 to 1e+15");
    EXPECT_EQ(Core::OutsideRangeText(2.0f, 0.0f, 1.0f), "2, outside 0 to 1");
}

} // namespace
