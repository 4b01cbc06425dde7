// Keys and buttons carried between two network sends: a tap that went down and up
// between them reaches the peer's keyboard as triggered, whatever the send rate.
#include "FakeInputSource.h"

#include "input/CarriedInput.h"
#include "input/KeyCodes.h"
#include "input/KeyboardImp.h"
#include "input/MouseImp.h"
#include "input/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Input::CarriedInput;
using Input::KeyboardImp;
using InputTest::FakeInputSource;
using InputTest::FlagString;

// Updates the local keyboard with Left held as given, once per entry, gathering each
// update; then sends to a network keyboard, as the peer receives it.
std::string SentAfter(const std::vector<bool>& leftHeld, KeyboardImp& local, CarriedInput& carried,
                      FakeInputSource& source) {
    for (bool held : leftHeld) {
        source.SetDown(Input::kVkLeft, held);
        local.Update();
        const void* entries = nullptr;
        int size = 0;
        local.PackNetworkKeys(entries, size);
        carried.GatherKeys(entries, size);
    }
    std::uint8_t message[CarriedInput::kKeyCount * CarriedInput::kKeyEntrySize];
    const int size = carried.TakeKeys(message);
    KeyboardImp peer(KeyboardImp::kNetwork);
    peer.ApplyNetworkKeys(size > 0 ? message : nullptr, size);
    return FlagString(peer, Input::kKeyLeft) + (size > 0 ? " sent" : " nothing");
}

TEST(CarriedInput, EveryEdgeBetweenTwoSendsReachesThePeer) {
    FakeInputSource source;
    KeyboardImp local(KeyboardImp::kLocal);
    local.Update();  // nothing held: the start-up wait ends
    CarriedInput carried;
    struct Case {
        const char* name;
        std::vector<bool> updates;  // Left held in each update between the two sends
        const char* peerSees;
    };
    // In the order given: each case starts from where the one before left the key.
    const Case cases[] = {
        {"nothing held", {false, false}, "---- nothing"},
        {"a tap of one update between sends", {false, true, false}, "-TDU sent"},
        {"pressed and still held", {true, true}, "PTD- sent"},
        {"held on", {true, true}, "P--- sent"},
        {"released and tapped again before the send", {false, true, false}, "-TDU sent"},
        {"after the release went out, nothing more", {false}, "---- nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SentAfter(c.updates, local, carried, source), c.peerSees);
    }
}

TEST(CarriedInput, AClickBetweenTwoSendsReachesThePeersMouse) {
    CarriedInput carried;
    std::uint8_t state[CarriedInput::kMouseStateSize] = {};
    // The left button's record in three updates: went down, went up, nothing.
    const Input::KeyRecord down{1, 1, 1, 1, 0};
    const Input::KeyRecord up{0, 0, 0, 0, 1};
    for (const Input::KeyRecord& record : {down, up, Input::KeyRecord()}) {
        Input::WriteKeyRecord(record, state);
        carried.GatherButtons(state, sizeof state);
    }
    carried.TakeButtons(state, sizeof state);
    Input::MouseImp peer(Input::MouseImp::kNetwork);
    peer.ApplyNetworkState(state, sizeof state);
    EXPECT_EQ(FlagString(peer, 0), "-TDU");
    // Taken: the next send carries only what came after.
    carried.TakeButtons(state, sizeof state);
    peer.ApplyNetworkState(state, sizeof state);
    EXPECT_EQ(FlagString(peer, 0), "----");
    // Neither a short state nor a missing one is read: the press in the short one never
    // reaches the peer.
    Input::WriteKeyRecord(down, state);
    carried.GatherButtons(state, sizeof state - 1);
    carried.GatherButtons(nullptr, sizeof state);
    std::uint8_t sent[CarriedInput::kMouseStateSize] = {};
    carried.TakeButtons(sent, sizeof sent);
    peer.ApplyNetworkState(sent, sizeof sent);
    EXPECT_EQ(FlagString(peer, 0), "----");
}

} // namespace
