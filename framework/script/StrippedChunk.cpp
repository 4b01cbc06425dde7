// Rewrites lua_dump's output into the stripped chunk layout of Lua 5.1.
#include "framework/script/StrippedChunk.h"

#include "lua.hpp"

#include <cstring>

namespace ScriptEngine {

namespace {

// The header this machine's Lua writes and reads: signature, version 5.1, official
// format, little-endian, sizes of int, size_t, Instruction and lua_Number, floating numbers.
constexpr std::uint8_t kHeader[12] = {0x1B, 'L', 'u', 'a', 0x51, 0, 1, 4, 8, 4, 8, 0};

constexpr std::uint8_t kTypeNil = 0;
constexpr std::uint8_t kTypeBoolean = 1;
constexpr std::uint8_t kTypeNumber = 3;
constexpr std::uint8_t kTypeString = 4;

// Nesting of function prototypes: Lua's own parser refuses deeper nesting long before.
constexpr int kMaxDepth = 250;

class ChunkRewriter {
public:
    ChunkRewriter(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)
        : m_Cursor(data), m_End(data + size), m_Out(out) {}

    bool Rewrite() {
        if (!Take(sizeof(kHeader)) || std::memcmp(m_Cursor - sizeof(kHeader), kHeader, sizeof(kHeader)) != 0)
            return false;
        Emit(kHeader, sizeof(kHeader));
        return Function(0) && m_Cursor == m_End;
    }

private:
    bool Take(std::size_t count) {
        if (static_cast<std::size_t>(m_End - m_Cursor) < count) return false;
        m_Cursor += count;
        return true;
    }
    void Emit(const void* data, std::size_t count) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_Out.insert(m_Out.end(), bytes, bytes + count);
    }
    // Copies `count` bytes from the input to the output.
    bool Copy(std::size_t count) {
        const std::uint8_t* start = m_Cursor;
        if (!Take(count)) return false;
        Emit(start, count);
        return true;
    }
    bool ReadInt(std::int32_t& value) {
        if (!Take(4)) return false;
        const std::uint8_t* p = m_Cursor - 4;
        value = static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                          std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
        return value >= 0;
    }
    bool ReadSize(std::uint64_t& value) {
        if (!Take(8)) return false;
        const std::uint8_t* p = m_Cursor - 8;
        value = 0;
        for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
        return true;
    }
    void EmitInt(std::int32_t value) {
        const std::uint32_t v = static_cast<std::uint32_t>(value);
        const std::uint8_t bytes[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                       std::uint8_t(v >> 24)};
        Emit(bytes, 4);
    }
    void EmitSize(std::uint64_t value) {
        std::uint8_t bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = std::uint8_t(value >> (8 * i));
        Emit(bytes, 8);
    }
    // A string: size_t length (terminator included, 0 for none), then the bytes.
    bool SkipString() {
        std::uint64_t length = 0;
        return ReadSize(length) && length <= static_cast<std::uint64_t>(m_End - m_Cursor) &&
               Take(static_cast<std::size_t>(length));
    }
    bool CopyString() {
        std::uint64_t length = 0;
        if (!ReadSize(length) || length > static_cast<std::uint64_t>(m_End - m_Cursor)) return false;
        EmitSize(length);
        return Copy(static_cast<std::size_t>(length));
    }
    // An int count followed by count elements of `width` bytes.
    bool CopyVector(std::size_t width) {
        std::int32_t count = 0;
        if (!ReadInt(count) || static_cast<std::uint64_t>(count) * width > std::uint64_t(m_End - m_Cursor))
            return false;
        EmitInt(count);
        return Copy(static_cast<std::size_t>(count) * width);
    }
    bool SkipVector(std::size_t width) {
        std::int32_t count = 0;
        return ReadInt(count) && static_cast<std::uint64_t>(count) * width <= std::uint64_t(m_End - m_Cursor) &&
               Take(static_cast<std::size_t>(count) * width);
    }

    bool Function(int depth) {
        if (depth > kMaxDepth) return false;
        // Source name: dropped (the loader names the chunk after the load call instead).
        if (!SkipString()) return false;
        EmitSize(0);
        // Line defined, last line defined, then upvalue count, parameter count,
        // vararg flag and maximum stack size (a byte each).
        if (!Copy(4 + 4 + 4)) return false;
        if (!CopyVector(4)) return false;  // code

        std::int32_t constants = 0;
        if (!ReadInt(constants)) return false;
        EmitInt(constants);
        for (std::int32_t i = 0; i < constants; ++i) {
            if (m_Cursor >= m_End) return false;
            const std::uint8_t type = *m_Cursor;
            if (!Copy(1)) return false;
            switch (type) {
            case kTypeNil: break;
            case kTypeBoolean: if (!Copy(1)) return false; break;
            case kTypeNumber: if (!Copy(8)) return false; break;
            case kTypeString: if (!CopyString()) return false; break;
            default: return false;
            }
        }

        std::int32_t prototypes = 0;
        if (!ReadInt(prototypes)) return false;
        EmitInt(prototypes);
        for (std::int32_t i = 0; i < prototypes; ++i)
            if (!Function(depth + 1)) return false;

        // Debug information: line info, locals (name, start pc, end pc), upvalue names.
        if (!SkipVector(4)) return false;
        std::int32_t locals = 0;
        if (!ReadInt(locals)) return false;
        for (std::int32_t i = 0; i < locals; ++i)
            if (!SkipString() || !Take(8)) return false;
        std::int32_t upvalues = 0;
        if (!ReadInt(upvalues)) return false;
        for (std::int32_t i = 0; i < upvalues; ++i)
            if (!SkipString()) return false;
        EmitInt(0);
        EmitInt(0);
        EmitInt(0);
        return true;
    }

    const std::uint8_t* m_Cursor;
    const std::uint8_t* m_End;
    std::vector<std::uint8_t>& m_Out;
};

} // namespace

bool StripChunk(const std::uint8_t* chunk, std::size_t size, std::vector<std::uint8_t>& stripped) {
    std::vector<std::uint8_t> out;
    out.reserve(size);
    ChunkRewriter rewriter(chunk, size, out);
    if (!rewriter.Rewrite()) return false;
    stripped.swap(out);
    return true;
}

bool IsBinaryChunk(const char* data, std::size_t size) {
    return size > 0 && data[0] == LUA_SIGNATURE[0];
}

} // namespace ScriptEngine
