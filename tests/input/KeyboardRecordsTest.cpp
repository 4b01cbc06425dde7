// The keyboard's network key entries (12 bytes each, little-endian) and replay snapshots:
// byte-exact packing, round trips, and records from a peer that must not be trusted.
#include "input/KeyCodes.h"
#include "input/KeyboardImp.h"
#include "input/VirtualKeys.h"
#include "tests/input/FakeInputSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Input::KeyboardImp;
using Input::KeyRecord;
using InputTest::FakeInputSource;

// Checks how key records leave a keyboard and enter another one, either as a byte pack for the
// network or as two parallel lists for a replay. Entry and Join build the expected bytes by hand,
// and Packed copies out what a keyboard really produces. A local keyboard fills its records from
// the fake source in Update and can pack them, while a network keyboard gets its records from
// ApplyNetworkKeys. Packs, snapshots and GetRecord use virtual keys, but queries such as IsPressed
// take engine codes, so an entry for 0x41 is read back as kKeyA.
Bytes Packed(KeyboardImp& keyboard) {
    // An empty pack is a null pointer with size 0. Both variables start with other values, so the
    // call has to set them itself.
    const void* data = reinterpret_cast<const void*>(1);
    int size = -1;
    keyboard.PackNetworkKeys(data, size);
    if (data == nullptr) {
        EXPECT_EQ(size, 0);
        return {};
    }
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
    // Copied, so a test can compare the bytes without depending on how long the keyboard keeps its
    // buffer.
    return Bytes(bytes, bytes + size);
}

// One entry as it travels: five flag bytes, three zero bytes, then the code with its low byte
// first. Code 0x5A ends in 5A 00 00 00.
Bytes Entry(std::uint8_t pressed, std::uint8_t triggered, std::uint8_t held, std::uint8_t down, std::uint8_t up,
            std::int32_t code) {
    // Shifting is done on the unsigned value, so negative codes split into bytes predictably: -1
    // becomes FF FF FF FF.
    const std::uint32_t bits = static_cast<std::uint32_t>(code);
    return {pressed,
            triggered,
            held,
            down,
            up,
            0,
            0,
            0,
            static_cast<std::uint8_t>(bits),
            static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 24)};
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct LocalKeyboard : ::testing::Test {
    // Declared before the keyboard, so it is installed before the keyboard is built and removed
    // after it is destroyed.
    FakeInputSource source;
    KeyboardImp keyboard{KeyboardImp::kLocal};
    // One update with nothing held ends the start-up wait. Without it, the first keys a test holds
    // would be ignored.
    void SetUp() override { keyboard.Update(); }
};

TEST_F(LocalKeyboard, PacksEveryKeyWithAFlagInAscendingOrder) {
    EXPECT_TRUE(Packed(keyboard).empty());

    source.HoldOnly({Input::kVkLeftShift, Input::kVkA});
    keyboard.Update();
    // In this update A is released, Z is new, and Left Shift is in its second update, so its
    // triggered and down flags are clear while pressed and held stay set. The pack is ordered by
    // virtual key, not by the order of the presses.
    source.HoldOnly({Input::kVkLeftShift, 'Z'});
    keyboard.Update();
    // A held, Left Shift held, Z just pressed... with A released in the same update.
    EXPECT_EQ(Packed(keyboard), Join({Entry(0, 0, 0, 0, 1, 0x41), Entry(1, 1, 1, 1, 0, 0x5A),
                                      Entry(1, 0, 1, 0, 0, 0xA0)}));

    // The released key is in the pack right after its release and gone one update later.
    source.HoldOnly({});
    keyboard.Update();
    EXPECT_EQ(Packed(keyboard), Join({Entry(0, 0, 0, 0, 1, 0x5A), Entry(0, 0, 0, 0, 1, 0xA0)}));
    keyboard.Update();
    EXPECT_TRUE(Packed(keyboard).empty());
}

TEST_F(LocalKeyboard, EveryHeldKeyFitsTheBuffer) {
    source.HoldOnly({});
    // The source reports key 255 as down too, so its absence from the pack is the keyboard's
    // doing. Keys 0 to 254 make 255 entries, or 3060 bytes.
    for (int key = 0; key < 256; ++key) source.SetDown(key, true);
    keyboard.Update();
    const Bytes bytes = Packed(keyboard);
    // Virtual key 255 is never polled, so 255 entries, the last for key 254.
    ASSERT_EQ(bytes.size(), 255u * 12u);
    EXPECT_EQ(Bytes(bytes.end() - 12, bytes.end()), Entry(1, 1, 1, 1, 0, 254));
}

