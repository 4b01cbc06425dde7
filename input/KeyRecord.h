// The five-flag state of one key or mouse button, shared by the keyboard, the mouse,
// their network records and replays (each flag one byte, 0 or 1, in this order).
#pragma once

#include <cstdint>

namespace Input {

struct KeyRecord {
    std::uint8_t pressed = 0;    // down now
    std::uint8_t triggered = 0;  // went down in this update
    std::uint8_t held = 0;       // was down at the end of the previous update (edge memory)
    std::uint8_t down = 0;       // went down in this update (equal to triggered here)
    std::uint8_t up = 0;         // went up in this update

    bool AnySet() const { return (pressed | triggered | held | down | up) != 0; }
    bool operator==(const KeyRecord& other) const {
        return pressed == other.pressed && triggered == other.triggered && held == other.held &&
               down == other.down && up == other.up;
    }
    bool operator!=(const KeyRecord& other) const { return !(*this == other); }
};

constexpr int kKeyRecordSize = 5;

// Advances a record by one update with the key's state `isDown`. Returns true when the
// key is reported as changed (down now, or released in this update).
inline bool AdvanceKeyRecord(KeyRecord& record, bool isDown) {
    if (isDown) {
        record.pressed = 1;
        if (record.held) {
            record.triggered = 0;
            record.down = 0;
        } else {
            record.triggered = 1;
            record.held = 1;
            record.down = 1;
        }
        record.up = 0;
        return true;
    }
    if (record.held) {
        record = KeyRecord();
        record.up = 1;
        return true;
    }
    record = KeyRecord();
    return false;
}

// Writes the record's five bytes at `out` / reads them from `in`. Any non-zero byte
// read counts as a set flag and is kept as 1.
inline void WriteKeyRecord(const KeyRecord& record, std::uint8_t* out) {
    out[0] = record.pressed;
    out[1] = record.triggered;
    out[2] = record.held;
    out[3] = record.down;
    out[4] = record.up;
}
inline KeyRecord ReadKeyRecord(const std::uint8_t* in) {
    KeyRecord record;
    record.pressed = in[0] != 0;
    record.triggered = in[1] != 0;
    record.held = in[2] != 0;
    record.down = in[3] != 0;
    record.up = in[4] != 0;
    return record;
}

// The signed 32-bit fields of the network forms (key codes, cursor positions), written
// and read as four little-endian bytes whatever the machine's byte order.
inline void WriteInt32LittleEndian(std::int32_t value, std::uint8_t* out) {
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    out[0] = static_cast<std::uint8_t>(bits);
    out[1] = static_cast<std::uint8_t>(bits >> 8);
    out[2] = static_cast<std::uint8_t>(bits >> 16);
    out[3] = static_cast<std::uint8_t>(bits >> 24);
}
inline std::int32_t ReadInt32LittleEndian(const std::uint8_t* in) {
    const std::uint32_t bits = static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
                               (static_cast<std::uint32_t>(in[2]) << 16) |
                               (static_cast<std::uint32_t>(in[3]) << 24);
    return static_cast<std::int32_t>(bits);
}

} // namespace Input
