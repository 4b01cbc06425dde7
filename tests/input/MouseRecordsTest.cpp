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

// A state with the given client position and nothing else set.
Bytes StateAt(std::int32_t x, std::int32_t y) {
    Bytes bytes(28, 0);
    const std::uint32_t ux = static_cast<std::uint32_t>(x);
    const std::uint32_t uy = static_cast<std::uint32_t>(y);
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<std::uint8_t>(ux >> (8 * i));
        bytes[20 + i] = static_cast<std::uint8_t>(uy >> (8 * i));
    }
    return bytes;
}

// A peer's position is held to the game window (or, without one, to the largest client
// area a window can have), so arithmetic on it near the int limits cannot overflow.
TEST(MouseNetwork, PositionsFromPeersAreHeldToTheWindow) {
    FakeInputSource source;
    source.SetClientArea(-300, 40, 800, 600);
    struct Case {
        std::int32_t x, y;
        int withoutWindowX, withoutWindowY;
        int withWindowX, withWindowY;
    };
    const Case cases[] = {
        {258, 515, 258, 515, 258, 515},
        {-1, INT32_MIN, 0, 0, 0, 0},
        {INT32_MAX, INT32_MAX, 65535, 65535, 799, 599},
        {INT32_MIN, 800, 0, 800, 0, 599},
        {799, 599, 799, 599, 799, 599},
    };
    MouseImp remote(MouseImp::kNetwork);
    for (const Case& c : cases) {
        const Bytes bytes = StateAt(c.x, c.y);
        int x = -7, y = -7;
        remote.ApplyNetworkState(bytes.data(), 28);
        remote.GetPositionXY(x, y);
        EXPECT_EQ(x, c.withoutWindowX) << c.x;
        EXPECT_EQ(y, c.withoutWindowY) << c.y;

        // The published local mouse with its window gives the bounds.
        Core::SmartPointer<Input::Mouse> local = Input::Mouse::Create();
        local->SetWindow(kWindow);
        remote.ApplyNetworkState(bytes.data(), 28);
        remote.GetPositionXY(x, y);
        EXPECT_EQ(x, c.withWindowX) << c.x;
        EXPECT_EQ(y, c.withWindowY) << c.y;
    }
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

// Replayed positions are screen positions from a file: far-off ones are held to one pixel
// beyond the client area, so they read as the recorded ones do (clamped, outside) and the
// offsets from the window's edges cannot overflow.
TEST(MouseReplay, PositionsFromFilesAreHeldNextToTheWindow) {
    FakeInputSource source;
    source.SetClientArea(100, 50, 800, 600);
    MouseImp mouse(MouseImp::kLocal);
    mouse.SetWindow(kWindow);
    struct Case {
        std::int32_t x, y;           // in the replay file
        std::int32_t keptX, keptY;   // the position the mouse holds afterwards
        int clientX, clientY;
        bool inWindow;
    };
    const Case cases[] = {
        {500, 350, 500, 350, 400, 299, true},
        {100, 649, 100, 649, 0, 0, true},
        {99, 650, 99, 650, 0, 0, false},
        {INT32_MAX, INT32_MIN, 900, 49, 799, 599, false},
        {INT32_MIN, INT32_MAX, 99, 650, 0, 0, false},
        {-5000, 300, 99, 300, 0, 349, false},
    };
    for (const Case& c : cases) {
        MousePositionRecord position;
        position.x = c.x;
        position.y = c.y;
        mouse.ApplyReplaySnapshot(position, {}, {});
        int x = -1, y = -1;
        mouse.GetPositionXY(x, y);
        EXPECT_EQ(x, c.clientX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.clientY) << c.x << "," << c.y;
        EXPECT_EQ(mouse.IsInWindow(), c.inWindow) << c.x << "," << c.y;
        MousePositionRecord kept;
        std::vector<std::uint8_t> buttons;
        std::vector<KeyRecord> records;
        mouse.GetReplaySnapshot(kept, buttons, records);
        EXPECT_EQ(kept.x, c.keptX) << c.x << "," << c.y;
        EXPECT_EQ(kept.y, c.keptY) << c.x << "," << c.y;
        EXPECT_EQ(kept.lastX, c.keptX);
    }

    // A script asking for a position past the int range places the cursor without overflow.
    mouse.SetPosition(INT32_MAX, INT32_MIN);
    int x = 0, y = 0;
    source.GetCursorPosition(x, y);
    EXPECT_EQ(x, INT32_MAX);
    EXPECT_EQ(y, INT32_MAX);
    mouse.GetPositionXY(x, y);
    EXPECT_EQ(x, 799);
    EXPECT_EQ(y, 0);
}

} // namespace