TEST_F(LocalKeyboard, NetworkKeyboardPacksNothingAndLocalAppliesNothing) {
    // The mode fixes the direction: a network keyboard takes entries but does not pass them on,
    // and a local one keeps to its source.
    KeyboardImp remote(KeyboardImp::kNetwork);
    remote.ApplyNetworkKeys(Entry(1, 1, 1, 1, 0, 0x41).data(), 12);
    EXPECT_TRUE(Packed(remote).empty());

    const Bytes entry = Entry(1, 0, 1, 0, 0, 0x41);
    keyboard.ApplyNetworkKeys(entry.data(), 12);
    EXPECT_FALSE(keyboard.IsPressed(Input::kKeyA));
}

TEST_F(LocalKeyboard, PackedKeysApplyToANetworkKeyboard) {
    source.HoldOnly({Input::kVkUp, Input::kVkSpace});
    keyboard.Update();
    // Releasing Space gives the pack one held key and one key with only its up flag.
    source.HoldOnly({Input::kVkUp});
    keyboard.Update();
    const Bytes bytes = Packed(keyboard);

    KeyboardImp remote(KeyboardImp::kNetwork);
    remote.ApplyNetworkKeys(bytes.data(), static_cast<int>(bytes.size()));
    // All 256 records are compared, so keys that are not in the pack must be clear on the
    // receiving side as well.
    for (int key = 0; key < 256; ++key) {
        EXPECT_EQ(remote.GetRecord(key), keyboard.GetRecord(key)) << key;
    }
    EXPECT_TRUE(remote.IsPressed(Input::kKeyUp));
    EXPECT_TRUE(remote.IsUp(Input::kKeySpace));
}

TEST(KeyboardNetwork, ApplyingStartsFromClearedRecords) {
    KeyboardImp remote(KeyboardImp::kNetwork);
    const Bytes first = Join({Entry(1, 1, 1, 1, 0, 0x41), Entry(1, 1, 1, 1, 0, 0x42)});
    remote.ApplyNetworkKeys(first.data(), static_cast<int>(first.size()));
    ASSERT_TRUE(remote.IsPressed(Input::kKeyA));

    // A pack lists only keys with a flag set, so a key's absence is the only sign that it is idle.
    // If old records were kept, A would stay pressed here.
    const Bytes second = Entry(1, 0, 1, 0, 0, 0x42);
    remote.ApplyNetworkKeys(second.data(), 12);
    EXPECT_FALSE(remote.IsPressed(Input::kKeyA));
    EXPECT_TRUE(remote.IsPressed(Input::kKeyA + 1));

    // Null data counts as an empty pack even when the size is not 0: the records are still
    // cleared.
    remote.ApplyNetworkKeys(nullptr, 12);
    EXPECT_FALSE(remote.IsPressed(Input::kKeyA + 1));
}

