/*
 * Folds values into one running 64-bit digest, every typed add ending in AddBytes, so the order of
 * the calls counts as much as the values.
 */
#include "framework/StateHash.h"

#include "core/File.h"
#include "core/Object.h"
#include "core/String.h"

#include <cstring>

namespace Kelvane {

namespace {
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
}

void StateHash::AddBytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        // Xor before multiply is the FNV-1a order; the unsigned product wraps modulo 2^64.
        m_Value ^= bytes[i];
        m_Value *= kFnvPrime;
    }
}

void StateHash::AddUInt32(std::uint32_t value) {
    // Byte by byte from the lowest, so the digest is the same on any machine.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    AddBytes(bytes, sizeof(bytes));
}

void StateHash::AddFloat(float value) {
    std::uint32_t bits = 0;
    // Copying the bits makes 0.0 and -0.0 hash differently, though they compare equal.
    std::memcpy(&bits, &value, sizeof(bits));
    AddUInt32(bits);
}

void StateHash::AddString(const Core::String& text) {
    const std::size_t length = text.size();
    // The length goes first, so "ab" then "c" feeds other bytes than "a" then "bc".
    AddUInt32(static_cast<std::uint32_t>(length));
    AddBytes(text.c_str(), length);
}

void StateHash::AddRecord(Core::Object& object) {
    Core::MemoryFile record;
    object.Save(record);
    // The size leads here too, marking where one record ends and the next value begins.
    AddUInt32(static_cast<std::uint32_t>(record.GetSize()));
    AddBytes(record.GetData(), record.GetSize());
}

} // namespace Kelvane
