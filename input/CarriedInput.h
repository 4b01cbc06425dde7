// Key and button records carried from update to update until a send takes them: the
// state is the latest update's, and each edge (went down, went up) stays once seen, so a
// press and its release that both fall between two sends still reach the peer.
#pragma once

#include "input/KeyRecord.h"

#include <cstdint>

namespace Input {

class CarriedInput {
public:
    static constexpr int kKeyCount = 256;
    static constexpr int kButtonCount = 3;
    static constexpr int kKeyEntrySize = 12;  // the keyboard's network entry
    static constexpr int kMouseStateSize = 28;  // the mouse's network state

    // Folds one update of the keyboard in: its entries as PackNetworkKeys gives them (a
    // key without an entry is up and unchanged in that update). Whole entries only.
    void GatherKeys(const void* entries, int byteSize);
    // Writes an entry for every carried key with a flag set, ascending, into `out` (room
    // for kKeyCount entries), starts over, and returns the bytes written (0: none).
    int TakeKeys(std::uint8_t* out);

    // Folds one update of the mouse in: its network state (the three button records).
    void GatherButtons(const void* state, int byteSize);
    // Writes the carried button records over those of a network state and starts over.
    // A state of another size is left alone.
    void TakeButtons(std::uint8_t* state, int byteSize);

private:
    KeyRecord m_Keys[kKeyCount];
    KeyRecord m_Buttons[kButtonCount];
};

// Folds one update's record into what is carried: state from the latest, edges kept.
void CarryKeyRecord(KeyRecord& carried, const KeyRecord& latest);

} // namespace Input
