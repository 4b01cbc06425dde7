// A 64-bit digest of the running game's simulation state (FNV-1a over the values in a
// fixed order), taken at the end of a replay recording and again at the end of its
// playback: equal digests mean the playback reproduced the recorded frames.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Core {
class Object;
class String;
} // namespace Core

namespace Kelvane {

class StateHash {
public:
    void AddBytes(const void* data, std::size_t size);
    void AddUInt32(std::uint32_t value);
    void AddInt32(std::int32_t value) { AddUInt32(static_cast<std::uint32_t>(value)); }
    void AddBool(bool value) { AddUInt32(value ? 1u : 0u); }
    // The float's bits, so that a playback must match to the last bit.
    void AddFloat(float value);
    void AddString(const Core::String& text);
    // The object's saved record (its Save into memory): for state kept in objects whose
    // record is the whole of it, such as state machines.
    void AddRecord(Core::Object& object);

    std::uint64_t GetValue() const { return m_Value; }

private:
    std::uint64_t m_Value = 14695981039346656037ull;  // the FNV-1a offset basis
};

} // namespace Kelvane
