// The mouse's 28-byte network state and replay snapshots: byte-exact packing, records of
// the wrong size, and replays written back.
#include "input/MouseImp.h"
#include "input/VirtualKeys.h"
#include "tests/input/FakeInputSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Input::KeyRecord;
using Input::MouseImp;
using Input::MousePositionRecord;
using InputTest::FakeInputSource;

Input::WindowHandle const kWindow = reinterpret_cast<Input::WindowHandle>(0x1000);

Bytes Packed(MouseImp& mouse) {
    const void* data = reinterpret_cast<const void*>(1);
    int size = -1;
    mouse.PackNetworkState(data, size);
    if (data == nullptr) {
        EXPECT_EQ(size, 0);
        return {};
    }
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
    return Bytes(bytes, bytes + size);
}

KeyRecord Record(std::uint8_t pressed, std::uint8_t triggered, std::uint8_t held, std::uint8_t down, std::uint8_t up) {
    KeyRecord record;
    record.pressed = pressed;
    record.triggered = triggered;
    record.held = held;
    record.down = down;
    record.up = up;
    return record;
}

struct LocalMouse : ::testing::Test {
    FakeInputSource source;
    MouseImp mouse{MouseImp::kLocal};
    void SetUp() override {
        source.SetClientArea(0, 0, 800, 600);
        mouse.SetWindow(kWindow);
        for (int update = 0; update < 3 && mouse.IsSettling(); ++update) mouse.Update();
        ASSERT_FALSE(mouse.IsSettling());
    }
};

// Client (0x102, 0x203) from the bottom left is screen (0x102, 599 - 0x203).
const Bytes kGolden = {
    1, 1, 1, 1, 0,     // left went down
    0, 0, 0, 0, 0,     // middle
    0, 0, 0, 0, 0,     // right
    0,                 // reserved
    0x02, 0x01, 0, 0,  // x
    0x03, 0x02, 0, 0,  // y
    1,                 // in window
    1,                 // moved
    0,                 // cursor hidden
    0,                 // reserved
};

TEST_F(LocalMouse, PacksTheStateByteForByte) {
    source.MoveCursor(0x102, 599 - 0x203);
    source.HoldOnly({Input::kVkLeftButton});
    source.ShowCursor(false);
    mouse.Update();
    EXPECT_EQ(Packed(mouse), kGolden);

    // Negative positions cannot occur (they are clamped); a moved-out cursor packs the edge.
    source.MoveCursor(-10, 700);
    source.HoldOnly({});
    source.ShowCursor(true);
    mouse.Update();
    const Bytes bytes = Packed(mouse);
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 5), (Bytes{0, 0, 0, 0, 1}));
    EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.end()), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}));
}

TEST_F(LocalMouse, AppliesToANetworkMouse) {
    MouseImp remote(MouseImp::kNetwork);
    EXPECT_TRUE(Packed(remote).empty());  // only local mice pack
    remote.ApplyNetworkState(kGolden.data(), 28);
    EXPECT_TRUE(remote.IsTriggered(0));
    EXPECT_FALSE(remote.IsPressed(1));
    EXPECT_EQ(remote.GetPosition(), Math::Point2D(258.0f, 515.0f));
    EXPECT_TRUE(remote.IsInWindow());
    EXPECT_TRUE(remote.IsMoved());
    EXPECT_FALSE(remote.IsCursorVisible());

    // A local mouse takes nothing from the network.
    mouse.ApplyNetworkState(kGolden.data(), 28);
    EXPECT_FALSE(mouse.IsPressed(0));
}

TEST(MouseNetwork, StatesOfAnyOtherSizeChangeNothing) {
    FakeInputSource source;
    MouseImp remote(MouseImp::kNetwork);
    remote.ApplyNetworkState(kGolden.data(), 28);
    Bytes longer = kGolden;
    longer.push_back(0);
    Bytes other(28, 0);
    for (int size : {27, 29, 0, -28, 56}) {
        remote.ApplyNetworkState(size == 29 ? longer.data() : other.data(), size);
        EXPECT_TRUE(remote.IsPressed(0)) << size;
        EXPECT_EQ(remote.GetPositionX(), 258) << size;
    }
    remote.ApplyNetworkState(nullptr, 28);
    EXPECT_TRUE(remote.IsPressed(0));
    remote.ApplyNetworkState(other.data(), 28);
    EXPECT_FALSE(remote.IsPressed(0));
    EXPECT_EQ(remote.GetPositionX(), 0);
}

TEST(MouseNetwork, NegativeAndLargeCoordinatesArriveUnchanged) {
    FakeInputSource source;
    MouseImp remote(MouseImp::kNetwork);
    Bytes bytes(28, 0);
    bytes[16] = 0xFF; bytes[17] = 0xFF; bytes[18] = 0xFF; bytes[19] = 0xFF;  // x = -1
    bytes[20] = 0x00; bytes[21] = 0x00; bytes[22] = 0x00; bytes[23] = 0x80;  // y = INT32_MIN
    remote.ApplyNetworkState(bytes.data(), 28);
    int x = 0, y = 0;
    remote.GetPositionXY(x, y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, INT32_MIN);
}

TEST_F(LocalMouse, ReplaySnapshotIsFalseWhenNothingHappened) {
    source.MoveCursor(10, 10);
    mouse.Update();
    mouse.Update();
    MousePositionRecord position;
    std::vector<std::uint8_t> buttons{7};
    std::vector<KeyRecord> records;
    EXPECT_FALSE(mouse.GetReplaySnapshot(position, buttons, records));
    EXPECT_EQ(position.x, 10);
    EXPECT_EQ(position.y, 10);
    EXPECT_EQ(position.lastX, 10);
    EXPECT_FALSE(position.moved);
    EXPECT_EQ(buttons, std::vector<std::uint8_t>{7});

    source.MoveCursor(11, 10);
    mouse.Update();
    EXPECT_TRUE(mouse.GetReplaySnapshot(position, buttons, records));  // moved, no buttons
    EXPECT_TRUE(position.moved);
    EXPECT_EQ(buttons, std::vector<std::uint8_t>{7});
}

TEST_F(LocalMouse, ReplaySnapshotWritesBack) {
    MousePositionRecord position;
    position.x = 400;
    position.y = 100;
    mouse.ApplyReplaySnapshot(position, {2, 9, 0}, {Record(1, 1, 1, 1, 0), Record(1, 1, 1, 1, 1), Record(0, 0, 0, 0, 1)});
    EXPECT_TRUE(mouse.IsMoved());
    EXPECT_EQ(mouse.GetPosition(), Math::Point2D(400.0f, 499.0f));
    EXPECT_TRUE(mouse.IsTriggered(2));
    EXPECT_TRUE(mouse.IsUp(0));  // button 9 was skipped, the pair after it still applies
    EXPECT_FALSE(mouse.IsPressed(1));

    // Same position again: not moved; earlier buttons are cleared; unpaired entries ignored.
    mouse.ApplyReplaySnapshot(position, {1, 2}, {Record(1, 0, 1, 0, 0)});
    EXPECT_FALSE(mouse.IsMoved());
    EXPECT_TRUE(mouse.IsPressed(1));
    EXPECT_FALSE(mouse.IsPressed(2));
}

} // namespace
