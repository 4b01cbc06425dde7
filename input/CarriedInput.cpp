// Edges of keys and buttons kept between two network sends.
#include "input/CarriedInput.h"

namespace Input {

// Merges input records update by update: the Gather methods fold records in here, and the Take
// methods write them out and clear them. State is overwritten while edges are ORed, so a press
// followed by a release in the next update leaves pressed at 0 but triggered, down and up at 1.
void CarryKeyRecord(KeyRecord& carried, const KeyRecord& latest) {
    carried.pressed = latest.pressed;
    carried.held = latest.held;
    carried.triggered |= latest.triggered;
    carried.down |= latest.down;
    carried.up |= latest.up;
}

void CarriedInput::GatherKeys(const void* entries, int byteSize) {
    // Records start clear, so a key without an entry loses its carried pressed and held flags
    // below but keeps its edges.
    KeyRecord latest[kKeyCount];
    const auto* bytes = static_cast<const std::uint8_t*>(entries);
    // Division drops a partial entry: 30 bytes give 2.
    const int entryCount = bytes != nullptr && byteSize > 0 ? byteSize / kKeyEntrySize : 0;
    for (int index = 0; index < entryCount; ++index) {
        const std::uint8_t* entry = bytes + index * kKeyEntrySize;
        const std::int32_t key = ReadInt32LittleEndian(entry + 8);
        if (key >= 0 && key < kKeyCount) latest[key] = ReadKeyRecord(entry);
    }
    for (int key = 0; key < kKeyCount; ++key) CarryKeyRecord(m_Keys[key], latest[key]);
}

int CarriedInput::TakeKeys(std::uint8_t* out) {
    int written = 0;
    for (int key = 0; key < kKeyCount; ++key) {
        if (!m_Keys[key].AnySet()) continue;
        std::uint8_t* entry = out + written;
        WriteKeyRecord(m_Keys[key], entry);
        // These bytes fill the gap between the five flags and the key code at byte 8.
        entry[5] = 0;
        entry[6] = 0;
        entry[7] = 0;
        WriteInt32LittleEndian(key, entry + 8);
        written += kKeyEntrySize;
        m_Keys[key] = KeyRecord();
    }
    return written;
}

void CarriedInput::GatherButtons(const void* state, int byteSize) {
    if (state == nullptr || byteSize != kMouseStateSize) return;
    const auto* bytes = static_cast<const std::uint8_t*>(state);
    for (int button = 0; button < kButtonCount; ++button)
        CarryKeyRecord(m_Buttons[button], ReadKeyRecord(bytes + button * kKeyRecordSize));
}

void CarriedInput::TakeButtons(std::uint8_t* state, int byteSize) {
    // Returning here keeps the carried edges for a later call.
    if (state == nullptr || byteSize != kMouseStateSize) return;
    for (int button = 0; button < kButtonCount; ++button) {
        WriteKeyRecord(m_Buttons[button], state + button * kKeyRecordSize);
        m_Buttons[button] = KeyRecord();
    }
}

} // namespace Input
