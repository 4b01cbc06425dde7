// The engine key code to virtual-key table, checked against the published numbering.
#include "input/KeyCodes.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks Input::GetVirtualKey in three ways: chosen pairs from the whole range, codes outside it,
// and a walk over every code that verifies order and repeats.
TEST(KeyCodes, SpotChecksAcrossEveryRange) {
    struct Case {
        int engineCode;
        int virtualKey;
    };
    const Case cases[] = {
        {0, 0x01},   {5, 0x06},   {6, 0x08},   {7, 0x09},   {8, 0x0C},   {9, 0x0D},   {10, 0x10},
        {12, 0x12},  {14, 0x14},  {15, 0x15},  {16, 0x15},  {17, 0x15},  {18, 0x17},  {20, 0x19},
        {21, 0x19},  {22, 0x1B},  {27, 0x20},  {32, 0x25},  {33, 0x26},  {34, 0x27},  {35, 0x28},
        {43, 0x30},  {52, 0x39},  {53, 0x41},  {78, 0x5A},  {79, 0x5B},  {80, 0x5C},  {81, 0x5D},
        {82, 0x5F},  {83, 0x60},  {92, 0x69},  {93, 0x6A},  {98, 0x6F},  {99, 0x70},  {102, 0x73},
        {122, 0x87}, {123, 0x90}, {124, 0x91}, {125, 0x92}, {126, 0x92}, {127, 0x93}, {130, 0x96},
        {131, 0xA0}, {132, 0xA1}, {133, 0xA2}, {134, 0xA3}, {135, 0xA4}, {136, 0xA5}, {154, 0xB7},
        {155, 0xBA}, {161, 0xC0}, {162, 0xDB}, {165, 0xDE}, {166, 0xDF}, {167, 0xE1}, {173, 0xE7},
        {174, 0xE9}, {195, 0xFE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Input::GetVirtualKey(c.engineCode), c.virtualKey) << "engine code " << c.engineCode;
    }
}

TEST(KeyCodes, CodesOutsideTheTableHaveNoKey) {
    // 195 is the last valid code, so -1 and 196 are the nearest codes outside. The answer -1
    // cannot be mistaken for a key, as valid entries lie between 1 and 254.
    for (int code : {-1, -1000, 196, 255, 256, 100000}) {
        EXPECT_EQ(Input::GetVirtualKey(code), -1) << code;
    }
}

// The table lists named keys in ascending order, so it never goes backwards, and only
// 0x15 (three names), 0x19 and 0x92 (two names each) repeat.
TEST(KeyCodes, AscendingWithOnlyTheKnownRepeats) {
    std::map<int, int> uses;
    int previous = 0;
    for (int code = 0; code < Input::kEngineKeyCount; ++code) {
        const int key = Input::GetVirtualKey(code);
        // Equal neighbours pass, since some virtual keys appear under several codes. ASSERT ends
        // the test at the first wrong entry, before it becomes the value that later ones are
        // compared with.
        ASSERT_GE(key, previous) << code;
        ASSERT_GE(key, 1);
        ASSERT_LE(key, 254);
        previous = key;
        ++uses[key];
    }
    // Keeps the virtual keys used more than once: codes 15, 16 and 17 all give 0x15, so its count
    // is 3.
    std::map<int, int> repeats;
    for (const auto& entry : uses) {
        if (entry.second > 1) repeats.insert(entry);
    }
    EXPECT_EQ(repeats, (std::map<int, int>{{0x15, 3}, {0x19, 2}, {0x92, 2}}));
}

} // namespace