TEST(KeyboardNetwork, HostileRecordsTouchNothingOutsideTheTable) {
    struct Case {
        const char* name;
        Bytes bytes;
        int size;  // the size handed over, which may disagree with the bytes
        std::vector<int> pressedKeys;
    };
    const Bytes good = Entry(1, 0, 1, 0, 0, 0x41);
    // Only whole entries inside the given size count: 36 bytes are three entries, 25 are two with
    // one byte left over, 11 are none. An entry whose code is not a virtual key from 0 to 255 is
    // skipped, and the entries after it still apply. 0x41000000 is how 0x41 reads with its bytes
    // reversed.
    const Case cases[] = {
        {"negative code", Entry(1, 1, 1, 1, 1, -1), 12, {}},
        {"most negative code", Entry(1, 1, 1, 1, 1, INT32_MIN), 12, {}},
        {"code 256", Entry(1, 1, 1, 1, 1, 256), 12, {}},
        {"largest code", Entry(1, 1, 1, 1, 1, INT32_MAX), 12, {}},
        {"code written big-endian", Entry(1, 1, 1, 1, 1, 0x41000000), 12, {}},
        {"bad entries around a good one",
         Join({Entry(1, 1, 1, 1, 1, -12), good, Entry(1, 1, 1, 1, 1, 300)}), 36, {0x41}},
        {"25 bytes: two entries and a stray byte",
         Join({good, Entry(1, 0, 1, 0, 0, 0x20), Bytes{0xFF}}), 25, {0x41, 0x20}},
        {"11 bytes: no whole entry", good, 11, {}},
        {"size 0", good, 0, {}},
        {"negative size", good, -12, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fields around the records must survive too (the count sits just before them).
        Core::SmartPointer<KeyboardImp> held(new KeyboardImp(KeyboardImp::kNetwork));
        KeyboardImp& remote = *held;
        remote.ApplyNetworkKeys(c.bytes.data(), c.size);
        // The smart pointer holds the only reference, so any other count would mean that applying
        // the entries had changed the field.
        EXPECT_EQ(remote.GetReferenceCount(), 1);
        EXPECT_EQ(remote.GetMode(), KeyboardImp::kNetwork);
        EXPECT_EQ(remote.GetCancelKey(), Input::kKeyEscape);
        std::vector<int> pressed;
        for (int key = 0; key < 256; ++key) {
            if (remote.GetRecord(key).pressed) pressed.push_back(key);
        }
        // The expected keys are written in pack order and the found ones in key order, so both are
        // sorted before comparing.
        std::sort(pressed.begin(), pressed.end());
        std::vector<int> expected = c.pressedKeys;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(pressed, expected);
    }
}

TEST(KeyboardNetwork, FlagBytesFromAPeerReadAsSetOrClear) {
    KeyboardImp remote(KeyboardImp::kNetwork);
    // Any non-zero flag byte is stored as 1: 0x80 and 2 both come out equal to the 1 that a local
    // update would set.
    const Bytes entry = Entry(0x80, 0, 2, 0, 0, 0x41);
    remote.ApplyNetworkKeys(entry.data(), 12);
    KeyRecord expected;
    expected.pressed = 1;
    expected.held = 1;
    EXPECT_EQ(remote.GetRecord(0x41), expected);
}

TEST_F(LocalKeyboard, ReplaySnapshotListsTheKeysThatChanged) {
    std::vector<std::uint8_t> codes{99};
    std::vector<KeyRecord> records;
    EXPECT_FALSE(keyboard.GetReplaySnapshot(codes, records));
    EXPECT_EQ(codes, std::vector<std::uint8_t>{99});  // untouched when there is nothing

    source.HoldOnly({Input::kVkA, Input::kVkDown});
    keyboard.Update();
    // Down is held without any change and A has just been released. Both still have a flag set, so
    // both are listed, lowest virtual key first.
    source.HoldOnly({Input::kVkDown});
    keyboard.Update();
    ASSERT_TRUE(keyboard.GetReplaySnapshot(codes, records));
    EXPECT_EQ(codes, (std::vector<std::uint8_t>{Input::kVkDown, Input::kVkA}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], keyboard.GetRecord(Input::kVkDown));
    EXPECT_EQ(records[1], keyboard.GetRecord(Input::kVkA));
    EXPECT_EQ(records[1].up, 1);

    // Replaying the snapshot into a fresh keyboard reproduces the records.
    KeyboardImp replayed(KeyboardImp::kLocal);
    // This keyboard has never been updated and is still in its start-up wait. A snapshot sets the
    // records directly, so the wait does not hold it back.
    replayed.ApplyReplaySnapshot(codes, records);
    for (int key = 0; key < 256; ++key) EXPECT_EQ(replayed.GetRecord(key), keyboard.GetRecord(key)) << key;

    source.HoldOnly({});
    // The first update gives Down its up flag, and the second clears it. Only then is there
    // nothing to record.
    keyboard.Update();
    keyboard.Update();
    EXPECT_FALSE(keyboard.GetReplaySnapshot(codes, records));
}

TEST(KeyboardReplay, ApplyClearsFirstAndPairsOnlyMatchingEntries) {
    FakeInputSource source;
    KeyboardImp keyboard(KeyboardImp::kLocal);
    KeyRecord held;
    held.pressed = held.held = 1;
    // The codes are virtual keys, for which a letter's character is its own code. The queries
    // below use engine codes, where B, C and D follow kKeyA.
    keyboard.ApplyReplaySnapshot({Input::kVkA, 'B'}, {held, held});
    ASSERT_TRUE(keyboard.IsPressed(Input::kKeyA));

    // Lists of different lengths (a damaged replay file): only the pairs are applied.
    keyboard.ApplyReplaySnapshot({'C', 'D', 'E'}, {held});
    EXPECT_FALSE(keyboard.IsPressed(Input::kKeyA));
    EXPECT_TRUE(keyboard.IsPressed(Input::kKeyA + 2));
    EXPECT_FALSE(keyboard.IsPressed(Input::kKeyA + 3));
    // Records without codes form no pair, yet the call still clears C from the previous snapshot.
    keyboard.ApplyReplaySnapshot({}, {held, held});
    EXPECT_FALSE(keyboard.IsPressed(Input::kKeyA + 2));
}

} // namespace
